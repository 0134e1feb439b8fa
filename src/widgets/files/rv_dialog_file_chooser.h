#pragma once

#include "common/files/rv_file_chooser.h"

// Asks through the system's file dialog, opened window-modal over the active window and
// answering when it closes; no event loop of its own.
class RvDialogFileChooser : public RvFileChooser {
public:
    void choose(const RvFileRequest& request, Done done) override;
    void chooseWithin(QObject* scope, const RvFileRequest& request, Done done) override;

    // Makes it the program's file chooser.
    static void install();
};
