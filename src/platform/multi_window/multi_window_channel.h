#pragma once

#include "platform/multi_window/multi_window_frame.h"

#include <QObject>

#include <functional>

class QSocketNotifier;

// One end of a window channel: a connected stream socket that carries calls as frames. Reading
// and writing never block; what the peer cannot take yet waits in an outgoing buffer. A
// malformed frame, an end of stream or a socket error closes the channel, after which nothing
// is sent or received.
class MultiWindowChannel : public QObject {
    Q_OBJECT
public:
    using CallHandler = std::function<void(const MultiWindowCall&)>;
    using ClosedHandler = std::function<void()>;

    // Takes ownership of `descriptor` and makes it non-blocking and close-on-exec.
    explicit MultiWindowChannel(int descriptor, QObject* parent = nullptr);
    ~MultiWindowChannel() override;

    void setCallHandler(CallHandler handler) { callHandler_ = std::move(handler); }
    // Called once, when the channel closes for whatever reason (also from close()).
    void setClosedHandler(ClosedHandler handler) { closedHandler_ = std::move(handler); }

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    bool send(const MultiWindowCall& call);
    void close();

private:
    void readAvailable();
    void flush();

    int descriptor_;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    MultiWindowFrameReader reader_;
    QByteArray outgoing_;
    CallHandler callHandler_;
    ClosedHandler closedHandler_;
};
