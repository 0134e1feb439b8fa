/*
 * Opens the shared context menu for an IR row with two entries, each with an icon from the common
 * image folder and a translated text. Choosing an entry calls the caller's callback with that
 * entry's value.
 */
#include "pages/main_window/preset_list/operations/ir_row_menu.h"

#include "common/l10n/rv_translator.h"
#include "widgets/context_menu/context_menu.h"
#include "widgets/context_menu/context_menu_entry.h"

#include <QWidget>

namespace {

constexpr int kMenuWidth = 140;
constexpr int kEntryWidth = 120;

}  // namespace

void showIrRowMenu(QWidget* row, const QPoint& globalPos, std::function<void(IrRowMenuEntry)> chosen) {
    // The menu is placed in the row window's coordinates, so the global point is mapped into them
    // first.
    const QPoint at = row->window()->mapFromGlobal(globalPos);
    showContextMenu(
        at, row,
        [chosen](ContextMenu* menu) {
            auto entry = [&](const char* picture, const char* text, IrRowMenuEntry which) {
                ContextMenuEntry::Config config;
                config.iconPath = QStringLiteral("assets/image/common/") + QLatin1String(picture);
                config.text = rvTr(QLatin1String(text));
                // Each action holds its own copy of the callback and value, so it outlives this
                // builder.
                config.action = [chosen, which] { chosen(which); };
                auto* e = new ContextMenuEntry(menu, config);
                e->setObjectName(QStringLiteral("menuEntry"));
                e->setFixedWidth(kEntryWidth);
                return static_cast<QWidget*>(e);
            };
            return QList<QWidget*>{
                entry("dropdown_icon_import.png", "Import IR", IrRowMenuEntry::ImportIr),
                entry("dropdown_icon_rename.png", "Rename IR", IrRowMenuEntry::RenameIr)};
        },
        kMenuWidth);
}
