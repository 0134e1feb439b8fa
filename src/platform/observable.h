#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

// A value with change listeners, for state that pages rebuild from. `set` notifies only when
// the value changes; `update` edits in place (lists, records) and always notifies. Listeners
// run at once, in the order they were added; a listener given a context stops when the context
// is destroyed.
template <class T>
class Observable {
public:
    using Listener = std::function<void(const T&)>;

    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}

    const T& value() const { return value_; }
    const T& operator()() const { return value_; }

    void set(T value) {
        if constexpr (requires { value == value_; }) {
            if (value == value_) return;
        }
        value_ = std::move(value);
        notify();
    }

    template <class Edit>
    void update(Edit&& edit) {
        edit(value_);
        notify();
    }

    // Returns an id for `unlisten`.
    int listen(QObject* context, Listener listener) {
        listeners_.push_back(
            {++lastId_, QPointer<QObject>(context), context != nullptr, std::move(listener)});
        return lastId_;
    }
    int listen(Listener listener) { return listen(nullptr, std::move(listener)); }

    void unlisten(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }

    void notify() {
        std::erase_if(listeners_,
                      [](const Entry& e) { return e.hasContext && e.context.isNull(); });
        // Copy: a listener may add or remove listeners while we notify.
        const auto current = listeners_;
        for (const Entry& e : current) {
            if (e.hasContext && e.context.isNull()) continue;
            e.listener(value_);
        }
    }

private:
    struct Entry {
        int id;
        QPointer<QObject> context;
        bool hasContext;
        Listener listener;
    };

    T value_{};
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};
