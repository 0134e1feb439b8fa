#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// Reading and writing the values of the records' JSON forms. Readers give no value when the
// key is missing or its value is of another kind, so a malformed form is refused whole.
namespace json_values {

using Json = nlohmann::ordered_json;

// A real with a decimal point; a non-finite real as null.
Json real(double v);
Json realList(const std::vector<double>& values);

std::optional<int> toInt(const Json& v);
// Any number; null reads back as NaN (how a non-finite real was written).
std::optional<double> toReal(const Json& v);

std::optional<int> intAt(const Json& map, const char* key);
std::optional<std::vector<int>> intListAt(const Json& map, const char* key);
std::optional<std::vector<std::vector<int>>> intRowsAt(const Json& map, const char* key);
std::optional<std::vector<double>> realListAt(const Json& map, const char* key);
std::optional<double> realAt(const Json& map, const char* key);
// A key that may be missing or null (none); false when present with another kind.
bool optionalIntAt(const Json& map, const char* key, std::optional<int>& out);
Json optionalInt(const std::optional<int>& v);

// The object in a JSON text; none when the text is not JSON or not an object.
std::optional<Json> parseObject(const QString& text);
QString dump(const Json& value);

}  // namespace json_values
