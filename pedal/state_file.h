#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace pedal {

// The pedal's memory on disk. Writes go to a temporary file beside the target that is then
// renamed over it, so a crash mid-write leaves the previous memory intact.
class StateFile {
public:
    explicit StateFile(std::string path) : path_(std::move(path)) {}

    // Nothing (and `error` empty) when the file does not exist yet; nothing with `error` set
    // when it exists but is not readable JSON.
    std::optional<nlohmann::json> load(std::string& error) const;
    bool save(const nlohmann::json& state, std::string& error) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace pedal
