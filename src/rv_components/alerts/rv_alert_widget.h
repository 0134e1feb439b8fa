#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "platform/observable.h"

class RvAlert;

// The feature alerts of the editor. Each builder shows its alert as a modal layer of the
// window that holds `context` (the navigator's window when `context` is null) and returns at
// once with the alert's handle (close it with `closeRoute()`), or nullptr when there is no
// window to show in. The alerts never talk to the pedal: their callbacks carry the user's
// choice, and run before the alert closes. Texts given by callers arrive translated.
class RvAlertWidget {
public:
    // --- names ---
    // Renames a user IR slot: shows `numberLabel` / `numberText` and a name field that admits
    // only file-name characters (an edit with any other character empties it), 16 at most.
    // "OK" or Enter with a name calls `onConfirm(name)` and closes; with an empty field it
    // shows the length hint as a toast and stays. "Cancel", the close picture, Escape and a
    // tap beside the alert close it without a call.
    static RvAlert* getIRReName(QWidget* context, const QString& nameLabel, const QString& title,
                                const QString& name, const QString& numberLabel,
                                const QString& numberText,
                                std::function<void(const QString& name)> onConfirm);

    // Renames a preset and sets its style: a name field (16 at most) and a style field (9 at
    // most), both dropping every character that is not printable ASCII. "OK" or Enter with a
    // name calls `onConfirm(name, style)` (the style may be empty) and closes; an empty name
    // shows the length hint and stays. Closing otherwise, as for getIRReName.
    static RvAlert* showReNameAlert(
        QWidget* context, const QString& label, const QString& title, const QString& name,
        const QString& style,
        std::function<void(const QString& name, const QString& style)> onConfirm);

    // Saves the current preset: a drop-down of the slots 0 to 239 (shown "01-A" to "60-D"),
    // starting at `index`, and a name field as in showReNameAlert. "Save" or Enter calls
    // `onSave(slot, name)` and closes; the name may be empty.
    static RvAlert* showPresetSaveWindow(
        QWidget* context, const QString& title, const QString& name, int index,
        std::function<void(int index, const QString& name)> onSave);

    // --- progress ---
    // Shows a job's progress: the title, the message and a bar of `progress` (0 to 100, with
    // "%"), both followed as they change. The user cannot close it (no button, tap or key);
    // the caller closes it by its handle when the job ends. The observables must outlive the
    // alert or be left alone once they are gone.
    static RvAlert* getProgressAlert(QWidget* context, const QString& title, const QString& message,
                                     Observable<double>& progress);
    // The same with a message that changes (the import's "1/3").
    static RvAlert* getProgressAlert(QWidget* context, const QString& title,
                                     Observable<QString>& message, Observable<double>& progress);

    // --- slot choice ---
    // The IR manager: asks for up to 20 WAV files through the installed file chooser, checks
    // them (type, number, name characters, readable), then lets the user tick as many of the
    // pedal's user IR slots as there are files; "Import" starts the IR import under a progress
    // alert, file k going to the k-th ticked slot. Refusals are shown as warnings and nothing
    // is sent. Shown in the navigator's window; returns at once (the chooser answers later).
    static void getIrManageView();

    // The preset import dialog: one row per preset of the pedal's list (label and name), the
    // `preselected` preset numbers ticked. Once exactly as many presets are ticked as there
    // are `filePaths`, "Import" calls `onConfirm` with the ticked numbers, ascending; the
    // dialog stays open for the caller's progress alert, and the caller closes it by its
    // handle. More ticked than files: a warning, and no call.
    static RvAlert* getImprtAlert(const QList<int>& preselected, QWidget* context,
                                  const QStringList& filePaths,
                                  std::function<void(const QList<int>& presetNumbers)> onConfirm);
};
