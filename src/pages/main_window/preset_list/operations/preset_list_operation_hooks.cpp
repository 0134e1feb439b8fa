/*
 * Assembles the preset column's operation hooks: always the IR tab factory, and, when the column
 * has a source controller, an operations object owned by the column, its toolbar, and the operate
 * and reorder callbacks. The operations ask the column to rebuild through their signal.
 */
#include "pages/main_window/preset_list/preset_list_operations.h"

#include "pages/main_window/preset_list/operations/ir_list_tab.h"
#include "pages/main_window/preset_list/operations/preset_list_operations.h"
#include "pages/main_window/preset_list/operations/preset_list_toolbar.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "pages/main_window/preset_list/preset_list_widget.h"

#include <QPointer>

PresetListOperationHooks createPresetListOperations(RvPresetListWidget& column,
                                                    QWidget* toolbarParent) {
    PresetListOperationHooks hooks;
    hooks.makeIrTab = [](QWidget* parent) { return new IrListTab(parent); };
    PresetListSourceController* source = column.source();
    // Without a source only the IR tab factory is set; the toolbar, operate and reorder stay as
    // default-made.
    if (!source) return hooks;
    auto* operations = new PresetListOperations(*source, &column);
    operations->setObjectName(QStringLiteral("presetListOperations"));
    QObject::connect(operations, &PresetListOperations::rebuildRequested, &column,
                     &RvPresetListWidget::rebuild);
    hooks.toolbar = new PresetListToolbar(*operations, *source, toolbarParent);
    // The callbacks hold a QPointer, so they do nothing once the operations object is deleted.
    QPointer<PresetListOperations> guard = operations;
    hooks.operate = [guard](PsOperate operation, int modelIndex) {
        if (guard) guard->onOperate(operation, modelIndex);
    };
    hooks.reorder = [guard](int oldFiltered, int newGap) {
        if (guard) guard->reorder(oldFiltered, newGap);
    };
    return hooks;
}
