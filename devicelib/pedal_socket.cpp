#include "devicelib/pedal_socket.h"

#include "wire/unix_socket.h"

#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace devicelib {
namespace {

std::string kindOf(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device file";
    return "something else";
}

// The per-user default path's folder is made by the pedal when it first starts, so its absence
// only means that no pedal has run yet; a folder named in the environment must exist.
bool usingDefaultPath() {
    const char* chosen = std::getenv("VELMORA_PEDAL_SOCKET");
    return !chosen || !*chosen;
}

// A pedal that took no connection or did not answer one: a suspended or hung pedal process.
std::string silent(const std::string& path) {
    return "the pedal on \"" + path + "\" does not answer";
}

// Why `path` could not be reached. Only stat() looks at what is there: nothing is opened, so not
// even a named pipe blocks the scan.
std::string describe(const std::string& path, const wire::ConnectError& error) {
    const std::string socket = "the pedal socket \"" + path + "\"";
    const std::string noPedal = "no pedal listens on \"" + path + "\" yet";
    if (error.tooLong) {
        if (path.empty()) return "the pedal socket path is empty";
        return socket + " is too long for a socket address (" + std::to_string(path.size()) +
               " bytes, at most " + std::to_string(sizeof(sockaddr_un::sun_path) - 1) + ")";
    }
    if (error.otherUser) return socket + " belongs to another user; it is not used";
    const std::string notAFolder =
        socket + " cannot be reached: a part of its folder is not a folder";
    struct stat st {};
    switch (error.code) {
        case ENOENT: {
            const std::string folder = wire::socketFolder(path);
            if (stat(folder.c_str(), &st) == 0) {
                if (S_ISDIR(st.st_mode)) return noPedal;
                return socket + " cannot be reached: its folder is " + kindOf(st.st_mode);
            }
            if (errno == ENOTDIR) return notAFolder;
            if (errno != ENOENT) return socket + " cannot be reached: " + std::strerror(errno);
            if (usingDefaultPath()) return noPedal;
            return socket + " cannot be reached: its folder \"" + folder + "\" does not exist";
        }
        case ENOTDIR:
            return notAFolder;
        case ECONNREFUSED:
            // A socket file left by a pedal that has stopped is the normal "no pedal" state.
            if (stat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode))
                return socket + " is " + kindOf(st.st_mode) + ", not a socket";
            return noPedal;
        case EAGAIN:
            return silent(path);
        case EACCES:
        case EPERM:
            return socket + " cannot be reached: no permission";
        default:
            return socket + " cannot be reached: " + std::strerror(error.code);
    }
}

// The lines printed since the pedal last answered. Never destroyed: a scan or a handshake on a
// thread of its own may report while the process ends.
struct Reported {
    std::mutex mutex;
    std::set<std::string> lines;
};

Reported& reported() {
    static Reported* r = new Reported;
    return *r;
}

void report(const std::string& line) {
    Reported& r = reported();
    std::lock_guard lock(r.mutex);
    if (r.lines.insert(line).second)
        std::fprintf(stderr, "velmora device library: %s\n", line.c_str());
}

}  // namespace

int connectToPedal(int* code) {
    const std::string path = wire::socketPath();
    wire::ConnectError error;
    const int fd = wire::connectSocket(path, &error);
    if (fd < 0) report(describe(path, error));
    if (code) *code = error.code;
    return fd;
}

void reportSilentPedal() {
    report(silent(wire::socketPath()));
}

void pedalAnswered() {
    Reported& r = reported();
    std::lock_guard lock(r.mutex);
    r.lines.clear();
}

}  // namespace devicelib
