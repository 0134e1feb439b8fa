/*
 * Restarts a single-shot timer on each call, so only the last action runs, one delay after it was
 * given.
 */
#include "widgets/dropdown_search/debouncer.h"

Debouncer::Debouncer(QObject* parent, int delayMs) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Moved out first, so the action may call call() again without replacing itself while it
        // runs.
        auto action = std::move(action_);
        action_ = nullptr;
        if (action) action();
    });
}

void Debouncer::call(std::function<void()> action) {
    action_ = std::move(action);
    timer_.start();
}
