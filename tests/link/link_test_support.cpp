/*
 * Collects every Qt log message into one process-wide list, guarded by a mutex, while a
 * PrintedLines exists. Each message is also passed on to the handler that was installed before.
 * Constructing a PrintedLines clears the list and installs the recorder, and destroying it
 * reinstalls the earlier handler.
 */
#include "link/link_test_support.h"

#include <QMutex>

#include <cstdio>

namespace linktest {
namespace {

QMutex mutex;
QStringList printed;
QtMessageHandler previous = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    {
        QMutexLocker lock(&mutex);
        printed << text;
    }
    // Forwarding happens after the lock is released, so the earlier handler never runs while the
    // mutex is held.
    if (previous) previous(type, context, text);
}

}  // namespace

PrintedLines::PrintedLines() {
    clear();
    previous = qInstallMessageHandler(record);
}

PrintedLines::~PrintedLines() {
    qInstallMessageHandler(previous);
}

QStringList PrintedLines::lines() const {
    QMutexLocker lock(&mutex);
    return printed;
}

bool PrintedLines::contains(const QString& text) const {
    return count(text) > 0;
}

// Counts lines that contain the text, so a line holding it twice still counts once.
int PrintedLines::count(const QString& text) const {
    QMutexLocker lock(&mutex);
    int n = 0;
    for (const QString& line : printed)
        if (line.contains(text)) ++n;
    return n;
}

void PrintedLines::clear() {
    QMutexLocker lock(&mutex);
    printed.clear();
}

}  // namespace linktest
