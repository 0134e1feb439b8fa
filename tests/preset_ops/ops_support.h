#pragma once

// What the preset operation tests share: a file chooser that answers as a user would, the
// pedal's memory read from its state file, the dialogs of a window and their buttons, and a
// log of the toasts shown.

#include "common/files/rv_file_chooser.h"
#include "support/pedal_process.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <deque>

class OverlayRoute;

// Answers each request with the next canned answer (cancelled when none is left), after the
// request returns, as the system's dialog does. Remembers what was asked.
class CannedFileChooser : public RvFileChooser {
public:
    void choose(const RvFileRequest& request, Done done) override;

    static CannedFileChooser& install();
    std::deque<QStringList> answers;
    QList<RvFileRequest> requests;
};

// The pedal's preset at a slot, and its name.
nlohmann::json pedalPreset(const PedalProcess& pedal, int slot);
QString pedalPresetName(const PedalProcess& pedal, int slot);
QString pedalIrName(const PedalProcess& pedal, int slot);
// A preset's contents without its id and name (what a copy carries).
nlohmann::json presetContents(nlohmann::json preset);

// The open dialogs of `window`, top last.
QList<OverlayRoute*> openDialogs(QWidget* window);
// Clicks the button with the object name in the top dialog; false when there is none.
bool clickInTopDialog(QWidget* window, const QString& buttonName);
// The message text of the top dialog.
QString topDialogMessage(QWidget* window);

// The texts of the toasts shown since the log was made.
class ToastLog : public QObject {
public:
    ToastLog();
    QStringList texts;
};
