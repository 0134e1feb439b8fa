/*
 * Reads and writes the pedal's memory as a JSON file, and writes it from a thread of its own.
 * StateFile::save writes a temporary file beside the target, syncs it and renames it over the
 * target. StateWriter keeps at most one waiting snapshot under a mutex. Its thread takes that
 * snapshot, saves it with the lock released, then records the outcome and wakes whoever waits in
 * flush.
 */
#include "pedal/state_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace pedal {

std::optional<nlohmann::json> StateFile::load(std::string& error) const {
    error.clear();
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        // A failed open is an error only when something is at the path, which tells a missing file
        // from an unreadable one.
        if (access(path_.c_str(), F_OK) == 0) error = "cannot read the state file " + path_;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions yields a discarded value on bad JSON instead of throwing.
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        error = "the state file " + path_ + " is not valid JSON";
        return std::nullopt;
    }
    return json;
}

bool StateFile::exists() const {
    return access(path_.c_str(), F_OK) == 0;
}

bool StateFile::save(const nlohmann::json& state, std::string& error) const {
    const std::string tmp = path_ + ".tmp";
    const std::string text = state.dump(1);
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write the state file " + tmp + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The data is synced before the rename, so the name never points at a file whose text is not
    // yet on disk.
    const bool ok = done == text.size() && fsync(fd) == 0;
    close(fd);
    if (!ok || rename(tmp.c_str(), path_.c_str()) != 0) {
        error = "cannot write the state file " + path_ + ": " + std::strerror(errno);
        // On any failure the target keeps its old content and the temporary file is removed.
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

StateWriter::StateWriter(StateFile file, std::function<void(const std::string&)> report)
    : file_(std::move(file)), report_(std::move(report)) {
    // The stop signals are the serving loop's business: the writer's thread takes none, so
    // that none breaks off one of its writes.
    sigset_t all, previous;
    sigfillset(&all);
    // The new thread inherits the fully blocked mask, and the caller's mask is restored right
    // after.
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread_ = std::thread(&StateWriter::serve, this);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

StateWriter::~StateWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // serve returns only once nothing waits, so a pending snapshot is still written before the
    // join.
    thread_.join();
}

void StateWriter::write(nlohmann::json snapshot) {
    {
        std::lock_guard lock(mutex_);
        if (waiting_)
            std::swap(*waiting_, snapshot);  // the older one goes after the lock
        else
            waiting_ = std::move(snapshot);
    }
    changed_.notify_all();
}

void StateWriter::flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

std::optional<std::string> StateWriter::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

void StateWriter::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_) return;  // stopping, with nothing left to write
        std::optional<nlohmann::json> snapshot;
        snapshot.swap(waiting_);
        writing_ = true;
        // Released while saving, so write() can queue a newer snapshot meanwhile.
        lock.unlock();
        std::string error;
        const bool ok = file_.save(*snapshot, error);
        if (!ok) report_(error);
        snapshot.reset();
        lock.lock();
        writing_ = false;
        // Only the latest write counts: a success clears an earlier failure.
        failure_ = ok ? std::nullopt : std::optional(std::move(error));
        changed_.notify_all();
    }
}

}  // namespace pedal
