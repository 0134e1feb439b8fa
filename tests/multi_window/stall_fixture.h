#pragma once

// What the tests of settings windows beside a stalled pedal share: the window processes that run,
// and the controls they change, one of each kind of window that sends to the pedal: how the user
// changes it, what it shows, and where the pedal keeps its value.

#include "common/style/rv_functions.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_multi_window_manager.h"
#include "multi_window/window_info.h"
#include "pages/main_window/app_bar/rv_menu_button.h"
#include "pages/main_window/preset_settings/preset_settings_widget.h"
#include "support/settings_window_driver.h"
#include "top_bar/connected_app.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QString>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <csignal>
#include <functional>
#include <optional>

namespace stall_fixture {

using Json = nlohmann::ordered_json;

// The head of the pedal's journal line of the first read of a load (the preset list).
constexpr const char* kLoadLine = "17 10000001 00000a01";
// Before a stall the link has been quiet this long: the last thing heard from the pedal is the
// window's own load, the keep-alive question not yet due.
constexpr int kQuietBeforeMs = 900;

// The settings window processes of this test that run (started, not ended).
inline int runningWindowProcesses() {
    int running = 0;
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task) + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& pid : children.readAll().split(' ')) {
            if (pid.trimmed().isEmpty()) continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.trimmed())));
            QFile command(
                QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(pid.trimmed())));
            if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly)) continue;
            const QByteArray state = stat.readAll();
            const qsizetype close = state.lastIndexOf(')');
            const bool ended = close < 0 || state.mid(close + 2, 1) == "Z";
            if (!ended && command.readAll().contains("velmora-test-windows")) ++running;
        }
    }
    return running;
}

inline int field(const Json& memory, const char* part, const char* key, int index = -1) {
    if (!memory.contains(part) || !memory[part].contains(key)) return -999;
    const Json& value = memory[part][key];
    if (index >= 0)
        return value.is_array() && int(value.size()) > index ? value[index].get<int>() : -999;
    return value.is_number_integer() ? value.get<int>() : -999;
}

inline QString onOff(int value) {
    return value ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// A text the window shows: the named widget's, from the answer of "test.widgets".
inline std::optional<QString> widgetText(const Json& widgets, const QString& path) {
    for (const Json& w : widgets) {
        const QString at = QString::fromStdString(w["path"]);
        if ((at == path || at.endsWith(QLatin1Char('/') + path)) && w["visible"].get<bool>())
            return QString::fromStdString(w["text"]);
    }
    return std::nullopt;
}

// One control of a settings window, changed as the user changes it, and where the pedal keeps
// its value.
struct Control {
    WindowKey key;
    QString method;                          // the query that makes the user's change
    std::function<Json(int before)> action;  // its argument, given the pedal's value
    std::function<int(int before)> changedTo;
    QString shownMethod;  // the query that reads what the control shows
    std::function<std::optional<QString>(const Json& answer)> shown;
    std::function<QString(int value)> shownFor;
    std::function<int(const Json& memory)> stored;
    std::function<int()> loaded;  // the value in the main window's record, as it loaded it
    const char* write;            // the head of the pedal's journal line of the change
};

// The entry chosen for footswitch A's tap: LOOPER (5), or DRUM ON/OFF (6) when it holds LOOPER
// already.
inline int footswitchChoice(int before) {
    return before == 5 ? 7 : 6;
}

inline const Control& control(int which) {
    static const Control controls[] = {
        {WindowKey::globalSettings, "test.click",
         [](int) {
             return Json{{"path", "No CAB Mode(L)/switchPlate"}};
         },
         [](int before) { return 1 - before; }, "test.widgets",
         [](const Json& w) { return widgetText(w, "No CAB Mode(L)/switchPlate"); }, onOff,
         [](const Json& m) { return field(m, "globals", "noCabModel0"); },
         [] { return GlobalDataStruct::sharedInstance()->globalDataIO.noCabModel.at(0); },
         "18 11000001"},
        {WindowKey::globalEQ, "test.click",
         [](int) {
             return Json{{"path", "switchPlate"}};
         },
         [](int before) { return 1 - before; }, "test.widgets",
         [](const Json& w) { return widgetText(w, "switchPlate"); }, onOff,
         [](const Json& m) { return field(m, "equaliser", "on"); },
         [] { return RvGlobalEQModel::sharedInstance()->globalEQSwitch; }, "18 16000001"},
        {WindowKey::patchSettings, "test.preset.do",
         [](int before) {
             return Json{{"choose", "FootswitchContent/tap0"}, {"index", footswitchChoice(before)}};
         },
         [](int before) { return footswitchChoice(before) == 6 ? 5 : 6; }, "test.preset.shown",
         [](const Json& s) {
             return s.contains("fs") ? std::optional(QString::fromStdString(
                                           s["fs"]["tap"][0]["text"].get<std::string>()))
                                     : std::nullopt;
         },
         [](int value) { return getFsFuncNameWithValue(value); },
         [](const Json& m) { return field(m, "edit", "fsTap", 0); },
         [] { return RvModelPresetControl::sharedInstance().currentPreset->fs.stompFSClick.at(0); },
         "18 10000001"},
    };
    return controls[which];
}

inline void addControlRows() {
    QTest::addColumn<int>("which");
    QTest::newRow("Global Settings, No CAB Mode(L)") << 0;
    QTest::newRow("Global EQ, its switch") << 1;
    QTest::newRow("Preset Settings, footswitch A's tap") << 2;
}

// The whole main window connected to the virtual pedal, its settings windows driven by their
// test queries, and the pedal process held back with SIGSTOP and let go with SIGCONT.
class StallWindowTest : public QObject {
protected:
    top_bar_test::ConnectedApp app_;
    settings_window_test::SettingsWindowDriver driver_;
    bool stopped_ = false;
    QElapsedTimer stoppedFor_;

    bool stopPedal() {
        stopped_ = ::kill(app_.pedal().pid(), SIGSTOP) == 0;
        stoppedFor_.start();
        return stopped_;
    }
    void letPedalGo() {
        if (stopped_) ::kill(app_.pedal().pid(), SIGCONT);
        stopped_ = false;
    }
    bool mainConnected() {
        return app_.app().homePage().statusController().status() == ConnectionStatus::connected;
    }

    // Asks for the window of a kind as the user does: its entry in the top menu, or the preset
    // bar's button.
    bool ask(WindowKey key) {
        if (key == WindowKey::patchSettings) {
            QTest::mouseClick(app_.find<RvPresetSettingWidget>()->presetSettingsButton(),
                              Qt::LeftButton);
            return true;
        }
        const char* text = key == WindowKey::globalEQ      ? "Global EQ"
                           : key == WindowKey::globalFW    ? "Firmware Update"
                           : key == WindowKey::globalAbout ? "About"
                                                           : "Global Settings";
        QAction* entry = top_bar_test::menuEntry(app_.find<RvMenuButton>()->menu(), text);
        if (entry) entry->trigger();
        return entry != nullptr;
    }
    static int openWindowOf(WindowKey key) {
        RvMultiWindowManager& registry = RvMultiWindowManager::instance();
        for (const WindowInfo& info : registry.windowInfoMap())
            if (info.key == key && registry.getAllSubWindowsIds().contains(info.windowId))
                return info.windowId;
        return -1;
    }
    // Opens the window as the user does and waits until it holds the device; the Preset
    // Settings window shows its Footswitch tab.
    int openWindow(WindowKey key) {
        if (!ask(key)) return -1;
        int id = -1;
        if (!top_bar_test::waitUntil([&] { return (id = openWindowOf(key)) > 0; }, 15000))
            return -1;
        if (!driver_.waitForCall(id, "sendDeviceObject")) return -1;
        if (key == WindowKey::patchSettings &&
            driver_.ask(id, "test.preset.do", R"({"tab":5})") != QString("ok"))
            return -1;
        return id;
    }

    // Sends a query without waiting for its answer.
    static void post(int id, const QString& method, const Json& argument = nullptr) {
        RvMultiWindowManager::instance().host().invoke(
            id, method,
            argument.is_null() ? std::nullopt
                               : std::optional<QString>(QString::fromStdString(argument.dump())));
    }
    // What the pedal was sent since the last call, one message a line.
    QStringList received() {
        std::string out;
        if (!app_.pedal().control({"received"}, &out)) return {QStringLiteral("control failed")};
        QStringList lines = QString::fromStdString(out).split('\n', Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("nothing received"));
        return lines;
    }
    static int linesStarting(const QStringList& lines, const char* head) {
        return int(std::count_if(lines.begin(), lines.end(), [head](const QString& line) {
            return line.startsWith(QLatin1String(head));
        }));
    }
};

}  // namespace stall_fixture
