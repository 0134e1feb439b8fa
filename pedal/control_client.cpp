#include "pedal/control_client.h"

#include "wire/unix_socket.h"

#include <cstring>

namespace pedal {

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
    const int fd = wire::connectSocket(socketPath, &why);
    if (fd < 0) {
        message = "no pedal answers on " + socketPath + ": " +
                  (why.tooLong     ? std::string("the path is too long for a socket address")
                   : why.otherUser ? std::string("it belongs to another user")
                                   : std::string(std::strerror(why.code)));
        return 1;
    }
    const auto answer = wire::exchangeOn(fd, wire::Kind::Control, body.take(), 5000);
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
