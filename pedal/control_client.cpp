#include "pedal/control_client.h"

#include "wire/unix_socket.h"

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
    const auto answer = wire::exchange(socketPath, wire::Kind::Control, body.take(), 5000);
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
