#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// One named call on a window channel: a method name and one optional text argument.
struct MultiWindowCall {
    QString method;
    std::optional<QString> argument;

    bool operator==(const MultiWindowCall&) const = default;
};

// Frames on a window channel: a 4-byte big-endian payload length, then the payload, UTF-8 JSON
// {"m": method, "a": text or null}. A frame names no sender: the receiver knows the sender from
// the channel the frame arrived on.
namespace multi_window_frame {

// Larger than any creation text or record the windows exchange, small enough that a broken or
// hostile peer cannot make us buffer without bound.
inline constexpr std::uint32_t kMaxPayload = 16u * 1024u * 1024u;

QByteArray encode(const MultiWindowCall& call);

}  // namespace multi_window_frame

// Collects bytes from a channel and cuts them into calls.
class MultiWindowFrameReader {
public:
    enum class Result { NeedMore, Call, Malformed };

    void append(const QByteArray& bytes) { buffer_.append(bytes); }
    // Takes the next whole frame out of the buffer. Malformed means the stream cannot be trusted
    // any more (oversized length, payload that is not a call); the caller closes the channel.
    Result next(MultiWindowCall& call);

private:
    QByteArray buffer_;
};
