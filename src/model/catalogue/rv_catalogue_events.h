#pragma once

#include <QString>

// Fired on the window's event bus when the catalogue file has been parsed completely.
struct RvloadJsonFinishEvent {};

// Fired when the catalogue file could not be read or parsed; the catalogue loaded before (if
// any) stays in place. `message` says what and where, for the user and the log.
struct RvloadJsonFailedEvent {
    QString message;
};
