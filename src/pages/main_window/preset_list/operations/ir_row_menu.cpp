#include "pages/main_window/preset_list/operations/ir_row_menu.h"

#include "common/l10n/rv_translator.h"

#include <QMenu>

void showIrRowMenu(QWidget* row, const QPoint& globalPos, std::function<void(IrRowMenuEntry)> chosen) {
    auto* menu = new QMenu(row);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(rvTr(QStringLiteral("Import IR")), [chosen] { chosen(IrRowMenuEntry::ImportIr); });
    menu->addAction(rvTr(QStringLiteral("Rename IR")), [chosen] { chosen(IrRowMenuEntry::RenameIr); });
    menu->popup(globalPos);
}
