#include "devicelib/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace devicelib {

int openRegularFile(const std::string& path) {
    // Without O_NONBLOCK the open of a pipe waits for a writer; the type is then checked on
    // what was opened, so nothing can be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::vector<std::uint8_t>> readRegularFile(const std::string& path,
                                                         std::size_t maxBytes) {
    const int fd = openRegularFile(path);
    if (fd < 0) return std::nullopt;
    // A file that reports more than the bound is refused unread; one that reports less (a
    // size of 0 is common outside ordinary files) is still read only up to the bound.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || std::uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(st.st_size) + 1);
    constexpr std::size_t kChunk = 64 * 1024;
    bool failed = false;
    while (bytes.size() <= maxBytes) {
        const std::size_t at = bytes.size();
        const std::size_t want = std::min(kChunk, maxBytes + 1 - at);
        bytes.resize(at + want);
        const ssize_t got = ::read(fd, bytes.data() + at, want);
        if (got < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        if (got <= 0) {
            bytes.resize(at);
            failed = got < 0;
            break;
        }
        bytes.resize(at + std::size_t(got));
    }
    ::close(fd);
    if (failed || bytes.empty() || bytes.size() > maxBytes) return std::nullopt;
    return bytes;
}

}  // namespace devicelib
