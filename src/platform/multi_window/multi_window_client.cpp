/*
 * Runs the window process's end of the channel. fromEnvironment checks the inherited descriptor,
 * and the constructor wraps it in a channel whose calls go to receive. Calls that arrive before
 * setHandler wait in pending_; setHandler delivers them in order and, on a first install, sends
 * the hello. dispatch sends ordinary methods to the call handler, always as coming from the main
 * window, and reserved ones to the control handler. A closed channel emits disconnected and, by
 * default, queues a quit.
 */
#include "platform/multi_window/multi_window_client.h"

#include "platform/multi_window/multi_window_channel.h"
#include "platform/multi_window/multi_window_control.h"
#include "platform/multi_window/multi_window_host.h"

#include <QCoreApplication>
#include <QDebug>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

std::unique_ptr<MultiWindowClient> MultiWindowClient::fromEnvironment(QObject* parent) {
    const QByteArray text = qgetenv(MultiWindowHost::kDescriptorVariable);
    // Removed before any check, so even a bad value is not passed on to processes started later.
    qunsetenv(MultiWindowHost::kDescriptorVariable);
    if (text.isEmpty()) return nullptr;
    bool ok = false;
    const int descriptor = text.toInt(&ok);
    struct stat info {};
    // Numbers below 3 (standard input, output and error) are refused, and the number must name an
    // open socket.
    if (!ok || descriptor < 3 || ::fstat(descriptor, &info) != 0 || !S_ISSOCK(info.st_mode)) {
        qDebug() << "multi-window: no channel on descriptor" << text;
        return nullptr;
    }
    return std::make_unique<MultiWindowClient>(descriptor, parent);
}

MultiWindowClient::MultiWindowClient(int descriptor, QObject* parent)
    : QObject(parent), channel_(new MultiWindowChannel(descriptor, this)) {
    channel_->setCallHandler([this](const MultiWindowCall& call) { receive(call); });
    channel_->setClosedHandler([this] {
        emit disconnected();
        // Queued, so that a close during start-up still ends the run once its loop runs.
        if (quitOnClose_)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
    });
}

MultiWindowClient::~MultiWindowClient() {
    // Keeps the channel, a child destroyed after this body runs, from calling the closed handler
    // that captures this client.
    channel_->setClosedHandler(nullptr);
}

bool MultiWindowClient::isConnected() const {
    return channel_->isOpen();
}

void MultiWindowClient::setHandler(CallHandler handler) {
    // True when no handler was set before. The hello goes out again after any install that follows
    // an empty handler.
    const bool first = !handler_;
    handler_ = std::move(handler);
    if (!handler_) return;
    // handler_ is checked again because a dispatched call may clear it; the remaining calls then
    // stay queued.
    while (!pending_.empty() && handler_) {
        const MultiWindowCall call = std::move(pending_.front());
        pending_.pop_front();
        dispatch(call);
    }
    if (first) channel_->send({QString::fromLatin1(multi_window_control::kHello), std::nullopt});
}

bool MultiWindowClient::invoke(int id, const QString& method,
                               const std::optional<QString>& argument) {
    // Only the main window's id and non-reserved methods get through, so a page cannot send
    // facility messages.
    if (id != MultiWindowHost::kMainWindowId || multi_window_control::isReserved(method))
        return false;
    return channel_->send({method, argument});
}

void MultiWindowClient::receive(const MultiWindowCall& call) {
    if (!handler_) {
        pending_.push_back(call);
        return;
    }
    dispatch(call);
}

void MultiWindowClient::dispatch(const MultiWindowCall& call) {
    using namespace multi_window_control;
    if (!isReserved(call.method)) {
        // The only peer of a window is the main window.
        handler_(call.method, call.argument, MultiWindowHost::kMainWindowId);
        return;
    }
    // Reserved calls are dropped, not queued, when no control handler is set. Unknown "mw."
    // methods and frames that fail to parse are ignored.
    if (!controlHandler_) return;
    if (call.method == QLatin1String(kFrame)) {
        if (const auto frame = parseFrame(call.argument.value_or(QString())))
            controlHandler_(Control::Frame, *frame);
    } else if (call.method == QLatin1String(kCenter)) {
        controlHandler_(Control::Center, {});
    } else if (call.method == QLatin1String(kShow)) {
        controlHandler_(Control::Show, {});
    } else if (call.method == QLatin1String(kClose)) {
        controlHandler_(Control::Close, {});
    }
}
