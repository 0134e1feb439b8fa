/*
 * Sends every Qt log message into one function-static list while an instance lives, and puts the
 * earlier handler back on destruction; construction empties the list, so has and anyStartsWith
 * search only this capture's lines.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the debug console lines written while it exists.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { lines() << m; });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }

    bool has(const QString& line) const { return lines().contains(line); }
    bool anyStartsWith(const QString& prefix) const {
        for (const QString& l : lines())
            if (l.startsWith(prefix)) return true;
        return false;
    }
    static QStringList& lines() {
        static QStringList all;
        return all;
    }

private:
    QtMessageHandler previous_;
};
