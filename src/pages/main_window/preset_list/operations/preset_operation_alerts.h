#pragma once

#include "platform/observable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// The feature dialogs the preset list's operations open: the preset and IR rename dialogs,
// the progress alert of a batch job, the choice of import targets and the IR manager. Each
// returns the dialog it showed (nullptr when nothing could be shown), so that the caller can
// close exactly that dialog when its job ends.
namespace preset_operation_alerts {

using PresetRenamed = std::function<void(const QString& name, const QString& style)>;
using IrRenamed = std::function<void(const QString& name)>;
using TargetsChosen = std::function<void(const QList<int>& targets)>;

QWidget* presetRename(QWidget* context, const QString& number, const QString& title,
                      const QString& name, const QString& style, PresetRenamed onConfirm);
QWidget* irRename(QWidget* context, const QString& nameLabel, const QString& title,
                  const QString& name, const QString& numberLabel, const QString& numberText,
                  IrRenamed onConfirm);
// `progress` runs from 0 to 100; the alert cannot be closed by the user.
QWidget* progress(QWidget* context, const QString& title, const QString& message,
                  Observable<double>& progress);
// The 240 slots with the `preselected` ones ticked; `onConfirm` gets as many targets as there
// are files, ascending. The dialog stays open after it.
QWidget* importTargets(const QList<int>& preselected, QWidget* context, const QStringList& paths,
                       TargetsChosen onConfirm);
void irManager();

// Closes a dialog returned above, if it is still open.
void close(QWidget* dialog);

}  // namespace preset_operation_alerts
