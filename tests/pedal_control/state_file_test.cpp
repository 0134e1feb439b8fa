// The virtual pedal's state file as a session meets it: a burst of knob changes is answered
// without waiting for the file, the file is whole whatever ends the pedal, and it holds the last
// change when the pedal is stopped by a signal. A pedal started before its file exists writes
// its memory there when asked and when it ends, changed or not. A pedal that could not write its
// memory when it ends says why and fails.

#include "support/pedal_process.h"
#include "wire/frame.h"
#include "wire/unix_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kPresetCommand = 0x10000001;
constexpr std::int32_t kParam = 0x01050001;
constexpr int kBurst = 200;

// A session opened on the pedal as the device library opens one.
class Session {
public:
    explicit Session(const PedalProcess& pedal) : fd_(wire::connectSocket(pedal.socketPath())) {
        const auto open = wire::BodyWriter().i32(1).i32(2).take();
        opened_ = fd_ >= 0 && wire::writeFrame(fd_, wire::Kind::Open, open) &&
                  next(5000).has_value() && last_.kind == wire::Kind::Opened;
    }
    ~Session() {
        if (fd_ >= 0) close(fd_);
    }
    bool opened() const { return opened_; }

    // Parameter `param` of chain slot `slot` set to `value`, as a knob drag sends it.
    bool turn(int slot, int param, float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const auto body = wire::BodyWriter()
                              .u32(kPresetCommand)
                              .i32(18)
                              .i32(kParam)
                              .i32(slot)
                              .i32(param)
                              .u32(bits)
                              .take();
        return wire::writeFrame(fd_, wire::Kind::Message, body);
    }
    // Reads replies until `count` knob echoes have come, or `timeoutMs` passed; the echoes seen.
    int awaitEchoes(int count, int timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        int echoes = 0;
        while (echoes < count) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || !next(static_cast<int>(left.count()))) break;
            wire::BodyReader in(last_.body);
            std::uint32_t address = 0;
            std::int32_t code = 0;
            if (last_.kind == wire::Kind::Reply && in.u32(address) && address == kPresetCommand &&
                in.i32(code) && code == kParam)
                ++echoes;
        }
        return echoes;
    }

private:
    std::optional<wire::Frame> next(int timeoutMs) {
        auto frame = wire::readFrame(fd_, timeoutMs);
        if (frame) last_ = std::move(*frame);
        return frame;
    }
    int fd_;
    bool opened_ = false;
    wire::Frame last_;
};

// The state file as it is, not asked to be written first as PedalProcess::memory() asks.
json stored(const PedalProcess& pedal) {
    std::ifstream in(pedal.statePath());
    return json::parse(in, nullptr, false);
}

// The slot of chain position 0 of the preset being edited. The control has the file written.
int firstSlot(PedalProcess& pedal) {
    if (!pedal.control({"overload", "0"})) return -1;
    const json memory = stored(pedal);
    return memory.is_object() ? memory["edit"]["sequence"][0].get<int>() : -1;
}

// Parameter 0 of `slot` in the memory the state file holds; nothing when it holds none.
std::optional<float> storedKnob(const PedalProcess& pedal, int slot) {
    const json memory = stored(pedal);
    if (!memory.is_object()) return std::nullopt;
    return memory["edit"]["slots"][slot]["params"][0].get<float>();
}

float burstValue(int i) {
    return static_cast<float>(i % 97) / 10.0f + 0.05f;
}

// Sends a burst of knob changes (no two in a row alike) and times it until its last echo.
std::chrono::milliseconds burst(Session& session, int slot, int& echoes) {
    const auto start = Clock::now();
    for (int i = 0; i < kBurst; ++i) session.turn(slot, 0, burstValue(i));
    echoes = session.awaitEchoes(kBurst, 20000);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// The memory of a pedal that was just started, as it writes it after a change that changes
// nothing.
json freshMemory() {
    PedalProcess pedal;
    return pedal.control({"overload", "0"}) ? stored(pedal) : json();
}

// Runs the pedal of `pedal` (made with `startNow` off) to its end, as a person does in a
// terminal: it starts, is made to turn a knob, and is sent `signal`. Its exit status (-1 when it
// did not exit by itself) and, in `output`, what it printed.
int runUntil(const PedalProcess& pedal, int signal, std::string& output) {
    int status = -1;
    std::thread run([&] {
        status = PedalProcess::runProgram(
            {PedalProcess::program(), "--socket", pedal.socketPath(), "--state", pedal.statePath()},
            output);
    });
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!pedal.control({"knobs", "0", "0", "5"}) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The pedal runs as a child of the thread's call; the socket tells which process it is.
    const int fd = wire::connectSocket(pedal.socketPath());
    ucred peer{};
    socklen_t size = sizeof peer;
    if (fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0)
        ::kill(peer.pid, signal);
    if (fd >= 0) close(fd);
    run.join();
    return status;
}

bool endsWithin(PedalProcess& pedal, std::chrono::seconds bound) {
    const auto deadline = Clock::now() + bound;
    while (pedal.running()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

// Writing the memory (about 1 MB of JSON, synced) after every change took tens of milliseconds
// a change, 200 changes several seconds. The bound is far above what the pedal needs now.
TEST(PedalStateFile, AKnobBurstIsAnsweredAtOnceAndItsLastValueSurvivesTheSignalThatEndsThePedal) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        PedalProcess pedal;
        const int slot = firstSlot(pedal);
        ASSERT_GE(slot, 0) << pedal.log();
        Session session(pedal);
        ASSERT_TRUE(session.opened());
        int echoes = 0;
        const auto took = burst(session, slot, echoes);
        EXPECT_EQ(echoes, kBurst);
        EXPECT_LT(took.count(), 3000);

        ::kill(pedal.pid(), signal);
        ASSERT_TRUE(endsWithin(pedal, std::chrono::seconds(10)));
        EXPECT_EQ(storedKnob(pedal, slot), burstValue(kBurst - 1));
        // Read back at the next start: the pedal writes what it loaded.
        ASSERT_TRUE(pedal.start()) << pedal.log();
        std::filesystem::remove(pedal.statePath());
        ASSERT_TRUE(pedal.control({"overload", "0"}));
        EXPECT_EQ(storedKnob(pedal, slot), burstValue(kBurst - 1));
    }
}

// The file is replaced whole: a pedal killed while it writes leaves the memory before or after
// a change, never a part of one, and starts with it.
TEST(PedalStateFile, APedalKilledMidBurstLeavesAWholeFile) {
    PedalProcess pedal;
    const int slot = firstSlot(pedal);
    ASSERT_GE(slot, 0) << pedal.log();
    const std::optional<float> before = storedKnob(pedal, slot);
    ASSERT_TRUE(before);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        Session session(pedal);
        ASSERT_TRUE(session.opened());
        for (int i = 0; i < kBurst; ++i) session.turn(slot, 0, burstValue(i));
        session.awaitEchoes(kBurst / 2 + 20 * round, 20000);
        pedal.kill();
        const auto stored = storedKnob(pedal, slot);
        ASSERT_TRUE(stored) << "the state file is not a whole memory";
        bool known = *stored == *before;
        for (int i = 0; i < kBurst && !known; ++i) known = *stored == burstValue(i);
        EXPECT_TRUE(known) << *stored;
        ASSERT_TRUE(pedal.start()) << pedal.log();
    }
}

// A state file whose write does not finish (a disk that stalls; here a pipe nobody reads yet
// in place of the temporary file) holds no answer back. The failed write is reported once, and
// the pedal goes on and writes the memory it holds.
TEST(PedalStateFile, AStalledWriteHoldsNoAnswerBackAndAFailedOneIsReportedOnce) {
    PedalProcess pedal;
    const int slot = firstSlot(pedal);
    ASSERT_GE(slot, 0) << pedal.log();
    const std::string temporary = pedal.statePath() + ".tmp";
    ASSERT_EQ(mkfifo(temporary.c_str(), 0600), 0);
    Session session(pedal);
    ASSERT_TRUE(session.opened());
    int echoes = 0;
    burst(session, slot, echoes);
    EXPECT_EQ(echoes, kBurst);

    // Let the stalled write go on: it fails at its sync, as a pipe cannot be synced.
    const int reader = open(temporary.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    char buffer[65536];
    for (pollfd p{reader, POLLIN, 0}; poll(&p, 1, 20000) > 0;)
        if (read(reader, buffer, sizeof buffer) == 0) break;
    close(reader);
    ASSERT_TRUE(pedal.control({"overload", "0"}));
    EXPECT_EQ(storedKnob(pedal, slot), burstValue(kBurst - 1));
    const std::string log = pedal.log();
    std::size_t reports = 0;
    for (auto at = log.find("cannot write the state file"); at != std::string::npos;
         at = log.find("cannot write the state file", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << log;
    EXPECT_TRUE(pedal.running());
}

// Asked to write its memory, a pedal started on a state file that is not there yet writes it,
// or says why not and fails: it never claims a file that it did not write.
TEST(PedalStateFile, APedalStartedWithoutItsFileWritesItWhenAskedOrSaysWhyNot) {
    const json fresh = freshMemory();
    ASSERT_TRUE(fresh.is_object() && fresh["presets"].size() == 240u)
        << fresh.dump().substr(0, 200);
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "the file can be written" : "the file cannot be written");
        PedalProcess::Options options;
        options.startNow = false;
        PedalProcess pedal(options);
        // A folder where each write makes its temporary file, to rename it over the state file.
        if (!writable) {
            ASSERT_EQ(mkdir((pedal.statePath() + ".tmp").c_str(), 0700), 0);
        }
        ASSERT_TRUE(pedal.start()) << pedal.log();
        ASSERT_FALSE(std::filesystem::exists(pedal.statePath()));

        std::string output;
        EXPECT_EQ(pedal.control({"state"}, &output), writable) << output;
        if (writable) {
            EXPECT_EQ(output, "memory written to " + pedal.statePath() + "\n");
            EXPECT_TRUE(stored(pedal) == fresh) << "the file does not hold the pedal's memory";
        } else {
            EXPECT_EQ(output.rfind("velmora-pedal: cannot write the state file ", 0), 0u) << output;
            EXPECT_FALSE(std::filesystem::exists(pedal.statePath()));
            EXPECT_TRUE(pedal.running());
        }
    }
}

// A pedal started on a state file that is not there yet and ended with nothing changed leaves
// its memory in the file, and the next pedal started on it takes it.
TEST(PedalStateFile, APedalStartedWithoutItsFileAndEndedUnchangedLeavesItsMemory) {
    const json fresh = freshMemory();
    ASSERT_TRUE(fresh.is_object() && fresh["presets"].size() == 240u)
        << fresh.dump().substr(0, 200);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        PedalProcess pedal;
        ASSERT_FALSE(std::filesystem::exists(pedal.statePath()));
        ::kill(pedal.pid(), signal);
        ASSERT_TRUE(endsWithin(pedal, std::chrono::seconds(10)));
        EXPECT_TRUE(stored(pedal) == fresh) << "the file does not hold the pedal's memory";

        // A pedal refuses to start on a file that holds no memory; this one goes on from it.
        ASSERT_TRUE(pedal.start()) << pedal.log();
        ASSERT_TRUE(pedal.control({"footswitch", "5"}));
        const json after = stored(pedal);
        EXPECT_EQ(after["current"], 5);
        EXPECT_TRUE(after["presets"] == fresh["presets"]);
    }
}

// A pedal whose memory does not reach its state file when it ends (here a folder stands where
// each write makes its temporary file, which stops root too) says why and exits non-zero,
// whichever signal ended it; one that wrote it exits 0.
TEST(PedalStateFile, APedalThatCannotWriteItsMemoryWhenItEndsSaysWhyAndFails) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const bool writable : {true, false}) {
            SCOPED_TRACE(std::string(strsignal(signal)) +
                         (writable ? ", the file can be written" : ", the file cannot be written"));
            PedalProcess::Options options;
            options.startNow = false;
            PedalProcess pedal(options);
            const std::string temporary = pedal.statePath() + ".tmp";
            if (!writable) {
                ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
            }
            std::string output;
            const int status = runUntil(pedal, signal, output);
            if (writable) {
                EXPECT_EQ(status, 0) << output;
                EXPECT_EQ(storedKnob(pedal, 0), 5.0f) << output;
            } else {
                EXPECT_EQ(status, 1) << output;
                const std::string why = "velmora-pedal: cannot write the state file " + temporary +
                                        ": Is a directory\n";
                EXPECT_TRUE(output.ends_with(why)) << output;
            }
        }
    }
}
