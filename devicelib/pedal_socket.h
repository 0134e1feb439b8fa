#pragma once

// The library's way to the virtual pedal's socket. When the socket cannot be reached, one line
// on stderr (the editor's debug console) says why: a file or a folder where the socket belongs,
// a missing folder, a path too long for a socket address, a listener of another user, or simply
// no pedal running yet. Each line is printed once until a connection succeeds again, since scans
// repeat every second. Nothing the path names is ever created, opened, changed or removed.
// A pedal that takes no connection or leaves one unanswered (a suspended or hung process) is
// named the same way.

namespace devicelib {

// A connected, close-on-exec descriptor to the pedal, or -1 with connect()'s errno in `code`
// when it is given (EAGAIN: the pedal's queue of waiting connections is full). Never waits.
int connectToPedal(int* code = nullptr);
// The pedal took a connection but did not answer it in time.
void reportSilentPedal();
// The pedal answered: each reason may be printed again when it comes back.
void pedalAnswered();

}  // namespace devicelib
