#pragma once

// The whole main window in-process, connected to a virtual pedal and loaded, with private user
// settings (not a first run, so no tips picture covers the layout).

#include "app/app_settings.h"
#include "app/my_app.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "pages/main_window/rv_app_layout_page.h"
#include "startup/private_settings.h"
#include "support/pedal_process.h"

#include <QDeadlineTimer>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace top_bar_test {

inline bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QTest::qWait(10);
    return done();
}

// The entry of the menu or of one of its submenus whose text is `text`.
inline QAction* menuEntry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
        if (action->menu())
            if (QAction* inner = menuEntry(action->menu(), text)) return inner;
    }
    return nullptr;
}

class ConnectedApp {
public:
    // Starts the pedal and the main window and waits until the main layout is shown.
    bool start(const QString& locale = QStringLiteral("en_US")) {
        usePrivateSettings(settingsDir_.path());
        QSettings().setValue(QLatin1String(app_settings::firstInstallationKey), false);
        pedal_.exportSocket();
        app_ = std::make_unique<MyApp>(locale);
        app_->showWindow(QSize(1400, 740), false);
        return waitForLayout(20000);
    }

    bool waitForLayout(int ms = 20000) {
        return waitUntil(
            [this] {
                return app_->homePage().statusController().status() ==
                           ConnectionStatus::connected &&
                       layout() != nullptr;
            },
            ms);
    }

    RvAppLayoutPage* layout() const { return app_->window().findChild<RvAppLayoutPage*>(); }
    template <class T>
    T* find(const QString& name = QString()) const {
        RvAppLayoutPage* page = layout();
        return page ? page->findChild<T*>(name) : nullptr;
    }

    // The pedal's memory as its state file holds it.
    nlohmann::json pedalState() const { return pedal_.memory(); }
    int pedalGlobal(const char* key) const {
        const auto state = pedalState();
        const auto& globals = state.contains("globals") ? state["globals"] : nlohmann::json();
        return globals.contains(key) ? globals[key].get<int>() : -999;
    }
    // Waits until the pedal holds `value` for the global `key`.
    bool pedalHolds(const char* key, int value, int ms = 5000) const {
        return waitUntil([&] { return pedalGlobal(key) == value; }, ms);
    }

    MyApp& app() { return *app_; }
    PedalProcess& pedal() { return pedal_; }

private:
    QTemporaryDir settingsDir_;
    PedalProcess pedal_;
    std::unique_ptr<MyApp> app_;
};

}  // namespace top_bar_test
