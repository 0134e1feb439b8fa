#pragma once

#include <string>
#include <vector>

namespace pedal {

// Sends one test control to a running pedal and waits for its result; a pedal too busy to take
// the connection yet is waited for a few seconds. Returns the process exit status: 0 when the
// pedal carried it out, with `message` saying what it did; otherwise 1, with `message` saying why
// not (no pedal on the path, a pedal still busy, an unknown control, wrong arguments).
int sendControl(const std::string& socketPath, const std::vector<std::string>& words,
                std::string& message);

}  // namespace pedal
