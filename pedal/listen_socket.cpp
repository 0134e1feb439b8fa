#include "pedal/listen_socket.h"

#include "wire/unix_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pedal {
namespace {

// Connections that wait to be taken while the pedal is busy (a burst of `control` calls, each
// answered once the state file is written). A connect finding the queue full fails at once with
// EAGAIN, which the control client waits out for a few seconds.
constexpr int kWaitingConnections = 128;

bool checkFolder(const std::string& folder, bool create, std::string& error) {
    struct stat st{};
    if (stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT && create && mkdir(folder.c_str(), 0700) == 0) return true;
        error = "the socket folder " + folder + " does not exist";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "the socket folder " + folder + " is not a folder";
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "the socket folder " + folder + " is not writable";
        return false;
    }
    return true;
}

// Removes a socket file nobody listens on; refuses anything else.
bool clearOldSocket(const std::string& path, std::string& error) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return true;
    if (!S_ISSOCK(st.st_mode)) {
        error = path + " exists and is not a socket";
        return false;
    }
    if (const int fd = wire::connectSocket(path); fd >= 0) {
        close(fd);
        error = "another pedal already listens on " + path;
        return false;
    }
    if (unlink(path.c_str()) != 0) {
        error = "cannot remove the old socket " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

int openListenSocket(const std::string& path, bool createFolder, std::string& error) {
    if (!wire::socketPathFits(path)) {
        error = path.empty() ? std::string("the socket path is empty")
                             : "the socket path is too long (" + std::to_string(path.size()) +
                                   " bytes, at most " +
                                   std::to_string(sizeof(sockaddr_un::sun_path) - 1) + "): " + path;
        return -1;
    }
    if (!checkFolder(wire::socketFolder(path), createFolder, error) || !clearOldSocket(path, error))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::string("cannot make a socket: ") + std::strerror(errno);
        return -1;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // The socket file is created owner-only, so no other user can even reach it.
    const mode_t old = umask(0177);
    const int bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    const int bindErrno = errno;
    umask(old);
    if (bound != 0 || listen(fd, kWaitingConnections) != 0) {
        error = "cannot listen on " + path + ": " + std::strerror(bound != 0 ? bindErrno : errno);
        close(fd);
        return -1;
    }
    chmod(path.c_str(), 0600);
    return fd;
}

}  // namespace pedal
