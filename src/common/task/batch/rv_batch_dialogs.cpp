/*
 * Keeps the ask and tell hooks as function-local statics and sends each request either to the
 * installed hook or to a logged fallback.
 */
#include "common/task/batch/rv_batch_dialogs.h"

#include <QDebug>

RvBatchDialogs::Ask& RvBatchDialogs::askUserIrExport() {
    static Ask ask;
    return ask;
}

RvBatchDialogs::Tell& RvBatchDialogs::showExportWriteFailed() {
    static Tell tell;
    return tell;
}

void RvBatchDialogs::ask(const QString& title, const QString& message, Answer answer) {
    // An empty std::function converts to false, so the fallback runs until a hook is installed;
    // the answer is moved into the hook and is not called here.
    if (const Ask& installed = askUserIrExport()) {
        installed(title, message, std::move(answer));
        return;
    }
    qDebug().noquote() << "no dialog for the question, answered Cancel:" << message;
    answer(false);
}

void RvBatchDialogs::tell(const QString& title, const QString& message) {
    if (const Tell& installed = showExportWriteFailed()) {
        installed(title, message);
        return;
    }
    qWarning().noquote() << title + ": " + message;
}
