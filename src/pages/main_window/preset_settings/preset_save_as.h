#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Opens the save-as dialog of the preset settings bar in `context`'s window.
void showPresetSaveAsDialog(QWidget* context, const QString& title, const QString& name,
                            int index, std::function<void(int, const QString&)> onSave);
