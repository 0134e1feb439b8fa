#pragma once

// Small helpers shared by the benchmark programs that run the Qt event loop.

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Runs the event loop until `done` holds or `ms` have passed, and says whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int ms = 15000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Whether a figure meets its goal, as printed beside it.
inline const char* met(bool ok) {
    return ok ? "met" : "not met";
}

// "goal under 16 ms: met" for a figure that should stay below `goal`.
inline std::string under(double value, double goal, const char* unit) {
    char text[96];
    std::snprintf(text, sizeof text, "goal under %g %s: %s", goal, unit, met(value < goal));
    return text;
}

}  // namespace bench
