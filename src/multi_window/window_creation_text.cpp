/*
 * Builds a settings window's start text as one compact JSON object; ordered_json keeps the members
 * in the order they are assigned below.
 */
#include "multi_window/window_creation_text.h"

namespace window_creation_text {

QString sizeText(QSize size) {
    return QStringLiteral("Size(%1, %2)")
        .arg(QString::number(size.width(), 'f', 1), QString::number(size.height(), 'f', 1));
}

QString build(const WindowInfo& info, const nlohmann::ordered_json& data) {
    nlohmann::ordered_json text = nlohmann::ordered_json::object();
    text["key"] = windowKeyText(info.key).toStdString();
    text["size"] = sizeText(info.windowSize).toStdString();
    text["title"] = info.title.toStdString();
    text["data"] = data;
    // With no indent given, dump() writes the object on a single line.
    return QString::fromStdString(text.dump());
}

}  // namespace window_creation_text
