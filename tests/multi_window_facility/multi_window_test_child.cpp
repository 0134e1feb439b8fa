// A window process for the facility tests. Started by the host as
// "<exe> multi_window <id> <mode>", or as "<exe> probe <descriptor>" to check what a process it
// starts inherits. Its call handler answers every call to the main window with "re:<method>".
#include "multi_window/facility/multi_window_top_window.h"
#include "platform/multi_window/multi_window_client.h"
#include "platform/multi_window/multi_window_frame.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

// Exit 0 when `descriptor` is not an open socket here and the channel variable is gone.
int probe(int descriptor) {
    // Checked first, so a run that inherited both the variable and the socket exits 4, not 3.
    if (qEnvironmentVariableIsSet("VELMORA_MW_FD")) return 4;
    struct stat info {};
    // A descriptor that was closed on exec makes fstat fail, and one reused for a non-socket fails
    // S_ISSOCK, so either result exits 0.
    if (::fstat(descriptor, &info) == 0 && S_ISSOCK(info.st_mode)) return 3;
    return 0;
}

int openSockets() {
    int count = 0;
    for (const QString& name : QDir("/proc/self/fd").entryList(QDir::System)) {
        // readlink writes no terminating null; the zeroed buffer and the one-byte-short limit keep
        // target terminated for startsWith.
        char target[256] = {};
        const QByteArray path = QByteArray("/proc/self/fd/") + name.toLatin1();
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 &&
            QByteArray(target).startsWith("socket:"))
            ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    // Probe mode returns before any QApplication is made, so the grandchild needs no window
    // system.
    if (argc == 3 && QByteArray(argv[1]) == "probe") return probe(QByteArray(argv[2]).toInt());
    // Any other shape of arguments exits 2 without touching the channel.
    if (argc != 4 || QByteArray(argv[1]) != "multi_window") return 2;

    QApplication app(argc, argv);
    const QString id = QString::fromLocal8Bit(argv[2]);
    const QString mode = QString::fromLocal8Bit(argv[3]);
    // Qt gives 0 when the variable is unset or not a number; the descriptor is used only by the
    // cloexec, grandchild and garbage calls.
    const int descriptor = qEnvironmentVariableIntValue("VELMORA_MW_FD");

    auto client = MultiWindowClient::fromEnvironment();
    // Exit 5 marks a process whose environment gave no usable channel.
    if (!client) return 5;
    QWidget window;
    window.setWindowTitle(id);
    multi_window_top_window::attach(*client, &window);

    MultiWindowClient* channel = client.get();
    // The references to id, window and descriptor stay valid because the handler only runs inside
    // app.exec(), before main returns.
    auto handler = [&, channel](const QString& method, const std::optional<QString>& argument,
                                int fromId) {
        QString answer = QStringLiteral("from=%1 id=%2 arg=%3")
                             .arg(fromId)
                             .arg(id, argument ? *argument : QStringLiteral("<none>"));
        if (method == "cloexec") {
            answer = QString::number((::fcntl(descriptor, F_GETFD) & FD_CLOEXEC) ? 1 : 0);
        } else if (method == "grandchild") {
            QProcess grandchild;
            grandchild.start(QCoreApplication::applicationFilePath(),
                             {"probe", QString::number(descriptor)});
            // Waits up to 10 s; the reply is the probe's own status, 0, 3 or 4.
            grandchild.waitForFinished(10000);
            answer = QString::number(grandchild.exitCode());
        } else if (method == "sockets") {
            answer = QString::number(openSockets());
        } else if (method == "pid") {
            answer = QString::number(::getpid());
        } else if (method == "geometry") {
            const QRect g = window.geometry();
            const QPoint c = window.screen()->availableGeometry().center();
            answer = QStringLiteral("%1,%2,%3,%4 visible=%5 centred=%6")
                         .arg(g.x())
                         .arg(g.y())
                         .arg(g.width())
                         .arg(g.height())
                         .arg(window.isVisible())
                         .arg((g.center() - c).manhattanLength() <= 1);
        } else if (method == "reserved") {
            answer = channel->invoke(0, "mw.hello", std::nullopt) ? "sent" : "refused";
        } else if (method == "other") {
            answer = channel->invoke(1, "x", std::nullopt) ? "sent" : "refused";
        } else if (method == "garbage") {
            // sizeof minus one drops the literal's closing null, so exactly nine bytes go straight
            // onto the channel, past the client's own framing.
            const char frame[] = "\0\0\0\x05hello";
            (void)!::write(descriptor, frame, sizeof frame - 1);
            // No reply is sent for this call.
            return;
        }
        // Each method not matched above, known or not, is answered with the from/id/arg text.
        channel->invoke(0, "re:" + method, answer);
    };

    // The 300 ms delay leaves calls arriving with no handler set.
    if (mode == "late") {
        // Let the event loop read what the main window sent before the handler exists.
        QTimer::singleShot(300, channel, [channel, handler] { channel->setHandler(handler); });
    } else {
        channel->setHandler(handler);
    }
    return app.exec();
}
