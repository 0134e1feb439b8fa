#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Runs only the last of several actions given in quick succession, 500 ms after it was given.
class Debouncer : public QObject {
public:
    explicit Debouncer(QObject* parent = nullptr, int delayMs = 500);

    // Drops the pending action, if any, and schedules this one.
    void call(std::function<void()> action);
    bool isPending() const { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> action_;
};
