#include "common/usb_tools/rv_message_manager.h"

#include <QByteArray>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Bytes = std::vector<std::int64_t>;

void appendInt(Bytes& out, std::int64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        if (i < 8) {
            out.push_back((value >> (8 * i)) & 0xFF);
        } else {
            out.push_back(value < 0 ? 0xFF : 0x00);
        }
    }
}

void appendFloat(Bytes& out, double value) {
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    appendInt(out, bits, 4);
}

// An integer item; reals lose their fraction. A non-finite real has no integer and gives 0.
std::int64_t truncated(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Item i of a list element as an integer or a real, whichever the list holds.
std::optional<std::int64_t> intItem(const RvMapDataEle::Value& value, std::size_t i) {
    if (auto* ints = std::get_if<std::vector<std::int64_t>>(&value))
        return i < ints->size() ? std::optional((*ints)[i]) : std::nullopt;
    if (auto* reals = std::get_if<std::vector<double>>(&value))
        return i < reals->size() ? std::optional(truncated((*reals)[i])) : std::nullopt;
    return std::nullopt;
}

std::optional<double> realItem(const RvMapDataEle::Value& value, std::size_t i) {
    if (auto* reals = std::get_if<std::vector<double>>(&value))
        return i < reals->size() ? std::optional((*reals)[i]) : std::nullopt;
    if (auto* ints = std::get_if<std::vector<std::int64_t>>(&value))
        return i < ints->size() ? std::optional(double((*ints)[i])) : std::nullopt;
    return std::nullopt;
}

bool isList(const RvMapDataEle::Value& value) {
    return std::holds_alternative<std::vector<std::int64_t>>(value) ||
           std::holds_alternative<std::vector<double>>(value);
}

// Items an array of `length` bytes takes. The bound is compared as a real number, so a length
// that is not a multiple of the item width takes one item more (5 bytes of int16 take 3).
std::size_t itemCount(int length, int width) {
    if (length <= 0) return 0;
    return static_cast<std::size_t>((length + width - 1) / width);
}

// An array kind. Items missing from a short list are sent as zeros, so the payload keeps the
// length its layout gives.
void appendArray(Bytes& out, const RvMapDataEle& e, int width, bool real) {
    if (!isList(e.value)) return;
    const std::size_t n = itemCount(e.length, width);
    for (std::size_t i = 0; i < n; ++i) {
        if (real) {
            appendFloat(out, realItem(e.value, i).value_or(0.0));
        } else {
            appendInt(out, intItem(e.value, i).value_or(0), width);
        }
    }
}

void appendElement(Bytes& out, const RvMapDataEle& e) {
    const QString& type = e.type;
    if (type == u"int") {
        if (auto* v = std::get_if<std::int64_t>(&e.value)) appendInt(out, *v, e.length);
    } else if (type == u"string") {
        auto* text = std::get_if<QString>(&e.value);
        if (!text || e.length <= 0) return;
        // Cut to the field, even inside a multi-byte character; the rest is zero fill.
        const QByteArray utf8 = text->toUtf8().left(e.length);
        for (char c : utf8) out.push_back(static_cast<unsigned char>(c));
        for (qsizetype i = utf8.size(); i < e.length; ++i) out.push_back(0);
    } else if (type == u"charArray") {
        if (!isList(e.value)) return;
        for (int i = 0; i < e.length; ++i) out.push_back(intItem(e.value, i).value_or(0));
    } else if (type == u"float") {
        if (auto* v = std::get_if<double>(&e.value)) {
            appendFloat(out, *v);
        } else if (auto* i = std::get_if<std::int64_t>(&e.value)) {
            appendFloat(out, double(*i));
        }
    } else if (type == u"int8Array") {
        appendArray(out, e, 1, false);
    } else if (type == u"int16Array") {
        appendArray(out, e, 2, false);
    } else if (type == u"intArray") {
        appendArray(out, e, 4, false);
    } else if (type == u"floatArray") {
        appendArray(out, e, 4, true);
    }
}

}  // namespace

RvMessageManager& RvMessageManager::instance() {
    static RvMessageManager manager;
    return manager;
}

std::vector<std::int64_t> RvMessageManager::makeDataList(const RvParamMap& params) const {
    Bytes out;
    for (const auto& [key, element] : params) appendElement(out, element);
    return out;
}

std::vector<std::int64_t> RvMessageManager::coverIntToList(std::int64_t value, int count) {
    Bytes out;
    appendInt(out, value, count);
    return out;
}

std::vector<std::int64_t> RvMessageManager::coverFloatTocharList(double value) {
    Bytes out;
    appendFloat(out, value);
    return out;
}
