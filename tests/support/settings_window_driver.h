#pragma once

// The main window's side of a test with real settings-window processes: the registry starts
// `velmora-test-windows multi_window ...` runs (the editor with the windows' test queries,
// support/test_windows), and the tests read and drive them through those queries, each
// answered by a call back to the main window.

#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "multi_window/rv_multi_window_manager.h"
#include "platform/multi_window/multi_window_host.h"
#include "support/pedal_process.h"
#include "support/test_windows/test_windows_program.h"

#include <QDeadlineTimer>
#include <QList>
#include <QTest>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace settings_window_test {

using Json = nlohmann::ordered_json;

inline bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QTest::qWait(10);
    return done();
}

inline RvMultiWindowManager& registry() {
    return RvMultiWindowManager::instance();
}

// Whether the main window's side holds a device.
inline bool connected() {
    return RvDeviceManager::instance().getCurrentDevice() != nullptr;
}

class SettingsWindowDriver {
public:
    struct Call {
        int from;
        QString method;
        QString argument;
    };

    // Takes the main window's calls from the settings windows: each is kept, then handled as
    // the main window handles it.
    void install() {
        registry().host().setProgram(testWindowsProgram());
        registry().host().setHandler(
            [this](const QString& method, const std::optional<QString>& argument, int from) {
                calls.append({from, method, argument.value_or(QString())});
                registry()._handleMethodCallback(method, argument, from);
            });
    }

    // Plays a main window in English with the shipped catalogue and the device model, the
    // windows' calls taken, and a virtual pedal that the started
    // scan finds soon after (`connected`). Gives the pedal.
    std::unique_ptr<PedalProcess> startMainWindow() {
        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR
                                                      "/assets/alg/alg_data.json");
        installCatalogueLookup();
        installDeviceModel();
        auto pedal = std::make_unique<PedalProcess>();
        pedal->exportSocket();
        RvDeviceManager::instance().startScanTimer();
        install();
        return pedal;
    }

    int show(WindowKey key, std::optional<Json> data = std::nullopt) {
        int id = 0;
        registry().showWindow(key, std::move(data), [&id](int shown) { id = shown; });
        waitUntil([&] { return id != 0; });
        return id;
    }

    // Sends a test query and waits for its answer; none when the window did not answer.
    std::optional<QString> ask(int id, const QString& method, const std::optional<QString>& arg,
                               int ms = 10000) {
        const qsizetype before = calls.size();
        registry().host().invoke(id, method, arg);
        std::optional<QString> answer;
        waitUntil(
            [&] {
                for (qsizetype i = before; i < calls.size(); ++i)
                    if (calls[i].from == id && calls[i].method == method) {
                        answer = calls[i].argument;
                        return true;
                    }
                return false;
            },
            ms);
        return answer;
    }
    Json askJson(int id, const QString& method, const Json& arg = nullptr) {
        const auto answer =
            ask(id, method,
                arg.is_null() ? std::nullopt
                              : std::optional<QString>(QString::fromStdString(arg.dump())));
        return answer ? Json::parse(answer->toStdString(), nullptr, false) : Json();
    }
    Json state(int id) { return askJson(id, "test.state"); }
    // The arguments of every call `method` the window has received.
    QStringList received(int id, const char* method) {
        QStringList arguments;
        const Json answer = state(id);
        if (!answer.is_object()) return arguments;  // no answer, or not one the test can read
        for (const Json& call : answer["calls"])
            if (call["m"] == method)
                arguments << (call["a"].is_string() ? QString::fromStdString(call["a"])
                                                    : QString());
        return arguments;
    }
    bool waitForCall(int id, const char* method, int count = 1, int ms = 10000) {
        return waitUntil([&] { return received(id, method).size() >= count; }, ms);
    }

    // What the control of a row shows, from its switch plate, drop-down field or slider field;
    // none when the row is not shown.
    std::optional<QString> shown(int id, const QString& row) {
        for (const Json& w : askJson(id, "test.widgets")) {
            const QString path = QString::fromStdString(w["path"]);
            const bool inRow = path.startsWith(row + QLatin1Char('/')) ||
                               path.contains(QLatin1Char('/') + row + QLatin1Char('/'));
            for (const char* control : {"/switchPlate", "/downboxField", "/sliderValue"})
                if (inRow && path.endsWith(QLatin1String(control)))
                    return w["visible"].get<bool>()
                               ? std::optional<QString>(QString::fromStdString(w["text"]))
                               : std::nullopt;
        }
        return std::nullopt;
    }
    // The text of the named widget; none when it is not shown.
    std::optional<QString> text(int id, const QString& name) {
        for (const Json& w : askJson(id, "test.widgets")) {
            const QString path = QString::fromStdString(w["path"]);
            if ((path == name || path.endsWith(QLatin1Char('/') + name)) &&
                w["visible"].get<bool>())
                return QString::fromStdString(w["text"]);
        }
        return std::nullopt;
    }
    QList<QStringList> dialogs(int id) {
        QList<QStringList> open;
        for (const Json& dialog : askJson(id, "test.dialogs")) {
            QStringList texts;
            for (const Json& t : dialog) texts << QString::fromStdString(t);
            open << texts;
        }
        return open;
    }

    // A user's click; "ok" when it was delivered.
    QString click(int id, const QString& path, Json options = Json::object()) {
        options["path"] = path.toStdString();
        return ask(id, "test.click", QString::fromStdString(options.dump())).value_or("no answer");
    }
    QString chooseItem(int id, const QString& text) {
        return ask(id, "test.chooseItem",
                   QString::fromStdString(Json{{"text", text.toStdString()}}.dump()))
            .value_or("no answer");
    }
    // Opens a row's drop-down and picks the entry shown as `text`.
    QString choose(int id, const QString& row, const QString& text) {
        const QString opened = click(id, row + QStringLiteral("/downboxField"));
        return opened == QLatin1String("ok") ? chooseItem(id, text) : opened;
    }
    QString clickButton(int id, const QString& text) {
        return ask(id, "test.clickButton",
                   QString::fromStdString(Json{{"text", text.toStdString()}}.dump()))
            .value_or("no answer");
    }
    QString answerFileDialog(int id, const std::optional<QString>& path) {
        const Json request = path ? Json{{"path", path->toStdString()}} : Json::object();
        return ask(id, "test.fileDialog", QString::fromStdString(request.dump()))
            .value_or("no answer");
    }

    // Closes every window and waits until their processes ended, so that a test starts with
    // none still handing over what it sent.
    void closeAll() {
        registry().closeAllSubWindow();
        waitUntil([] { return registry().host().windowIds().isEmpty(); }, 15000);
    }

    QList<Call> calls;
};

}  // namespace settings_window_test
