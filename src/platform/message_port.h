#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

// An inbox with a 64-bit number. Any thread may post a list of integers to a number; the list
// is handed to the port's handler on the thread the port lives on (the UI thread), one list at
// a time, in posting order. Lists posted to a closed or destroyed port are dropped.
class MessagePort : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const std::vector<std::int64_t>&)>;

    MessagePort();
    ~MessagePort() override;
    MessagePort(const MessagePort&) = delete;
    MessagePort& operator=(const MessagePort&) = delete;

    std::int64_t number() const { return number_; }
    bool isOpen() const { return open_; }

    // Lists that arrive from now on go to `handler`; lists handled before are not replayed.
    void listen(Handler handler);
    // Unregisters the number; nothing reaches the handler afterwards, not even lists that were
    // already queued.
    void close();

    // Thread-safe. False when no open port has that number or the list is malformed.
    static bool post(std::int64_t port, const std::int64_t* values, std::int32_t count);

private:
    void deliver(const std::vector<std::int64_t>& values);

    std::int64_t number_;
    bool open_ = true;
    Handler handler_;
};
