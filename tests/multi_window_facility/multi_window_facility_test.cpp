/*
 * Tests the multi-window facility: the length-prefixed frame reader and encoder, a MultiWindowHost
 * that starts window processes from MW_TEST_CHILD and exchanges calls with them, and the client
 * that finds its channel in the environment. Each slot gets a fresh host from init. The host's
 * handler appends every call from a window to received_, and create and ask pump the event loop
 * until the host reports an id or a "re:" answer arrives from that window, giving up after ten
 * seconds. In echo mode the child answers with the sender's id, its own id and the argument, so
 * the tests can check how calls are routed. One test drives a child over a bare socketpair with no
 * host at all.
 */
#include "platform/multi_window/multi_window_client.h"
#include "platform/multi_window/multi_window_frame.h"
#include "platform/multi_window/multi_window_host.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

struct Received {
    QString method;
    QString argument;
    int from;
};

// Prefixes the payload with its length as four bytes, most significant first. For example, "hello"
// becomes 00 00 00 05 followed by the five bytes.
QByteArray rawFrame(const QByteArray& payload) {
    const auto n = static_cast<quint32>(payload.size());
    QByteArray frame;
    frame.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return frame + payload;
}

}  // namespace

class MultiWindowFacilityTest : public QObject {
    Q_OBJECT

private:
    // Created in init and deleted in cleanup, so no window or call carries over from one slot to
    // the next.
    MultiWindowHost* host_ = nullptr;
    QList<Received> received_;

    // Ends as soon as the callback sets a nonzero id, so a failed start returns -1 at once. The
    // result is 0 only when ten seconds pass with no answer.
    int create(const QString& mode) {
        int id = 0;
        host_->createWindow(mode, [&id](int created) { id = created; });
        for (QDeadlineTimer deadline(10000); id == 0 && !deadline.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return id;
    }
    // Sends `method` to window `id` and waits for its answer.
    QString ask(int id, const QString& method, const QString& argument = "x") {
        // Only calls that arrive after this point count, so an earlier answer to the same method
        // is never taken for this one.
        const qsizetype before = received_.size();
        // invoke refuses an unknown id or one of the facility's own methods; nothing is sent then.
        if (!host_->invoke(id, method, argument)) return "<not sent>";
        const QString expected = "re:" + method;
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
            for (qsizetype i = before; i < received_.size(); ++i)
                if (received_[i].method == expected && received_[i].from == id)
                    return received_[i].argument;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return "<no answer>";
    }

private slots:
    void init() {
        received_.clear();
        host_ = new MultiWindowHost;
        host_->setProgram(MW_TEST_CHILD);
        host_->setHandler([this](const QString& m, const std::optional<QString>& a, int from) {
            received_.append({m, a.value_or("<none>"), from});
        });
    }
    void cleanup() {
        delete host_;
        host_ = nullptr;
    }

    void frameReader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<QString>("method");
        QTest::newRow("text argument") << rawFrame(R"({"m":"a","a":"b"})") << false << "a";
        QTest::newRow("null argument") << rawFrame(R"({"m":"a","a":null})") << false << "a";
        QTest::newRow("no argument") << rawFrame(R"({"m":"a"})") << false << "a";
        QTest::newRow("not json") << rawFrame("hello") << true << "";
        QTest::newRow("array") << rawFrame("[1]") << true << "";
        QTest::newRow("method not text") << rawFrame(R"({"m":1})") << true << "";
        QTest::newRow("empty method") << rawFrame(R"({"m":""})") << true << "";
        QTest::newRow("argument a number") << rawFrame(R"({"m":"a","a":3})") << true << "";
        // Length bytes 7f ff ff ff followed by one payload byte: the reader must report Malformed
        // long before the claimed payload could arrive, rather than waiting for it.
        QTest::newRow("oversized length") << QByteArray("\x7f\xff\xff\xff{", 5) << true << "";
    }
    void frameReader() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, malformed);
        QFETCH(QString, method);
        MultiWindowFrameReader reader;
        MultiWindowCall call;
        // Byte by byte: a frame cut anywhere waits for the rest.
        for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
            reader.append(bytes.mid(i, 1));
            const auto result = reader.next(call);
            if (malformed && result == MultiWindowFrameReader::Result::Malformed) return;
            QCOMPARE(result, MultiWindowFrameReader::Result::NeedMore);
        }
        reader.append(bytes.right(1));
        const auto result = reader.next(call);
        QCOMPARE(result, malformed ? MultiWindowFrameReader::Result::Malformed
                                   : MultiWindowFrameReader::Result::Call);
        if (!malformed) QCOMPARE(call.method, method);
    }

    // Two calls encoded back to back in one append come out in order: the first keeps its
    // non-ASCII text and the second has no argument. After both, the reader asks for more.
    void frameRoundTrip() {
        MultiWindowFrameReader reader;
        const MultiWindowCall a{"refreshUI", QString::fromUtf8("{\"x\":\"固件\"}")};
        const MultiWindowCall b{"Know_More", std::nullopt};
        reader.append(multi_window_frame::encode(a) + multi_window_frame::encode(b));
        MultiWindowCall call;
        QCOMPARE(reader.next(call), MultiWindowFrameReader::Result::Call);
        QCOMPARE(call, a);
        QCOMPARE(reader.next(call), MultiWindowFrameReader::Result::Call);
        QCOMPARE(call, b);
        QCOMPARE(reader.next(call), MultiWindowFrameReader::Result::NeedMore);
    }

    void twoWindowsCallBothWays() {
        const int first = create("echo");
        const int second = create("echo");
        // The host numbers windows from 1 upward in the order they are created.
        QCOMPARE(first, 1);
        QCOMPARE(second, 2);
        QCOMPARE(host_->openWindowIds(), (QList<int>{1, 2}));
        // Each window hears from id 0 and the main window learns the sender from the channel.
        QCOMPARE(ask(first, "hi", "one"), QString("from=0 id=1 arg=one"));
        QCOMPARE(ask(second, "hi", "two"), QString("from=0 id=2 arg=two"));
        QCOMPARE(ask(second, "none-arg"), QString("from=0 id=2 arg=x"));
        // A window talks only to the main window, and never with the facility's own methods.
        QCOMPARE(ask(first, "reserved"), QString("refused"));
        QCOMPARE(ask(first, "other"), QString("refused"));
        // The host itself refuses to send the facility's own mw. methods, or to send to an id it
        // does not know.
        QVERIFY(!host_->invoke(first, "mw.close", std::nullopt));
        QVERIFY(!host_->invoke(99, "hi", std::nullopt));
    }

    void callsBeforeTheHandlerAreQueued() {
        int id = 0;
        host_->createWindow("late", [&id](int created) { id = created; });
        // Sent before the window exists as far as the list is concerned.
        QVERIFY(host_->invoke(1, "early1", "a"));
        QVERIFY(host_->invoke(1, "early2", std::nullopt));
        QVERIFY(host_->openWindowIds().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(received_.size(), 2, 10000);
        QCOMPARE(received_[0].method, QString("re:early1"));
        QCOMPARE(received_[0].argument, QString("from=0 id=1 arg=a"));
        QCOMPARE(received_[1].method, QString("re:early2"));
        QCOMPARE(received_[1].argument, QString("from=0 id=1 arg=<none>"));
        QCOMPARE(id, 1);
    }

    // Each of setFrame, center and show must report success. The child's answer to "geometry" then
    // shows the 300×200 size, visible and centred. After close, the id leaves the list and invoke
    // to it fails.
    void frameCentreShowAndClose() {
        const int id = create("echo");
        QVERIFY(host_->setFrame(id, QRect(0, 0, 300, 200)));
        QVERIFY(host_->center(id));
        QVERIFY(host_->show(id));
        const QString geometry = ask(id, "geometry");
        QVERIFY2(geometry.contains(",300,200 visible=1 centred=1"), qPrintable(geometry));
        QVERIFY(host_->close(id));
        QTRY_VERIFY_WITH_TIMEOUT(host_->openWindowIds().isEmpty(), 10000);
        QVERIFY(!host_->invoke(id, "hi", std::nullopt));
    }

    // A window killed with SIGKILL leaves the list of open windows, and the other window goes on
    // answering.
    void killedWindowLeavesTheList() {
        const int first = create("echo");
        const int second = create("echo");
        const pid_t pid = ask(first, "pid").toInt();
        QVERIFY(pid > 0);
        ::kill(pid, SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(host_->openWindowIds(), QList<int>{second}, 10000);
        QCOMPARE(ask(second, "hi", "still"), QString("from=0 id=2 arg=still"));
    }

    // The second window is started while the first already has a channel. It reports its
    // descriptor as close-on-exec, "0" to the grandchild probe, and exactly one socket.
    void descriptorStaysPrivate() {
        create("echo");
        const int second = create("echo");
        QCOMPARE(ask(second, "cloexec"), QString("1"));
        QCOMPARE(ask(second, "grandchild"), QString("0"));
        // Only its own channel: the main window's ends of other windows did not leak in.
        QCOMPARE(ask(second, "sockets"), QString("1"));
    }

    // The "garbage" call leads the first window's channel to close. Only that window leaves the
    // list; the second still answers.
    void malformedFrameFromAWindowClosesItsChannel() {
        const int first = create("echo");
        const int second = create("echo");
        QVERIFY(host_->invoke(first, "garbage", std::nullopt));
        QTRY_COMPARE_WITH_TIMEOUT(host_->openWindowIds(), QList<int>{second}, 10000);
        QCOMPARE(ask(second, "hi", "ok"), QString("from=0 id=2 arg=ok"));
    }

    void failedStartReportsMinusOne() {
        host_->setProgram("/nonexistent/velmora-window");
        int id = 0;
        host_->createWindow("echo", [&id](int created) { id = created; });
        QTRY_COMPARE_WITH_TIMEOUT(id, -1, 10000);
        QVERIFY(host_->openWindowIds().isEmpty());
    }

    // Without a host: the test holds the main window's end itself.
    void windowEndsWhenItsChannelCloses_data() {
        QTest::addColumn<QByteArray>("sendFirst");
        QTest::newRow("main end closed") << QByteArray();
        QTest::newRow("malformed frame") << rawFrame("not a call");
        QTest::newRow("oversized frame") << QByteArray("\xff\xff\xff\xff", 4);
    }
    // The socketpair is made close-on-exec, and the child modifier clears that flag only in the
    // child, so pair[1] survives exec there and its number reaches the child through the
    // descriptor variable. In every row the child must end on its own with exit code 0.
    void windowEndsWhenItsChannelCloses() {
        QFETCH(QByteArray, sendFirst);
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        const int childEnd = pair[1];
        QProcess child;
        child.setProgram(MW_TEST_CHILD);
        child.setArguments({"multi_window", "7", "echo"});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(MultiWindowHost::kDescriptorVariable, QString::number(childEnd));
        child.setProcessEnvironment(environment);
        child.setChildProcessModifier([childEnd] { ::fcntl(childEnd, F_SETFD, 0); });
        child.start();
        QVERIFY(child.waitForStarted());
        ::close(childEnd);
        if (!sendFirst.isEmpty())
            QCOMPARE(::write(pair[0], sendFirst.constData(), size_t(sendFirst.size())),
                     ssize_t(sendFirst.size()));
        else
            ::close(pair[0]);
        QTRY_COMPARE_WITH_TIMEOUT(child.state(), QProcess::NotRunning, 10000);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // In the rows that send bytes, pair[0] stays open until the child has exited, so the exit
        // comes from the frame and not from end of file.
        if (!sendFirst.isEmpty()) ::close(pair[0]);
    }

    // fromEnvironment fails both when the variable is unset and when it names descriptor 1. In the
    // second case it also removes the variable.
    void clientWithoutChannel() {
        qunsetenv(MultiWindowHost::kDescriptorVariable);
        QVERIFY(!MultiWindowClient::fromEnvironment());
        qputenv(MultiWindowHost::kDescriptorVariable, "1");
        QVERIFY(!MultiWindowClient::fromEnvironment());
        QVERIFY(!qEnvironmentVariableIsSet(MultiWindowHost::kDescriptorVariable));
    }
};

// The test process needs no GUI, since each window is a separate child process.
QTEST_GUILESS_MAIN(MultiWindowFacilityTest)
#include "multi_window_facility_test.moc"
