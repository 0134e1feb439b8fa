// The README's run command, scripts/run-editor.sh, as a newcomer types it: without a display it
// has set up first (so the virtual display it names is installed) before it says what to do;
// with one it starts the virtual pedal where `velmora-pedal control` finds it by default, and
// the editor on it; run again beside it, it brings that editor forward and ends well. The set-up
// and the build are stood in for: the command runs from a copy of the scripts folder beside this
// build, whose set-up and build only note that they ran.

#include "startup/x_display.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

namespace {

const QString kConnected =
    QStringLiteral("ConnectionStatusController.status:ConnectionStatus.connected");

// A checkout of the run command: its scripts folder with run-editor.sh as it is and stand-ins
// for the set-up and the build, and this build folder.
class RunCommandCopy {
public:
    RunCommandCopy() {
        QDir().mkpath(path(QStringLiteral("scripts")));
        QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/scripts/run-editor.sh"),
                    path(QStringLiteral("scripts/run-editor.sh")));
        for (const QString& step : {QStringLiteral("setup"), QStringLiteral("build")}) {
            QFile stub(path(QStringLiteral("scripts/%1.sh").arg(step)));
            stub.open(QIODevice::WriteOnly);
            stub.write(
                QStringLiteral("echo ran >> \"$(dirname \"$0\")/../%1.ran\"\n").arg(step).toUtf8());
        }
        QFile::link(QStringLiteral(VELMORA_BUILD_DIR), path(QStringLiteral("build")));
        QDir().mkpath(path(QStringLiteral("runtime")));
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path(const QString& name) const { return root_.path() + QLatin1Char('/') + name; }
    bool ran(const QString& step) const {
        return QFileInfo::exists(path(step + QStringLiteral(".ran")));
    }

    // The environment of a newcomer's shell: a home and runtime folder of its own, the
    // display given (none when empty), no pedal socket named.
    QProcessEnvironment environment(const QString& display) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                 "VELMORA_PEDAL_SOCKET", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
            env.remove(QString::fromLatin1(name));
        if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        return env;
    }

private:
    QTemporaryDir root_;
};

}  // namespace

class RunCommandTest : public QObject {
    Q_OBJECT
private slots:
    void withoutADisplayItHasSetUpTheVirtualOneItNames() {
        RunCommandCopy copy;
        QProcess run;
        run.setProcessEnvironment(copy.environment(QString()));
        run.start(QStringLiteral("bash"), {copy.path(QStringLiteral("scripts/run-editor.sh"))});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 1);
        QVERIFY(QString::fromUtf8(run.readAllStandardError())
                    .contains(QStringLiteral(
                        R"(xvfb-run -a -s "-screen 0 1600x1000x24" bash scripts/run-editor.sh)")));
        QVERIFY(copy.ran(QStringLiteral("setup")));
        QVERIFY(!copy.ran(QStringLiteral("build")));
    }

    // The pedal that the editor uses answers `control` without a socket named: a footswitch
    // there switches the editor's preset.
    void itsPedalIsTheOneControlReachesByDefault() {
        const XDisplay x;
        QVERIFY2(!x.name().isEmpty(), "Xvfb (from scripts/setup.sh) did not start");
        RunCommandCopy copy;
        QProcess run;
        run.setProcessEnvironment(copy.environment(x.name()));
        run.setProcessChannelMode(QProcess::MergedChannels);
        // Its own process group, so that the pedal and the editor end with it.
        run.setChildProcessModifier([] { ::setpgid(0, 0); });
        run.start(QStringLiteral("bash"), {copy.path(QStringLiteral("scripts/run-editor.sh"))});
        QVERIFY(run.waitForStarted());
        QString output;
        // Waits for `text` in what was printed from `from` on.
        auto waitFor = [&](const QString& text, qsizetype from = 0) {
            QDeadlineTimer deadline(30000);
            while (output.indexOf(text, from) < 0 && !deadline.hasExpired()) {
                run.waitForReadyRead(100);
                output += QString::fromUtf8(run.readAll());
            }
            return output.indexOf(text, from) >= 0;
        };
        const bool connected = waitFor(kConnected);
        const qsizetype beforeControl = output.size();

        QProcess control;
        control.setProcessEnvironment(copy.environment(x.name()));
        control.setProcessChannelMode(QProcess::MergedChannels);
        control.start(
            QStringLiteral(VELMORA_BUILD_DIR "/velmora-pedal"),
            {QStringLiteral("control"), QStringLiteral("footswitch"), QStringLiteral("7")});
        control.waitForFinished(10000);
        const QString said = QString::fromUtf8(control.readAll());
        // The pedal's push of its current preset, which the editor reads.
        const bool switched = waitFor(QStringLiteral("subAddr:10a0001"), beforeControl);

        // Run again beside it: its pedal finds the socket taken and ends, its editor hands over
        // to the running one, and the command ends as that start did.
        QProcess again;
        again.setProcessEnvironment(copy.environment(x.name()));
        again.start(QStringLiteral("bash"), {copy.path(QStringLiteral("scripts/run-editor.sh"))});
        again.waitForFinished(30000);
        const QString againSaid = QString::fromUtf8(again.readAllStandardError());

        ::kill(-static_cast<pid_t>(run.processId()), SIGTERM);
        run.waitForFinished(10000);
        QVERIFY2(connected, qPrintable(output.right(2000)));
        QVERIFY2(control.exitCode() == 0, qPrintable(said));
        QVERIFY2(switched, qPrintable(output.right(2000)));
        QVERIFY(copy.ran(QStringLiteral("build")));
        QVERIFY2(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0,
                 qPrintable(againSaid));
        QVERIFY2(againSaid.contains(QStringLiteral("its window was brought to the front")),
                 qPrintable(againSaid));
    }
};

QTEST_MAIN(RunCommandTest)
#include "run_command_test.moc"
