/*
 * Collects the text of every Qt message into one process-wide list while a PrintedLines exists,
 * passing each on to the handler installed before it. The destructor puts that earlier handler
 * back.
 */
#include "printed_lines.h"

#include <QtGlobal>

namespace tasktest {
namespace {

QStringList& recorded() {
    static QStringList lines;
    return lines;
}

QtMessageHandler& previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    recorded().append(text);
    if (previous()) previous()(type, context, text);
}

}  // namespace

PrintedLines::PrintedLines() {
    recorded().clear();
    previous() = qInstallMessageHandler(record);
}

PrintedLines::~PrintedLines() {
    qInstallMessageHandler(previous());
}

const QStringList& PrintedLines::lines() const {
    return recorded();
}

void PrintedLines::clear() {
    recorded().clear();
}

}  // namespace tasktest
