#pragma once

#include <QPoint>

#include <functional>

class QWidget;

enum class IrRowMenuEntry { ImportIr, RenameIr };

// The right-click menu of an IR row: "Import IR" and "Rename IR", each with its picture. The
// choice closes the menu first and is then reported.
void showIrRowMenu(QWidget* row, const QPoint& globalPos, std::function<void(IrRowMenuEntry)> chosen);
