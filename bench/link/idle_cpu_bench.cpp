// Idle cost of the editor at rest, in two states: connected to a virtual pedal with the load
// done and the main layout shown, and on the no-device page with no pedal to find. For each, over
// the same stretch of time: the CPU time of all the editor's threads as a share of one core, its
// wakeups a second (the context switches of all its threads, voluntary and not) and the CPU time
// per wakeup. Reports only. For scale it also measures a process that does nothing but wake as
// often as the connected editor: what a wake costs on this machine whatever the program does.
// A state that could not be measured (the editor did not connect, or its link to the pedal
// dropped during the stretch) has no figures, and the program ends with status 1.
//
//   link_idle_cpu_bench [seconds] [connected|no-device]     (default: 20 s, both states)
//
// The editor's debug console goes to this program's standard error.

#include "could_not_measure.h"
#include "support/pedal_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the scheduler counted for one thread so far.
struct Usage {
    double cpuNs = 0;
    long voluntary = 0;
    long involuntary = 0;
    Usage& operator+=(const Usage& o) {
        cpuNs += o.cpuNs;
        voluntary += o.voluntary;
        involuntary += o.involuntary;
        return *this;
    }
};

long statusField(const std::string& status, const std::string& name) {
    const auto at = status.find(name + ":");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + name.size() + 1);
}

// Run time in nanoseconds from schedstat; from utime + stime (clock ticks) where the kernel
// keeps no schedstat.
double cpuNs(const std::string& task) {
    std::istringstream schedstat(readFile(task + "/schedstat"));
    double ns = 0;
    if (schedstat >> ns) return ns;
    const std::string stat = readFile(task + "/stat");
    const auto close = stat.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stol(field);
    return double(ticks) * 1e9 / double(sysconf(_SC_CLK_TCK));
}

// The sum over the threads alive now.
Usage usage(pid_t pid) {
    Usage total;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return total;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + entry->d_name;
        const std::string status = readFile(task + "/status");
        total += Usage{cpuNs(task), statusField(status, "voluntary_ctxt_switches"),
                       statusField(status, "nonvoluntary_ctxt_switches")};
    }
    closedir(dir);
    return total;
}

// In a child just forked: it ends with this program, however this program ends (killed by a
// test's time-out, for example), instead of running on.
void endWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
}

pid_t startEditor(const std::string& log) {
    const std::string editor = std::string(VELMORA_BUILD_DIR) + "/velmora";
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        endWithParent(parent);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        dup2(fd, STDOUT_FILENO);
        execl(editor.c_str(), editor.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void stopEditor(pid_t pid, const std::string& log, const char* state) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::cerr << "---- debug console of velmora, " << state << "\n" << readFile(log);
}

struct Figures {
    double cpuShare;  // % of one core
    double wakesPerSecond;
    double voluntaryPerSecond;
    double usPerWake;
    double wall;  // s
};

// What the threads of `pid` cost over the next `seconds`.
Figures figuresOver(pid_t pid, int seconds) {
    const Usage before = usage(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Usage after = usage(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = (after.cpuNs - before.cpuNs) / 1e9;
    const long voluntary = after.voluntary - before.voluntary;
    const long wakes = voluntary + after.involuntary - before.involuntary;
    return {100.0 * cpu / wall, double(wakes) / wall, double(voluntary) / wall,
            wakes > 0 ? cpu * 1e6 / double(wakes) : 0.0, wall};
}

void print(const char* state, const Figures& f) {
    std::printf(
        "  %-26s CPU %.3f %% of a core, %.1f wakeups/s (%.1f voluntary), %.1f us per "
        "wake, over %.1f s\n",
        state, f.cpuShare, f.wakesPerSecond, f.voluntaryPerSecond, f.usPerWake, f.wall);
    std::fflush(stdout);
}

// Measures one state; its figures, or none (and a line saying why) when the editor did not get
// there.
std::optional<Figures> measure(const char* state, const std::string& folder, bool withPedal,
                               int seconds) {
    const std::string log = folder + "/editor-" + (withPedal ? "connected" : "no-device") + ".log";
    const pid_t pid = startEditor(log);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // Connected: the load has ended once the main layout is shown. No device: the page is up
    // well within the settling time.
    auto ready = [&] {
        return !withPedal ||
               readFile(log).find("status:ConnectionStatus.connected\n") != std::string::npos;
    };
    while (!ready()) {
        if (Clock::now() > deadline || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::printf("  %-26s the editor did not connect to the pedal\n", state);
            stopEditor(pid, log, state);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::seconds(withPedal ? 2 : 3));  // settle

    const Figures figures = figuresOver(pid, seconds);
    // A drop of the link since the editor connected puts a reconnection and a load into the
    // figures of an editor at rest.
    const std::string console = readFile(log);
    const bool dropped =
        withPedal &&
        console.find("ConnectionStatus.notConnected",
                     console.find("status:ConnectionStatus.connected\n")) != std::string::npos;
    stopEditor(pid, log, state);
    if (dropped) {
        const std::string what(state, std::strlen(state) - 1);  // less its colon
        bench::couldNotMeasure("link_idle_cpu_bench", what.c_str());
        return std::nullopt;
    }
    print(state, figures);
    return figures;
}

// The machine's own price of a wake, for scale: a process that does nothing but sleep in poll()
// and wake about as often as the editor did, measured the same way. No program that wakes that
// often can cost less on this machine.
void measureBareWakes(double perSecond, int seconds) {
    const int intervalMs = std::max(1, int(1000.0 / perSecond + 0.5));
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        endWithParent(parent);
        for (;;) poll(nullptr, 0, intervalMs);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Figures figures = figuresOver(pid, seconds);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    print("a process that only wakes:", figures);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string only = argc > 2 ? argv[2] : "";

    PedalProcess pedal;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The editor keeps its settings in the pedal's temporary folder, not the user's.
    setenv("XDG_CONFIG_HOME", pedal.folder().c_str(), 1);
    // And its one-editor lock there too, so a running editor does not end the measured one.
    setenv("XDG_RUNTIME_DIR", pedal.folder().c_str(), 1);

    std::printf("idle cost of velmora (all its threads):\n");
    bool measuredAll = true;  // the status says whether a state could not be measured
    if (only.empty() || only == "connected") {
        pedal.exportSocket();
        const auto connected = measure("connected and loaded:", pedal.folder(), true, seconds);
        if (connected) measureBareWakes(connected->wakesPerSecond, seconds);
        measuredAll = measuredAll && connected;
    }
    if (only.empty() || only == "no-device") {
        // A socket path where no pedal listens.
        setenv("VELMORA_PEDAL_SOCKET", (pedal.folder() + "/no-pedal.sock").c_str(), 1);
        measuredAll = measure("no-device page:", pedal.folder(), false, seconds) && measuredAll;
    }
    std::printf(
        "  goal: under 0.35 %% of a core connected (0.2 %% at best), 70 wakeups/s or "
        "fewer\n");
    return measuredAll ? 0 : 1;
}
