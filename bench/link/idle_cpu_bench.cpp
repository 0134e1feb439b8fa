// Idle CPU of the editor connected to a virtual pedal: once `velmora` has connected, its
// user and system time over 10 s, as a share of one core. Reports only.

#include "support/pedal_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kSeconds = 10;

// utime + stime of a process, in clock ticks (fields 14 and 15 of /proc/<pid>/stat).
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

bool fileContains(const std::string& path, const std::string& text) {
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

}  // namespace

int main() {
    PedalProcess pedal;
    pedal.exportSocket();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string log = pedal.folder() + "/editor.log";
    const std::string editor = std::string(VELMORA_BUILD_DIR) + "/velmora";

    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        dup2(fd, STDOUT_FILENO);
        execl(editor.c_str(), editor.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Measure the ticks alone: wait until the load sequence has ended and the page settled.
    while (!fileContains(log, "ConnectionStatus.connected")) {
        if (std::chrono::steady_clock::now() > deadline || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::cout << "idle CPU: the editor did not connect to the pedal\n";
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long before = cpuTicks(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
    const long after = cpuTicks(pid);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    const double cpu = double(after - before) / double(sysconf(_SC_CLK_TCK));
    std::printf(
        "idle CPU of velmora connected to a pedal: %.3f s of CPU in %.1f s = %.2f %% of one core\n",
        cpu, wall, 100.0 * cpu / wall);
    return 0;
}
