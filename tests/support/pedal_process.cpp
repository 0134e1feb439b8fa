#include "support/pedal_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

bool listening(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// True while the process is stopped (SIGSTOP, as Ctrl+Z in a terminal does): it answers nothing.
bool suspended(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
}

std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

PedalProcess::PedalProcess() : PedalProcess(Options{}) {}

PedalProcess::PedalProcess(Options options) : options_(std::move(options)) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-pedal-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    socketPath_ = folder_ + "/pedal.sock";
    statePath_ = folder_ + "/pedal.json";
    logPath_ = folder_ + "/pedal.log";
    if (options_.startNow && !start())
        throw std::runtime_error("the virtual pedal did not start: " + log());
}

PedalProcess::~PedalProcess() {
    kill();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string PedalProcess::program() {
    if (const char* dir = std::getenv("VELMORA_BUILD_DIR"); dir && *dir)
        return std::string(dir) + "/velmora-pedal";
    return std::string(VELMORA_BUILD_DIR) + "/velmora-pedal";
}

bool PedalProcess::start() {
    kill();
    std::vector<std::string> args{program(), "--socket", socketPath_};
    if (options_.keepState) args.insert(args.end(), {"--state", statePath_});
    args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());
    const int logFd = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    auto argv = argvOf(args);  // made before fork: the child only execs
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The pedal ends with the test even when the test crashes or is killed, and holds no
        // copy of the test's output: a test runner reads that output to its end, and would
        // wait for a pedal left behind until its time-out.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        if (logFd >= 0) {
            dup2(logFd, STDOUT_FILENO);
            dup2(logFd, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (logFd >= 0) close(logFd);
    if (pid_ < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!running()) return false;
        if (listening(socketPath_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool PedalProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void PedalProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void PedalProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool PedalProcess::control(const std::vector<std::string>& words, std::string* output) const {
    std::vector<std::string> args{program(), "control", "--socket", socketPath_};
    args.insert(args.end(), words.begin(), words.end());
    std::string text;
    const int status = runProgram(std::move(args), text);
    if (output) *output = text;
    return status == 0;
}

int PedalProcess::runProgram(std::vector<std::string> args, std::string& output) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    auto argv = argvOf(args);  // made before fork: the child only execs
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    output.clear();
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
    close(out[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PedalProcess::exportSocket() const { setenv("VELMORA_PEDAL_SOCKET", socketPath_.c_str(), 1); }

nlohmann::json PedalProcess::memory() const {
    // A running pedal writes its memory a little after a change; it is asked to write what it
    // holds first, so that the file read is the memory as it is now. A suspended one cannot be.
    if (pid_ > 0 && options_.keepState && !suspended(pid_)) control({"state"});
    std::ifstream in(statePath_);
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    return state.is_object() ? state : nlohmann::json::object();
}

std::string PedalProcess::log() const {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
