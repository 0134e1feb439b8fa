/*
 * Drives one non-blocking socket descriptor through two Qt notifiers. The read notifier runs
 * readAvailable, which drains the socket into the frame reader and hands each complete call to the
 * call handler. send encodes a call, appends it to the outgoing buffer and flushes. The write
 * notifier is enabled only while bytes are still waiting. The channel counts as closed once the
 * descriptor is -1; close releases the notifiers, the descriptor and the buffer, then runs the
 * closed handler once.
 */
#include "platform/multi_window/multi_window_channel.h"

#include <QDebug>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

MultiWindowChannel::MultiWindowChannel(int descriptor, QObject* parent)
    : QObject(parent), descriptor_(descriptor) {
    // A negative descriptor leaves the channel closed from the start: no notifiers are made, and
    // send returns false.
    if (descriptor_ < 0) return;
    ::fcntl(descriptor_, F_SETFD, ::fcntl(descriptor_, F_GETFD) | FD_CLOEXEC);
    ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
    readNotifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    writeNotifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Write, this);
    // Kept off until a flush leaves bytes behind. A socket is nearly always writable, so enabling
    // it now would keep calling flush for nothing.
    writeNotifier_->setEnabled(false);
    connect(readNotifier_, &QSocketNotifier::activated, this, &MultiWindowChannel::readAvailable);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &MultiWindowChannel::flush);
}

MultiWindowChannel::~MultiWindowChannel() {
    // Cleared first, so that destroying the channel does not call the owner's closed handler.
    closedHandler_ = nullptr;
    close();
}

bool MultiWindowChannel::send(const MultiWindowCall& call) {
    if (!isOpen()) return false;
    const QByteArray frame = multi_window_frame::encode(call);
    // The limit applies to the payload, not the 4-byte header. A call the peer's reader would
    // reject as malformed is refused here, and the channel stays open.
    if (frame.size() - 4 > qsizetype(multi_window_frame::kMaxPayload)) {
        qDebug() << "multi-window: call too large, not sent:" << call.method;
        return false;
    }
    outgoing_.append(frame);
    flush();
    // flush may close the channel on a socket error. The result therefore says whether the channel
    // is still open, not whether the bytes went out.
    return isOpen();
}

void MultiWindowChannel::close() {
    if (!isOpen()) return;
    // The notifiers go before the descriptor is closed, so none keeps watching a number the system
    // may reuse.
    delete readNotifier_;
    delete writeNotifier_;
    readNotifier_ = writeNotifier_ = nullptr;
    ::close(descriptor_);
    descriptor_ = -1;
    outgoing_.clear();
    // exchange empties the handler before calling it, so a close from inside the handler, or any
    // later close, cannot run it again.
    if (auto handler = std::exchange(closedHandler_, nullptr)) handler();
}

void MultiWindowChannel::flush() {
    while (isOpen() && !outgoing_.isEmpty()) {
        // MSG_NOSIGNAL: a peer that went away must close the channel, not kill this process.
        const ssize_t written =
            ::send(descriptor_, outgoing_.constData(), size_t(outgoing_.size()), MSG_NOSIGNAL);
        if (written > 0) {
            // A partial write removes only the bytes taken; the rest waits for the next write
            // activation.
            outgoing_.remove(0, written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            close();
            return;
        }
    }
    if (writeNotifier_) writeNotifier_->setEnabled(!outgoing_.isEmpty());
}

void MultiWindowChannel::readAvailable() {
    // The chunk is 64 KiB.
    char chunk[65536];
    bool ended = false;
    for (;;) {
        const ssize_t received = ::recv(descriptor_, chunk, sizeof chunk, 0);
        if (received > 0) {
            reader_.append(QByteArray(chunk, received));
            // A short read means the socket is drained for now, so no extra recv is made just to
            // get EAGAIN.
            if (received < qsizetype(sizeof chunk)) break;
        } else if (received < 0 && errno == EINTR) {
            continue;
        } else if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // End of stream or error: deliver what already arrived whole, then close.
            if (received < 0) qDebug() << "multi-window: channel error" << errno;
            ended = true;
            break;
        }
    }

    // The call handler may destroy this channel. The guarded pointer then turns null, so the loop
    // stops before touching freed members.
    QPointer<MultiWindowChannel> alive(this);
    MultiWindowCall call;
    for (;;) {
        const auto result = reader_.next(call);
        if (result == MultiWindowFrameReader::Result::NeedMore) break;
        if (result == MultiWindowFrameReader::Result::Malformed) {
            qDebug() << "multi-window: malformed frame, closing the channel";
            close();
            return;
        }
        if (callHandler_) callHandler_(call);
        // Also stops if the handler closed the channel; any frames still buffered are dropped.
        if (!alive || !isOpen()) return;
    }
    // Closes only after every whole frame received before the end has been delivered.
    if (ended) close();
}
