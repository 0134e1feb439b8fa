// velmora-pedal: the virtual pedal.
//
//   velmora-pedal [--socket PATH] [--state FILE] [--catalogue FILE]
//   velmora-pedal control [--socket PATH] <name> [args]

#include "pedal/control_client.h"
#include "pedal/listen_socket.h"
#include "pedal/protocol/pedal_protocol.h"
#include "pedal/server.h"
#include "pedal/state_file.h"
#include "wire/unix_socket.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
    const char byte = 0;
    [[maybe_unused]] auto n = write(stopPipe[1], &byte, 1);
}

int fail(const std::string& message) {
    std::fprintf(stderr, "velmora-pedal: %s\n", message.c_str());
    return 1;
}

std::string besideExecutable(const std::string& relative) {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return relative;
    std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1) + relative;
}

int runControl(int argc, char** argv) {
    std::string socket = wire::socketPath();
    std::vector<std::string> words;
    for (int i = 2; i < argc; ++i) {
        if (words.empty() && std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc)
            socket = argv[++i];
        else
            words.emplace_back(argv[i]);
    }
    if (words.empty()) return fail("usage: velmora-pedal control [--socket PATH] <name> [args]");
    std::string message;
    const int status = pedal::sendControl(socket, words, message);
    if (status == 0) std::printf("%s\n", message.c_str());
    else fail(message);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "control") == 0) return runControl(argc, argv);

    std::string socket, statePath, catalogue = besideExecutable("assets/alg/alg_data.json");
    bool socketGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc || (arg != "--socket" && arg != "--state" && arg != "--catalogue"))
            return fail("usage: velmora-pedal [--socket PATH] [--state FILE] [--catalogue FILE]");
        const std::string value = argv[++i];
        if (arg == "--socket") {
            socket = value;
            socketGiven = true;
        } else if (arg == "--state") {
            statePath = value;
        } else {
            catalogue = value;
        }
    }
    if (!socketGiven) socket = wire::defaultSocketPath();

    pedal::Protocol protocol(catalogue);
    std::optional<pedal::StateFile> state;
    if (!statePath.empty()) {
        state.emplace(statePath);
        std::string error;
        if (const auto saved = state->load(error)) {
            if (!protocol.load(*saved))
                return fail("the state file " + statePath + " does not hold a pedal memory");
        } else if (!error.empty()) {
            return fail(error);
        }
    }

    // Only the default folder is ours to create; a folder named on the command line must exist.
    std::string error;
    const int listenFd = pedal::openListenSocket(socket, !socketGiven, error);
    if (listenFd < 0) return fail(error);

    if (pipe2(stopPipe, O_CLOEXEC) != 0) return fail("cannot make a pipe");
    // Each ends the serving loop, which writes the memory it has not written yet before it
    // returns: a closed terminal (SIGHUP) loses nothing either.
    struct sigaction sa{};
    sa.sa_handler = onStopSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::fprintf(stderr, "velmora-pedal: listening on %s\n", socket.c_str());
    pedal::Server server(protocol, std::move(state));
    // A pedal that could not keep its memory fails, having said why, whatever signal ended it.
    const bool memoryKept = server.run(listenFd, stopPipe[0]);
    close(listenFd);
    unlink(socket.c_str());
    return memoryKept ? 0 : 1;
}
