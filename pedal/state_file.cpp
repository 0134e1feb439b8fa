#include "pedal/state_file.h"

#include <fcntl.h>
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
        if (access(path_.c_str(), F_OK) == 0) error = "cannot read the state file " + path_;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        error = "the state file " + path_ + " is not valid JSON";
        return std::nullopt;
    }
    return json;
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
    const bool ok = done == text.size() && fsync(fd) == 0;
    close(fd);
    if (!ok || rename(tmp.c_str(), path_.c_str()) != 0) {
        error = "cannot write the state file " + path_ + ": " + std::strerror(errno);
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace pedal
