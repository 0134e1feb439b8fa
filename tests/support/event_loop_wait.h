#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <string>

// The QCoreApplication of a GoogleTest program, made on first use and kept for the run; `name`
// is its program name.
inline QCoreApplication& testApplication(const char* name) {
    static std::string program = name;
    static int argc = 1;
    static char* argv[] = {program.data(), nullptr};
    static auto* application = new QCoreApplication(argc, argv);
    return *application;
}

// Runs the event loop until `done` holds or `ms` have passed, and says whether it holds.
inline bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}
