#pragma once

#include "pages/main_window/preset_list/operations/preset_list_operations.h"

#include <QList>
#include <QToolButton>
#include <QWidget>

class PresetListSourceController;

// The manage-mode toolbar under the preset list: Import, Export, Rename, Copy, Paste and
// Delete as pictures with their names as tooltips. A button that cannot act on the ticked
// presets is drawn grey and does nothing.
class PresetListToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 36;
    static constexpr int kButtonSize = 30;

    PresetListToolbar(PresetListOperations& operations, PresetListSourceController& controller,
                      QWidget* parent = nullptr);

    QToolButton* button(PresetListOperations::ToolbarButton which) const;
    // Shows which buttons are open now.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    PresetListOperations& operations_;
    QList<QToolButton*> buttons_;
};
