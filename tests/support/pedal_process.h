#pragma once

// A virtual pedal for one test: build/velmora-pedal on a fresh temporary socket and state file,
// started by the constructor and killed by the destructor.
//
//   PedalProcess pedal;                       // running, socket ready
//   setenv("VELMORA_PEDAL_SOCKET", pedal.socketPath().c_str(), 1);  // or pedal.exportSocket()
//   pedal.control({"footswitch", "2"});       // a test control, true when the pedal did it
//   pedal.kill(); pedal.start();              // a crash and a restart on the same socket
//
// Plain POSIX, so gtest and Qt Test groups can both use it (link velmora_test_pedal).

#include <sys/types.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class PedalProcess {
public:
    struct Options {
        bool keepState = true;               // pass --state FILE
        std::vector<std::string> extraArgs;  // further arguments of velmora-pedal
        bool startNow = true;
    };

    PedalProcess();
    explicit PedalProcess(Options options);
    ~PedalProcess();
    PedalProcess(const PedalProcess&) = delete;
    PedalProcess& operator=(const PedalProcess&) = delete;

    // Starts the pedal (again) on the same socket and state file and waits until it listens.
    // False when it did not come up within five seconds; `log()` then says why.
    bool start();
    // SIGKILL, as if the pedal was pulled out mid-work; waits for the process to end.
    void kill();
    // SIGTERM: the pedal removes its socket and exits.
    void stop();
    bool running();

    // Runs `velmora-pedal control --socket PATH words...`. True on exit status 0; `output`
    // receives what the command printed.
    bool control(const std::vector<std::string>& words, std::string* output = nullptr) const;

    // Sets VELMORA_PEDAL_SOCKET for this process (and the programs it starts).
    void exportSocket() const;

    const std::string& socketPath() const { return socketPath_; }
    const std::string& statePath() const { return statePath_; }
    // The pedal's memory as its state file holds it. A running pedal is asked to write its
    // memory first, so this is its memory as it is now; a pedal that ended (or is suspended)
    // leaves what it last wrote, an empty object when it wrote nothing. The pedal replaces the
    // file whole, so a read never meets half of it.
    nlohmann::json memory() const;
    const std::string& folder() const { return folder_; }
    pid_t pid() const { return pid_; }
    // What the pedal wrote to its standard output and error so far.
    std::string log() const;

    // build/velmora-pedal.
    static std::string program();
    // Runs a program to its end; its exit status (-1 when it did not exit normally) and, in
    // `output`, what it printed on both streams.
    static int runProgram(std::vector<std::string> args, std::string& output);

private:
    Options options_;
    std::string folder_;
    std::string socketPath_;
    std::string statePath_;
    std::string logPath_;
    pid_t pid_ = -1;
};
