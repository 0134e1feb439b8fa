/*
 * Turns a settings window run's start arguments into its root window. The third argument is parsed
 * as a JSON object: its "key" picks the window kind, its "title" the caption, and its "data" the
 * record the window takes. When the record cannot be taken, the global settings and equaliser
 * kinds get a fresh default record.
 */
#include "multi_window/rv_multi_sub_window_manager.h"

#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "multi_window/rv_global_setting_window.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Returns an empty string for a missing or non-string member; for example, {"key": 5} gives "".
QString textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

std::unique_ptr<RvGlobalSettingWindow> RvMultiSubWindowManager::createWindowEntity(
    const QStringList& arguments, QString* error) {
    const auto fail = [error](const QString& reason) {
        if (error) *error = reason;
        return std::unique_ptr<RvGlobalSettingWindow>();
    };
    const QString creationText = arguments.value(2);
    Json object = Json::object();
    if (!creationText.isEmpty()) {
        // Parsing without exceptions marks bad text as discarded instead of throwing, so "{" fails
        // as discarded and "[1]" fails as a non-object.
        object = Json::parse(creationText.toStdString(), nullptr, false);
        if (object.is_discarded() || !object.is_object())
            return fail(QStringLiteral("the creation text is not a JSON object"));
    }
    const QString keyText = textAt(object, "key");
    const std::optional<WindowKey> key = enumFromString(keyText);
    if (!key) return fail(QStringLiteral("no settings window of the kind \"%1\"").arg(keyText));

    auto window = std::make_unique<RvGlobalSettingWindow>(*key, textAt(object, "title"));
    // The contains check comes first because operator[] on a missing member would insert a null
    // one; a missing "data" gives takeRecord a null value.
    const Json data = object.contains("data") ? object["data"] : Json();
    if (!window->takeRecord(data)) {
        // The main window always sends a record; without one the page shows the defaults
        // until the next "refreshUI".
        qDebug().noquote() << "the window's record could not be read: " + keyText;
        if (*key == WindowKey::globalSettings)
            window->globalData = std::make_shared<GlobalDataStruct>();
        if (*key == WindowKey::globalEQ)
            window->globalEQModel = std::make_shared<RvGlobalEQModel>();
    }
    return window;
}
