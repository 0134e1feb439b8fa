/*
 * Only writes the title, name and index to the debug log.
 */
#include "pages/main_window/preset_settings/preset_save_as.h"

#include <QDebug>

void showPresetSaveAsDialog(QWidget*, const QString& title, const QString& name, int index,
                            std::function<void(int, const QString&)>) {
    qDebug() << "save-as dialog not available yet:" << title << name << index;
}
