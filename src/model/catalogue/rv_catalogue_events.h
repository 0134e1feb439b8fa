#pragma once

#include <QString>

// Fired on the window's event bus when the catalogue file has been parsed completely.
struct RvloadJsonFinishEvent {};

// Fired when the catalogue file could not be read or parsed; the catalogue loaded before (if
// any) stays in place. `message` names the file and says what is wrong with it, for the debug
// console (it is printed there already), not for the user.
struct RvloadJsonFailedEvent {
    QString message;
};
