// `velmora-pedal control`, the command that tests and people use to act on a running virtual
// pedal: what it prints, its exit status, and that the pedal's memory (its state file) changed
// exactly when it said so. A call that finds the pedal busy waits its turn; one that finds no
// pedal says so at once.

#include "support/pedal_process.h"
#include "wire/unix_socket.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace {

using nlohmann::json;

int run(const PedalProcess& pedal, std::vector<std::string> words, std::string& output) {
    std::vector<std::string> args{PedalProcess::program(), "control", "--socket",
                                  pedal.socketPath()};
    args.insert(args.end(), words.begin(), words.end());
    return PedalProcess::runProgram(std::move(args), output);
}

// The switch state of the module at chain position 0 of the preset being edited.
int firstModuleState(const json& state) {
    const auto& edit = state["edit"];
    return edit["slots"][edit["sequence"][0].get<int>()]["state"].get<int>();
}

}  // namespace

TEST(PedalControlCommand, SaysWhatItDidAndFailsLoudly) {
    PedalProcess pedal;
    std::string output;
    // Something to act on: a preset with a module at chain position 0.
    ASSERT_EQ(run(pedal, {"footswitch", "3"}, output), 0) << output;
    ASSERT_GE(pedal.memory()["edit"]["sequence"][0].get<int>(), 0);

    struct Case {
        std::vector<std::string> words;
        int status;
        std::string output;
        std::function<bool(const json&)> memory;  // holds afterwards; null: memory unchanged
    } cases[] = {
        {{"footswitch", "5"},
         0,
         "preset 5 selected\n",
         [](const json& s) { return s["current"] == 5; }},
        {{"overload", "2"},
         0,
         "overload 2 reported\n",
         [](const json& s) { return s["overload"] == 2; }},
        {{"overload", "2"}, 0, "overload already 2, nothing pushed\n", nullptr},
        {{"state"}, 0, "memory written to " + pedal.statePath() + "\n", nullptr},
        {{"module-switch", "0", "0"},
         0,
         "module at chain position 0 switched off\n",
         [](const json& s) { return firstModuleState(s) == 0 && s["modified"] == true; }},
        {{"module-switch", "0", "1"},
         0,
         "module at chain position 0 switched on\n",
         [](const json& s) { return firstModuleState(s) == 1; }},
        {{"factory-reset"},
         0,
         "memory reset to the factory set, preset 0 current\n",
         [](const json& s) {
             return s["current"] == 0 && s["overload"] == 0 && s["modified"] == false;
         }},
        {{"footswitch", "240"},
         1,
         "velmora-pedal: footswitch: expected a preset index 0..239\n",
         nullptr},
        {{"module-switch", "0", "2"},
         1,
         "velmora-pedal: module-switch: expected a chain position with a module and 0 or 1\n",
         nullptr},
        {{"factory-reset", "now"},
         1,
         "velmora-pedal: factory-reset: expected no arguments\n",
         nullptr},
        {{"no-such-control"}, 1, "velmora-pedal: unknown control: no-such-control\n", nullptr},
        {{},
         1,
         "velmora-pedal: usage: velmora-pedal control [--socket PATH] <name> [args]\n",
         nullptr},
    };
    for (const auto& c : cases) {
        const std::string shown = c.words.empty() ? std::string("(nothing)") : c.words.front();
        SCOPED_TRACE(shown);
        const json before = pedal.memory();
        EXPECT_EQ(run(pedal, c.words, output), c.status);
        EXPECT_EQ(output, c.output);
        const json after = pedal.memory();
        if (c.memory)
            EXPECT_TRUE(c.memory(after)) << after.dump();
        else
            EXPECT_EQ(after, before);
    }

    // No pedal: the path it tried and why.
    pedal.stop();
    EXPECT_EQ(run(pedal, {"footswitch", "1"}, output), 1);
    EXPECT_EQ(output, "velmora-pedal: no pedal answers on " + pedal.socketPath() +
                          ": No such file or directory\n");
}

// Each answer of a pedal that keeps a state file waits for the file; a hundred calls started at
// once (each process waits at a gate until the last one is made) wait their turn, and every one
// is answered.
TEST(PedalControlCommand, AHundredCallsAtOnceAreAllAnswered) {
    PedalProcess pedal;
    constexpr int kCalls = 100;
    int gate[2];
    ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
    std::vector<pid_t> calls;
    for (int i = 0; i < kCalls; ++i) {
        std::vector<std::string> args{
            PedalProcess::program(), "control", "--socket", pedal.socketPath(), "knobs", "0", "0",
            std::to_string(i % 10)};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string outputPath = pedal.folder() + "/call-" + std::to_string(i);
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(out, 0);
        const pid_t call = fork();
        if (call == 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            close(gate[1]);  // the gate opens when the test closes the last writing end
            char byte;
            while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out);
        ASSERT_GT(call, 0);
        calls.push_back(call);
    }
    close(gate[0]);
    close(gate[1]);  // every call goes now
    for (int i = 0; i < kCalls; ++i) {
        int status = 0;
        ASSERT_EQ(waitpid(calls[i], &status, 0), calls[i]);
        std::ifstream in(pedal.folder() + "/call-" + std::to_string(i));
        const std::string output{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && output == "1 knob(s) turned\n")
            << "call " << i << ": " << output;
    }
}

// A pedal whose queue of waiting connections is full (here suspended, with connections made until
// a connect finds the queue full) is waited for, a few seconds at most, then said to be busy. A
// socket nobody listens on, or none at all, is said at once.
TEST(PedalControlCommand, WaitsForABusyPedalAndSaysAtOnceThatNoneListens) {
    using Clock = std::chrono::steady_clock;
    PedalProcess pedal;
    const std::string socket = pedal.socketPath();
    std::vector<int> queued;  // connections the pedal has not taken
    const auto release = [&] {
        for (const int fd : queued) close(fd);
        queued.clear();
    };
    const auto suspendWithItsQueueFull = [&] {
        release();
        // Stopped as Ctrl+Z stops it; the pedal is this process's child, so waitpid tells when.
        ::kill(pedal.pid(), SIGSTOP);
        int stopped = 0;
        ASSERT_EQ(waitpid(pedal.pid(), &stopped, WUNTRACED), pedal.pid());
        ASSERT_TRUE(WIFSTOPPED(stopped));
        for (;;) {
            wire::ConnectError why;
            const int fd = wire::connectSocket(socket, &why);
            if (fd < 0) {
                ASSERT_EQ(why.code, EAGAIN);
                return;
            }
            queued.push_back(fd);
        }
    };
    struct Case {
        const char* what;
        std::function<void()> before;  // the pedal as the call meets it
        std::function<void()> during;  // done half a second after the call began, when given
        int status;
        std::string output;
        bool atOnce;  // said well before the 5 s a busy pedal is waited for
    } cases[] = {
        {"suspended with its queue full, then resumed", suspendWithItsQueueFull,
         [&] { ::kill(pedal.pid(), SIGCONT); }, 0, "1 knob(s) turned\n", false},
        {"suspended with its queue full", suspendWithItsQueueFull, nullptr, 1,
         "velmora-pedal: the pedal on " + socket +
             " is busy: it took no connection for 5 seconds\n",
         false},
        {"killed, its socket left behind",
         [&] {
             pedal.kill();
             release();
         },
         nullptr, 1, "velmora-pedal: no pedal answers on " + socket + ": Connection refused\n",
         true},
        {"stopped",
         [&] {
             ASSERT_TRUE(pedal.start()) << pedal.log();
             pedal.stop();
         },
         nullptr, 1,
         "velmora-pedal: no pedal answers on " + socket + ": No such file or directory\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.before());
        int status = -1;
        std::string output;
        const auto start = Clock::now();
        std::thread call([&] { status = run(pedal, {"knobs", "0", "0", "5"}, output); });
        if (c.during) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            c.during();
        }
        call.join();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(output, c.output);
        if (c.atOnce) {
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        }
    }
}
