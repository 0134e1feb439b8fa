#pragma once

// For the benchmarks that read settings windows through their test queries: a query to a window
// process and its answer. A window closes with the link to the pedal, and a window that closed
// answers nothing, so an answer may be missing or of another shape than asked; the benchmarks
// read every answer through these, which never throw, and say that they could not measure
// instead of crashing.

#include "bench_support.h"
#include "link_watch.h"
#include "multi_window/rv_multi_window_manager.h"
#include "platform/multi_window/multi_window_host.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>

namespace bench {

using Json = nlohmann::ordered_json;

// The value at `pointer` ("/record/fs/stompFSHold/3") in an answer, or null where it holds none.
inline const Json& valueAt(const Json& answer, const char* pointer) {
    static const Json none;
    const Json::json_pointer at(pointer);
    return answer.contains(at) ? answer[at] : none;
}

// The number at `pointer` in an answer; none where it holds no number.
inline std::optional<double> numberAt(const Json& answer, const char* pointer) {
    const Json& value = valueAt(answer, pointer);
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
}

class WindowQueries {
public:
    // Takes the calls of the windows that `registry` opens; stops waiting once `link` dropped.
    WindowQueries(RvMultiWindowManager& registry, const LinkWatch& link)
        : registry_(registry), link_(link) {
        registry.host().setHandler(
            [this](const QString& method, const std::optional<QString>& argument, int) {
                answers_[method] = argument.value_or(QString());
            });
    }

    // The text that window `id` answered to `method`; none when it did not answer within the
    // wait, the window is closed or the link to the pedal dropped meanwhile.
    std::optional<QString> call(int id, const QString& method,
                                const std::optional<QString>& argument = std::nullopt) {
        answers_.erase(method);
        if (link_.dropped() || !registry_.host().invoke(id, method, argument)) return std::nullopt;
        waitUntil([&] { return answers_.count(method) > 0 || link_.dropped() || !open(id); }, 5000);
        const auto it = answers_.find(method);
        if (it == answers_.end() || link_.dropped()) return std::nullopt;
        return it->second;
    }

    // The answer of `method` as a JSON object; none when there is none or it is no object.
    std::optional<Json> ask(int id, const QString& method,
                            const std::optional<QString>& argument = std::nullopt) {
        const std::optional<QString> text = call(id, method, argument);
        if (!text) return std::nullopt;
        Json answer = Json::parse(text->toStdString(), nullptr, false);
        if (!answer.is_object()) return std::nullopt;
        return answer;
    }

    // Waits until window `id` holds the device handle (the registry sends it a second after the
    // window's creation); false when it does not within `ms`, or stops answering.
    bool waitForHandle(int id, int ms = 15000) {
        bool holds = false, answers = true;
        waitUntil(
            [&] {
                const std::optional<Json> state = ask(id, QStringLiteral("test.state"));
                const Json& device = state ? valueAt(*state, "/device") : Json();
                answers = state.has_value();
                holds = device.is_string() && device != "";
                return holds || !answers;
            },
            ms);
        return holds;
    }

    bool open(int id) const { return registry_.getAllSubWindowsIds().contains(id); }

private:
    RvMultiWindowManager& registry_;
    const LinkWatch& link_;
    std::map<QString, QString> answers_;
};

}  // namespace bench
