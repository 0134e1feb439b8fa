/*
 * Implements the program's file chooser with a heap-allocated QFileDialog, shown window-modal over
 * the active window. The request's kind picks the file mode, and its extensions become a single
 * name filter. The caller's callback runs once, from the dialog's finished signal, with the chosen
 * paths or an empty list. An optional scope object can cancel the dialog if that object is
 * destroyed while the dialog is still open.
 */
#include "widgets/files/rv_dialog_file_chooser.h"

#include <QApplication>
#include <QFileDialog>

void RvDialogFileChooser::choose(const RvFileRequest& request, Done done) {
    // Without a scope, only the user can close the dialog.
    chooseWithin(nullptr, request, std::move(done));
}

void RvDialogFileChooser::chooseWithin(QObject* scope, const RvFileRequest& request, Done done) {
    // If no window is active, the parent is null and the dialog opens as a top-level window.
    auto* dialog = new QFileDialog(QApplication::activeWindow(), request.title);
    // Nothing else owns the dialog; Qt deletes it after it closes, so no pointer to it may be
    // kept.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    switch (request.kind) {
        case RvFileRequest::Kind::OpenFile:
            dialog->setFileMode(QFileDialog::ExistingFile);
            break;
        case RvFileRequest::Kind::OpenFiles:
            dialog->setFileMode(QFileDialog::ExistingFiles);
            break;
        case RvFileRequest::Kind::Folder:
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    // Extensions {"wav", "mp3"} become the filter "*.wav *.mp3"; an empty list sets no filter.
    if (!request.extensions.isEmpty()) {
        QStringList patterns;
        for (const QString& extension : request.extensions)
            patterns.append(QStringLiteral("*.") + extension);
        dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    }
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, done = std::move(done)](int result) {
                         // Cancelling, or being rejected through the scope, gives an empty list
                         // rather than the last selection.
                         const QStringList paths =
                             result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
                         // A null callback is allowed; the answer is then dropped.
                         if (done) done(paths);
                     });
    // Only while it is open: a scope that ends in the answer itself gets no second answer.
    if (scope)
        QObject::connect(scope, &QObject::destroyed, dialog, [dialog] {
            // Rejecting sends finished, so the callback still gets its single (empty) answer; the
            // dialog as context ends this connection when the dialog is deleted.
            if (dialog->isVisible()) dialog->reject();
        });
    // Returns at once; the answer arrives later through finished.
    dialog->open();
}

void RvDialogFileChooser::install() {
    // The chooser is moved into setFileChooser as a unique_ptr, so ownership passes with it.
    setFileChooser(std::make_unique<RvDialogFileChooser>());
}
