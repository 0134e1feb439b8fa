#pragma once

#include "platform/dependency_registry.h"

#include <functional>
#include <memory>

// The main window's four page controllers live in the dependency registry from the moment a
// pedal starts connecting until the last pedal goes away. Their pages sit above this layer, so
// each page adds its controller type here at start-up, in its fixed place of the order below;
// registration and removal both follow that order.
enum class PageControllerSlot { effect, presetListSource, listSelected, algorithm };

namespace page_controllers_detail {
void add(PageControllerSlot slot, std::function<void()> registerLazy, std::function<void()> remove);
}

// Makes T one of the page controllers; `factory` makes a new controller with its initial
// values at its first lookup after each `registerPageControllers`.
template <class T>
void addPageControllerType(PageControllerSlot slot, std::function<std::unique_ptr<T>()> factory) {
    page_controllers_detail::add(
        slot, [factory] { DependencyRegistry::instance().lazyPut<T>(factory); },
        [] { DependencyRegistry::instance().remove<T>(); });
}

// Registers the page controllers for creation on their first lookup. Called when a pedal
// starts connecting.
void registerPageControllers();

// Forgets the device model (preset control, global record, global equaliser; each next
// access makes a fresh one) and removes the page controllers; the effect catalogue stays.
// Called when the last device has gone.
void cleanCache();
