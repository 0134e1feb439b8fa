#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include "common/task/ir_import/ir_import_ui.h"

class RvAlert;

// The files the IR manager hands to the import, in the order the file dialog gave them.
struct IrChosenFiles {
    QStringList paths;
    QStringList names;  // file names with their extension
    QList<QByteArray> contents;
};

// The IR manager's checks of chosen files, in order: the type by extension, at most 20 files,
// the name characters, then each file read whole (regular files up to 64 MiB). The content is
// not judged here: the import asks about a file it cannot read. Gives the files, or the English
// text of the refusal (empty when there is nothing to refuse or import).
struct IrFileCheck {
    std::optional<IrChosenFiles> files;
    QString refusal;
};
IrFileCheck checkIrFiles(const QStringList& paths);

// What an IR import shows, as dialogs and toasts of the window: the question on a bad file and
// the time-out notice as warnings (their close picture counts as "Cancel" and "OK"), the
// success toast, and the closing of the progress alert, the IR manager and a question still
// open, by their handles.
IrImportUi irImportUi(QPointer<RvAlert> progressAlert, QPointer<RvAlert> manager);
