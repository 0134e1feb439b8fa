/*
 * Builds a preset row's context menu. presetRowMenuEntries lists six fixed actions with their open
 * state. showPresetRowMenu turns each one into a menu entry widget whose action reports the chosen
 * Action through the callback.
 */
#include "pages/main_window/preset_list/preset_row_menu.h"

#include "common/l10n/rv_translator.h"
#include "widgets/context_menu/context_menu.h"
#include "widgets/context_menu/context_menu_entry.h"

namespace {

using Action = PresetRowMenuEntry::Action;

constexpr int kMenuWidth = 140;

}  // namespace

// Rename and Copy close for a multi-selection, and Paste also closes when copiedIndex is -1. For
// example, a single row with nothing copied gets Paste closed.
QList<PresetRowMenuEntry> presetRowMenuEntries(bool multiSelect, int copiedIndex) {
    return {
        {Action::importPreset, QStringLiteral("Import"), QStringLiteral("dropdown_icon_import.png")},
        {Action::exportPreset, QStringLiteral("Export"), QStringLiteral("dropdown_icon_export.png")},
        {Action::rename, QStringLiteral("Rename"), QStringLiteral("dropdown_icon_rename.png"),
         !multiSelect},
        {Action::copy, QStringLiteral("Copy"), QStringLiteral("dropdown_icon_copy.png"),
         !multiSelect},
        {Action::paste, QStringLiteral("Paste"), QStringLiteral("dropdown_icon_paste.png"),
         !multiSelect && copiedIndex != -1},
        {Action::deletePreset, QStringLiteral("Delete"),
         QStringLiteral("dropdown_icon_delete.png")},
    };
}

QWidget* showPresetRowMenu(QWidget* context, QPoint globalPos,
                           const QList<PresetRowMenuEntry>& entries,
                           std::function<void(PresetRowMenuEntry::Action)> chosen) {
    // Without a context or its window, no menu is shown and nullptr is returned.
    if (!context || !context->window()) return nullptr;
    // The builder copies entries and chosen, so it stays valid after this call returns.
    auto builder = [entries, chosen](ContextMenu* menu) {
        QList<QWidget*> widgets;
        for (const PresetRowMenuEntry& entry : entries) {
            ContextMenuEntry::Config c;
            c.iconPath = QStringLiteral("assets/image/common/") + entry.picture;
            c.text = rvTr(entry.text);
            if (entry.action == Action::deletePreset) {
                c.colour = QColor(0xFFE53935u);
                c.tintIcon = false;  // the delete picture carries its own red
            }
            c.open = entry.open;
            c.height = 36;
            c.action = [chosen, action = entry.action] {
                if (chosen) chosen(action);
            };
            auto* widget = new ContextMenuEntry(menu, c);
            widget->setObjectName(QStringLiteral("menuEntry"));
            widgets << widget;
        }
        return widgets;
    };
    // The global position is mapped into the coordinates of the context's window.
    return showContextMenu(context->window()->mapFromGlobal(globalPos), context, builder,
                           kMenuWidth);
}
