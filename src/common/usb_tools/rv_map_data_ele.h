#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

// One element of a request's parameter map: how many bytes it takes on the wire, the name of
// its encoding ("int", "string", "charArray", "float", "int8Array", "int16Array", "intArray",
// "floatArray") and its value.
struct RvMapDataEle {
    using Value = std::variant<std::monostate, std::int64_t, double, QString,
                               std::vector<std::int64_t>, std::vector<double>>;

    int length = 0;
    QString type;
    Value value;

    // Convenience makers for the usual elements.
    static RvMapDataEle integer(std::int64_t v, int bytes = 4) { return {bytes, "int", v}; }
    static RvMapDataEle real(double v) { return {4, "float", v}; }
    static RvMapDataEle text(const QString& v, int bytes) { return {bytes, "string", v}; }
    static RvMapDataEle chars(std::vector<std::int64_t> v, int bytes) {
        return {bytes, "charArray", std::move(v)};
    }

    // "length: 4 --- type: int --- value: 7", for debug output.
    QString toString() const;
};

// A parameter map: text keys to elements, in insertion order, which is the order on the wire.
// Setting a key that is already present replaces its element in place.
class RvParamMap {
public:
    RvParamMap() = default;
    RvParamMap(std::initializer_list<std::pair<QString, RvMapDataEle>> items) {
        for (const auto& [k, v] : items) set(k, v);
    }

    void set(const QString& key, RvMapDataEle element) {
        for (auto& [k, v] : items_) {
            if (k == key) {
                v = std::move(element);
                return;
            }
        }
        items_.emplace_back(key, std::move(element));
    }
    const RvMapDataEle* find(const QString& key) const {
        for (const auto& [k, v] : items_)
            if (k == key) return &v;
        return nullptr;
    }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const RvParamMap&) const = default;

private:
    std::vector<std::pair<QString, RvMapDataEle>> items_;
};

inline bool operator==(const RvMapDataEle& a, const RvMapDataEle& b) {
    return a.length == b.length && a.type == b.type && a.value == b.value;
}
