#include "platform/multi_window/multi_window_host.h"

#include "platform/multi_window/multi_window_channel.h"
#include "platform/multi_window/multi_window_control.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <utility>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

// How long a child may take to install its handler, and to end once asked to close or once its
// run ended. A window that closes hands over what it sent before its process ends, which beside
// a stalled pedal takes a few seconds.
constexpr int kStartTimeoutMs = 10000;
constexpr int kHandOverGraceMs = 7000;
constexpr int kTerminateGraceMs = 2000;
constexpr int kShutdownGraceMs = 1000;

}  // namespace

struct MultiWindowHost::Window {
    int id = 0;
    QProcess* process = nullptr;
    MultiWindowChannel* channel = nullptr;
    QTimer* timer = nullptr;
    bool answered = false;
    bool closing = false;  // asked to close, ended, or its run is over: no longer open
    CreatedHandler done;
};

MultiWindowHost::MultiWindowHost(QObject* parent)
    : QObject(parent), program_(QCoreApplication::applicationFilePath()) {}

MultiWindowHost::~MultiWindowHost() {
    // Closing the channels makes every child end by itself; the process objects kill and reap
    // whatever is left, so no window outlives the main window.
    for (auto& [id, window] : windows_) {
        window->done = nullptr;
        window->process->disconnect(this);
        window->channel->setClosedHandler(nullptr);
        window->channel->close();
    }
    // Children end by themselves once their channel is closed; give them a moment, all at once.
    for (auto& [id, window] : windows_) {
        if (!window->process->waitForFinished(kShutdownGraceMs)) window->process->kill();
        window->process->waitForFinished(kShutdownGraceMs);
        delete window->process;
    }
}

void MultiWindowHost::createWindow(const QString& creationText, CreatedHandler done) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        qDebug() << "multi-window: no channel for a new window" << errno;
        QTimer::singleShot(0, this, [done] { done(-1); });
        return;
    }
    const int childEnd = pair[1];
    const int id = ++nextId_;

    auto window = std::make_unique<Window>();
    window->id = id;
    window->done = std::move(done);
    window->process = new QProcess(this);
    window->channel = new MultiWindowChannel(pair[0], this);
    window->timer = new QTimer(window->process);
    window->timer->setSingleShot(true);

    QProcess* process = window->process;
    process->setProgram(program_);
    process->setArguments({"multi_window", QString::number(id), creationText});
    process->setWorkingDirectory(QCoreApplication::applicationDirPath());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kDescriptorVariable, QString::number(childEnd));
    process->setProcessEnvironment(environment);
    const pid_t parentPid = ::getpid();
    // Runs in the forked child before exec: only async-signal-safe calls. The child's end is the
    // one descriptor that survives exec; the child dies with this process even on a crash.
    process->setChildProcessModifier([childEnd, parentPid] {
        ::fcntl(childEnd, F_SETFD, 0);
#ifdef __linux__
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
        if (::getppid() != parentPid) ::_exit(1);
    });

    window->channel->setCallHandler([this, id](const MultiWindowCall& call) { receive(id, call); });
    window->channel->setClosedHandler([this, id] {
        auto it = windows_.find(id);
        if (it == windows_.end()) return;
        // A child whose channel closed ends by itself once it handed over what it sent; make
        // sure it does. One that was asked to close or ended keeps the time it was given.
        Window& closed = *it->second;
        if (!std::exchange(closed.closing, true) &&
            closed.process->state() != QProcess::NotRunning) {
            closed.timer->disconnect();
            connect(closed.timer, &QTimer::timeout, closed.process, &QProcess::kill);
            closed.timer->start(kHandOverGraceMs);
        }
        finishCreation(closed, -1);
    });
    connect(process, &QProcess::finished, this, [this, id] { forget(id); });
    connect(process, &QProcess::errorOccurred, this, [this, id](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) forget(id);
    });
    connect(window->timer, &QTimer::timeout, process, [this, id] {
        auto it = windows_.find(id);
        if (it == windows_.end() || it->second->answered) return;
        qDebug() << "multi-window: window" << id << "did not answer in time";
        it->second->process->kill();
    });

    windows_.emplace(id, std::move(window));
    process->start();
    ::close(childEnd);
    if (auto it = windows_.find(id); it != windows_.end())
        it->second->timer->start(kStartTimeoutMs);
}

QList<int> MultiWindowHost::openWindowIds() const {
    QList<int> ids;
    for (const auto& [id, window] : windows_) {
        if (window->answered && !window->closing && window->channel->isOpen() &&
            window->process->state() == QProcess::Running)
            ids.append(id);
    }
    return ids;
}

QList<int> MultiWindowHost::windowIds() const {
    QList<int> ids;
    for (const auto& [id, window] : windows_) ids.append(id);
    return ids;
}

bool MultiWindowHost::invoke(int id, const QString& method,
                             const std::optional<QString>& argument) {
    // Control methods are the facility's own; a page cannot send them as calls.
    if (multi_window_control::isReserved(method)) return false;
    auto it = windows_.find(id);
    if (it == windows_.end() || it->second->closing) return false;
    return it->second->channel->send({method, argument});
}

bool MultiWindowHost::sendControl(int id, const char* method, std::optional<QString> argument) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return false;
    return it->second->channel->send({QString::fromLatin1(method), std::move(argument)});
}

bool MultiWindowHost::setFrame(int id, const QRect& frame) {
    return sendControl(id, multi_window_control::kFrame, multi_window_control::frameText(frame));
}

bool MultiWindowHost::center(int id) {
    return sendControl(id, multi_window_control::kCenter);
}

bool MultiWindowHost::show(int id) {
    return sendControl(id, multi_window_control::kShow);
}

bool MultiWindowHost::close(int id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return false;
    Window& window = *it->second;
    if (window.closing) return true;
    // A window still starting has shown nothing and sent nothing: it is not waited for.
    if (!window.answered) return end(id);
    window.closing = true;
    window.channel->send({QString::fromLatin1(multi_window_control::kClose), std::nullopt});
    window.timer->disconnect();
    connect(window.timer, &QTimer::timeout, window.process,
            [process = window.process, timer = window.timer] {
                process->terminate();
                timer->disconnect();
                QObject::connect(timer, &QTimer::timeout, process, &QProcess::kill);
                timer->start(kTerminateGraceMs);
            });
    window.timer->start(kHandOverGraceMs);
    return true;
}

bool MultiWindowHost::end(int id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return false;
    Window& window = *it->second;
    window.closing = true;
    window.timer->disconnect();
    connect(window.timer, &QTimer::timeout, window.process, &QProcess::kill);
    window.timer->start(kTerminateGraceMs);
    window.process->terminate();
    // Its creation ends here: a child that answers after this is never shown.
    finishCreation(window, -1);
    return true;
}

void MultiWindowHost::receive(int id, const MultiWindowCall& call) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    if (call.method == QLatin1String(multi_window_control::kHello)) {
        if (!it->second->answered && !it->second->closing) {
            it->second->answered = true;
            it->second->timer->stop();
            finishCreation(*it->second, id);
        }
        return;
    }
    if (multi_window_control::isReserved(call.method)) return;
    if (handler_) handler_(call.method, call.argument, id);
}

void MultiWindowHost::finishCreation(Window& window, int result) {
    if (auto done = std::exchange(window.done, nullptr)) done(result);
}

void MultiWindowHost::forget(int id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    std::unique_ptr<Window> window = std::move(it->second);
    windows_.erase(it);
    window->channel->setClosedHandler(nullptr);
    window->channel->close();
    window->channel->deleteLater();
    window->process->disconnect(this);
    window->process->deleteLater();
    finishCreation(*window, -1);
    emit windowEnded(id);
}
