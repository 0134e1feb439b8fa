#pragma once

#include <QString>

#include <cstdint>

// The states of the connection with the pedal, in index order. Only `connecting` and
// `notConnected` are fired by the device link; the connection page sets the other two.
enum class ConnectionStatus { notConnected = 0, connecting = 1, connected = 2, connected_Firmware = 3 };

// "ConnectionStatus." followed by the name.
QString connectionStatusText(ConnectionStatus status);

struct RvDeviceStateChangeEvent {
    ConnectionStatus status;
};

// A reply's address, or a preset sub-command / global sub-address decoded from one.
struct RvMessageNoticeEvent {
    std::int64_t code;
};

// Progress of a firmware transfer: kind 1 while it runs, any other kind ends it.
struct RvMessageProcessEvent {
    int kind;
    int current;
    int total;
};

// A firmware file chosen in a settings window, handed to the connection page.
struct RvJumpFirmwareEvent {
    QString path;
};
