#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace pedal {

// The pedal's memory on disk. Writes go to a temporary file beside the target that is synced
// and then renamed over it, so a crash mid-write leaves the previous memory intact.
class StateFile {
public:
    explicit StateFile(std::string path) : path_(std::move(path)) {}

    // Nothing (and `error` empty) when the file does not exist yet; nothing with `error` set
    // when it exists but is not readable JSON.
    std::optional<nlohmann::json> load(std::string& error) const;
    bool save(const nlohmann::json& state, std::string& error) const;
    // Whether there is a file at the path, whatever it holds.
    bool exists() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Writes snapshots of the memory to a state file on a thread of its own: turning a megabyte
// of memory into text, writing and syncing it takes tens of milliseconds, which the pedal
// spends answering instead. One write at a time; a snapshot handed in while one is written
// waits, and a newer one replaces it, so only the latest memory reaches the disk.
class StateWriter {
public:
    // `report` receives the error of a failed write, once, on the writer's thread.
    StateWriter(StateFile file, std::function<void(const std::string&)> report);
    // Writes what still waits, then ends the thread.
    ~StateWriter();
    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;

    void write(nlohmann::json snapshot);
    // Returns once every snapshot handed in has been written or has failed.
    void flush();
    // Why the last write failed, when it did: the file does not hold the memory last handed in.
    std::optional<std::string> failure() const;
    // No file at the path: the pedal started without one, or it was removed since.
    bool fileMissing() const { return !file_.exists(); }
    const std::string& path() const { return file_.path(); }

private:
    void serve();

    StateFile file_;
    std::function<void(const std::string&)> report_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<nlohmann::json> waiting_;
    bool writing_ = false;
    std::optional<std::string> failure_;
    bool stopping_ = false;
    std::thread thread_;  // last, so that it starts once the rest is there
};

}  // namespace pedal
