#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

// The run's registry of shared controllers, one instance per type. A type is registered with a
// factory and made on its first `find`; `remove` drops both. QObject instances are deleted with
// deleteLater, so a call already under way on one finishes before it goes.
class DependencyRegistry {
public:
    static DependencyRegistry& instance() {
        static DependencyRegistry* registry = new DependencyRegistry();  // lives to the end
        return *registry;
    }

    // Registers a factory for T. A type that is already registered keeps what it has.
    template <class T>
    void lazyPut(std::function<std::unique_ptr<T>()> factory) {
        auto& entry = entries_[key<T>()];
        if (entry.factory || entry.instance) return;
        entry.factory = [f = std::move(factory)]() -> Holder { return hold<T>(f()); };
    }

    // Registers an instance that exists already; replaces nothing.
    template <class T>
    T* put(std::unique_ptr<T> object) {
        auto& entry = entries_[key<T>()];
        if (!entry.instance) entry.instance = hold<T>(std::move(object));
        return static_cast<T*>(entry.instance.get());
    }

    // The instance of T, made on first use from its factory; nullptr when T is not registered.
    template <class T>
    T* find() {
        auto it = entries_.find(key<T>());
        if (it == entries_.end()) return nullptr;
        Entry& entry = it->second;
        if (!entry.instance && entry.factory) {
            auto factory = entry.factory;  // the factory may register other types
            Holder made = factory();
            Entry& again = entries_[key<T>()];
            if (!again.instance) again.instance = std::move(made);
            return static_cast<T*>(again.instance.get());
        }
        return static_cast<T*>(entry.instance.get());
    }

    template <class T>
    bool isRegistered() const {
        return entries_.contains(key<T>());
    }

    // Drops the instance and the factory of T; false when T was not registered.
    template <class T>
    bool remove() {
        auto it = entries_.find(key<T>());
        if (it == entries_.end()) return false;
        Holder gone = std::move(it->second.instance);
        entries_.erase(it);
        return true;  // `gone` deletes (or schedules the deletion of) the instance here
    }

private:
    using Holder = std::shared_ptr<void>;
    struct Entry {
        std::function<Holder()> factory;
        Holder instance;
    };

    template <class T>
    static std::type_index key() {
        return std::type_index(typeid(T));
    }

    template <class T>
    static Holder hold(std::unique_ptr<T> object) {
        return Holder(object.release(), [](void* p) {
            T* typed = static_cast<T*>(p);
            if constexpr (std::is_base_of_v<QObject, T>) {
                typed->deleteLater();
            } else {
                delete typed;
            }
        });
    }

    DependencyRegistry() = default;
    std::unordered_map<std::type_index, Entry> entries_;
};
