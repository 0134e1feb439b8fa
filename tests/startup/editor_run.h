#pragma once

// One build/velmora main-window run against a virtual pedal, with its settings in a private
// folder, watched through its debug lines. Each run has its own runtime folder unless it is
// given one: the editor keeps its one-editor lock there, so runs of parallel tests never meet.
//
//   EditorRun editor(pedal);                 // its own runtime folder
//   EditorRun second(pedal, shared.path());  // two editors of one user
//   EditorRun shown(pedal, shared.path(), x.name());  // on an X server instead of offscreen

#include "support/pedal_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

class EditorRun {
public:
    explicit EditorRun(const PedalProcess& pedal, const QString& runtimeFolder = QString(),
                       const QString& xDisplay = QString()) {
        QString runtime = runtimeFolder;
        if (runtime.isEmpty()) {
            runtime = home_.path() + QStringLiteral("/runtime");
            QDir().mkdir(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (xDisplay.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), xDisplay);
        }
        env.insert(QStringLiteral("VELMORA_PEDAL_SOCKET"),
                   QString::fromStdString(pedal.socketPath()));
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process_.setProcessEnvironment(env);
        process_.setProgram(QStringLiteral(VELMORA_BUILD_DIR "/velmora"));
        process_.start();
    }
    ~EditorRun() {
        process_.kill();
        process_.waitForFinished(3000);
    }

    // Every line printed so far.
    QStringList lines() {
        process_.waitForReadyRead(0);
        buffer_ += QString::fromUtf8(process_.readAllStandardError());
        return buffer_.split(QLatin1Char('\n'));
    }
    // The lines that hold more than white space.
    QStringList printed() {
        QStringList result;
        for (const QString& line : lines())
            if (!line.trimmed().isEmpty()) result << line;
        return result;
    }
    // Waits up to `ms` until a line ending in `text` has been printed at least `count` times.
    bool waitFor(const QString& text, int count = 1, int ms = 15000) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (occurrences(text) >= count) return true;
            process_.waitForReadyRead(50);
        }
        return occurrences(text) >= count;
    }
    int occurrences(const QString& text) {
        const QStringList all = lines();
        return static_cast<int>(std::count_if(
            all.begin(), all.end(), [&](const QString& l) { return l.trimmed().endsWith(text); }));
    }
    // The addresses of the messages sent, in order, from line `from` on.
    QStringList sentAddresses(int from = 0) {
        const QString sent = QStringLiteral("-上位机发送的请求命令地址：");
        QStringList result;
        const QStringList all = lines();
        for (int i = from; i < all.size(); ++i) {
            const int at = all[i].indexOf(sent);
            if (at >= 0) result << all[i].mid(at + sent.size()).trimmed();
        }
        return result;
    }
    // Waits up to `ms` for the run to end by itself; its exit status, or none.
    std::optional<int> exitStatus(int ms = 15000) {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(ms))
            return std::nullopt;
        lines();
        if (process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
        return process_.exitCode();
    }
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 processId() const { return process_.processId(); }
    // SIGKILL, as a crash ends it.
    void kill() {
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QTemporaryDir home_;
    QProcess process_;
    QString buffer_;
};
