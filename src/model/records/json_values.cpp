/*
 * Converts between record values and JSON without throwing on bad input: getters give none when a
 * key is missing or a value is of the wrong kind, and non-finite reals travel as null.
 */
#include "model/records/json_values.h"

#include <cmath>
#include <limits>

namespace json_values {

Json real(double v) {
    // NaN and infinities have no JSON number form, so they become null.
    return std::isfinite(v) ? Json(v) : Json(nullptr);
}

Json realList(const std::vector<double>& values) {
    Json out = Json::array();
    for (double v : values) out.push_back(real(v));
    return out;
}

std::optional<int> toInt(const Json& v) {
    // Only integer JSON numbers pass; 2.0 is rejected, and a value beyond int's range, such as
    // 3000000000, gives none instead of wrapping.
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n);
}

std::optional<double> toReal(const Json& v) {
    // Null reads as NaN, so an infinity written through real comes back as NaN.
    if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
    if (!v.is_number()) return std::nullopt;
    return v.get<double>();
}

namespace {
const Json* member(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

template <class T, class Convert>
std::optional<std::vector<T>> listOf(const Json* v, Convert convert) {
    // A missing key, a non-array or any unconvertible element gives none; an empty array gives an
    // empty list.
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<T> out;
    out.reserve(v->size());
    for (const Json& e : *v) {
        auto x = convert(e);
        if (!x) return std::nullopt;
        out.push_back(*x);
    }
    return out;
}
}  // namespace

std::optional<int> intAt(const Json& map, const char* key) {
    const Json* v = member(map, key);
    return v ? toInt(*v) : std::nullopt;
}

std::optional<std::vector<int>> intListAt(const Json& map, const char* key) {
    return listOf<int>(member(map, key), toInt);
}

std::optional<std::vector<std::vector<int>>> intRowsAt(const Json& map, const char* key) {
    return listOf<std::vector<int>>(member(map, key),
                                    [](const Json& row) { return listOf<int>(&row, toInt); });
}

std::optional<std::vector<double>> realListAt(const Json& map, const char* key) {
    return listOf<double>(member(map, key), toReal);
}

std::optional<double> realAt(const Json& map, const char* key) {
    const Json* v = member(map, key);
    return v ? toReal(*v) : std::nullopt;
}

bool optionalIntAt(const Json& map, const char* key, std::optional<int>& out) {
    const Json* v = member(map, key);
    // A missing or null key is a valid absent value, but only inside an object.
    if (!v || v->is_null()) {
        out.reset();
        return map.is_object();
    }
    // A present value that is not an int resets out and fails.
    out = toInt(*v);
    return out.has_value();
}

Json optionalInt(const std::optional<int>& v) {
    return v ? Json(*v) : Json(nullptr);
}

std::optional<Json> parseObject(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // Exceptions are off, so a parse error gives a discarded value instead of throwing.
    Json j = Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

QString dump(const Json& value) {
    // Compact output with non-ASCII text kept as it is; invalid UTF-8 is replaced instead of
    // throwing.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace json_values
