#pragma once

// Records the debug lines printed while it exists, so a test can check the exact texts.

#include <QString>
#include <QStringList>

namespace tasktest {

class PrintedLines {
public:
    PrintedLines();
    ~PrintedLines();
    PrintedLines(const PrintedLines&) = delete;
    PrintedLines& operator=(const PrintedLines&) = delete;

    const QStringList& lines() const;
    int count(const QString& text) const { return lines().count(text); }
    void clear();
};

}  // namespace tasktest
