#pragma once

#include "multi_window/window_info.h"

#include <QSize>
#include <QString>
#include <nlohmann/json.hpp>

// The text a settings window is started with: a JSON object, written without spaces, whose
// members are "key" (the kind's text form), "size", "title" (English) and "data" (the page's
// record), in this order.
namespace window_creation_text {

// "Size(700.0, 664.0)".
QString sizeText(QSize size);

QString build(const WindowInfo& info, const nlohmann::ordered_json& data);

}  // namespace window_creation_text
