/*
 * encode writes a call as compact JSON, {"m": method, "a": argument or null}, behind a 4-byte
 * big-endian payload length. MultiWindowFrameReader::next takes frames off the front of its buffer
 * one at a time. It returns NeedMore until a frame is whole, Call once one is decoded, and
 * Malformed for an oversized length, bad JSON, or a wrong method or argument.
 */
#include "platform/multi_window/multi_window_frame.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace multi_window_frame {

QByteArray encode(const MultiWindowCall& call) {
    QJsonObject object{{"m", call.method}};
    object.insert("a", call.argument ? QJsonValue(*call.argument) : QJsonValue(QJsonValue::Null));
    const QByteArray payload = QJsonDocument(object).toJson(QJsonDocument::Compact);
    const auto size = static_cast<std::uint32_t>(payload.size());
    QByteArray frame;
    frame.reserve(payload.size() + 4);
    // Example: a 300-byte payload gets the header bytes 00 00 01 2C.
    frame.append(static_cast<char>(size >> 24));
    frame.append(static_cast<char>(size >> 16));
    frame.append(static_cast<char>(size >> 8));
    frame.append(static_cast<char>(size));
    frame.append(payload);
    return frame;
}

}  // namespace multi_window_frame

MultiWindowFrameReader::Result MultiWindowFrameReader::next(MultiWindowCall& call) {
    if (buffer_.size() < 4) return Result::NeedMore;
    const auto* head = reinterpret_cast<const unsigned char*>(buffer_.constData());
    const std::uint32_t size = (std::uint32_t(head[0]) << 24) | (std::uint32_t(head[1]) << 16) |
                               (std::uint32_t(head[2]) << 8) | std::uint32_t(head[3]);
    // The length is checked before waiting for the body, so a bad header cannot make the reader
    // buffer without limit.
    if (size > multi_window_frame::kMaxPayload) return Result::Malformed;
    if (std::uint64_t(buffer_.size()) < 4u + size) return Result::NeedMore;

    const QByteArray payload = buffer_.mid(4, size);
    // The frame leaves the buffer before it is parsed, so a malformed payload is consumed too.
    buffer_.remove(0, 4 + size);

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return Result::Malformed;
    const QJsonObject object = document.object();
    const QJsonValue method = object.value("m");
    const QJsonValue argument = object.value("a");
    if (!method.isString() || method.toString().isEmpty()) return Result::Malformed;
    // An absent "a" and a null "a" both mean no argument; any other type is malformed.
    if (!argument.isString() && !argument.isNull() && !argument.isUndefined())
        return Result::Malformed;
    call.method = method.toString();
    call.argument =
        argument.isString() ? std::optional<QString>(argument.toString()) : std::nullopt;
    return Result::Call;
}
