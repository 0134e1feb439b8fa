#pragma once

#include <QString>

#include <functional>

// What an IR import shows. The IR manager fills it with the dialog and toast services when it
// starts an import; the texts arrive translated. A hook left empty shows nothing, and a
// question without its hook is answered as its cancel.
struct IrImportUi {
    // Closes the progress alert and the IR manager dialog (by their handles), and the
    // file-error question if it is still open, without answering it.
    std::function<void()> closeAlerts;
    // Warning with "Continue" and "Cancel". Exactly one answer must follow; closing the dialog
    // by its close picture (or dismissing it) counts as "Cancel".
    std::function<void(const QString& title, const QString& message,
                       std::function<void()> onContinue, std::function<void()> onCancel)>
        askFileError;
    // Warning with the single button "OK"; closing it counts as "OK".
    std::function<void(const QString& title, const QString& message, const QString& okText,
                       std::function<void()> onOk)>
        showTimeout;
    // The success toast.
    std::function<void(const QString& text)> showSuccess;
};
