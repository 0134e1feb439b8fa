#include "pedal/control_client.h"

#include "wire/unix_socket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace pedal {
namespace {

using Clock = std::chrono::steady_clock;

// A pedal busy with other calls (their answers wait for its state file) may leave its queue of
// waiting connections full, and a connect then fails at once with EAGAIN. Such a call tries again
// this often, for at most this long (5 s, as long as it then waits for the answer), before it
// says that the pedal is busy. No socket or nobody listening is said at once.
constexpr auto kBusyRetry = std::chrono::milliseconds(20);
constexpr auto kBusyFor = std::chrono::seconds(5);
constexpr int kAnswerWaitMs = 5000;

}  // namespace

int sendControl(const std::string& socketPath, const std::vector<std::string>& words,
                std::string& message) {
    if (words.empty()) {
        message = "no control named";
        return 1;
    }
    wire::BodyWriter body;
    body.u16(static_cast<std::uint16_t>(words.size()));
    for (const auto& w : words) body.sizedText(w);
    wire::ConnectError why;
    const auto giveUp = Clock::now() + kBusyFor;
    int fd = wire::connectSocket(socketPath, &why);
    while (fd < 0 && why.code == EAGAIN && Clock::now() < giveUp) {
        std::this_thread::sleep_for(kBusyRetry);
        fd = wire::connectSocket(socketPath, &why);
    }
    if (fd < 0 && why.code == EAGAIN) {
        message = "the pedal on " + socketPath + " is busy: it took no connection for " +
                  std::to_string(kBusyFor.count()) + " seconds";
        return 1;
    }
    if (fd < 0) {
        message = "no pedal answers on " + socketPath + ": " +
                  (why.tooLong     ? std::string("the path is too long for a socket address")
                   : why.otherUser ? std::string("it belongs to another user")
                                   : std::string(std::strerror(why.code)));
        return 1;
    }
    const auto answer = wire::exchangeOn(fd, wire::Kind::Control, body.take(), kAnswerWaitMs);
    if (!answer || answer->kind != wire::Kind::ControlResult || answer->body.empty()) {
        message = "no pedal answers on " + socketPath;
        return 1;
    }
    wire::BodyReader in(answer->body);
    std::uint8_t ok = 0;
    in.u8(ok);
    message = in.restText();
    return ok ? 0 : 1;
}

}  // namespace pedal
