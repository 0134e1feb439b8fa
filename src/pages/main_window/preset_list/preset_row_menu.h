#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

// The entries of a preset row's right-click menu, in their order, and when each is open.
struct PresetRowMenuEntry {
    enum class Action { importPreset, exportPreset, rename, copy, paste, deletePreset };
    Action action;
    QString text;     // English; shown translated
    QString picture;  // under assets/image/common/
    bool open = true;
};

// Import, Export and Delete are always open; Rename and Copy only for a single selection;
// Paste also needs a copied preset (`copiedIndex` -1: none).
QList<PresetRowMenuEntry> presetRowMenuEntries(bool multiSelect, int copiedIndex);

// Shows the menu at a global position inside the window of `context`, 140 wide. Choosing an
// open entry closes the menu and then runs `chosen`; a closed entry does nothing and the menu
// stays; a click beside the menu closes it. Returns the menu's widget (for tests).
QWidget* showPresetRowMenu(QWidget* context, QPoint globalPos,
                           const QList<PresetRowMenuEntry>& entries,
                           std::function<void(PresetRowMenuEntry::Action)> chosen);
