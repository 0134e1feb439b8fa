#pragma once

// What the device link tests share: one QCoreApplication for the test program, a record of
// the debug lines printed, and waiting on a condition while the event loop runs.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>

namespace linktest {

inline QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "velmora_link_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    return *application;
}

// Every message printed with qDebug/qWarning while it exists (also passed on to stderr).
class PrintedLines {
public:
    PrintedLines();
    ~PrintedLines();
    QStringList lines() const;
    bool contains(const QString& text) const;
    int count(const QString& text) const;
    void clear();
};

// Runs the event loop (deferred deletions included) until `done` holds or `ms` have passed; returns
// `done()`.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    app();
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Outside exec() deferred deletions wait for an explicit turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

}  // namespace linktest
