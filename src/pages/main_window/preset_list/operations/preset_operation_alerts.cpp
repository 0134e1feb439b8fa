/*
 * Opens the preset list's dialogs through RvAlertWidget and returns the widget each one shows. The
 * import-target choice and the IR manager only write a debug message, so importTargets returns
 * nullptr and never calls its callback.
 */
#include "pages/main_window/preset_list/operations/preset_operation_alerts.h"

#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/rv_alert_widget.h"

#include <QDebug>

namespace preset_operation_alerts {

QWidget* presetRename(QWidget* context, const QString& number, const QString& title,
                      const QString& name, const QString& style, PresetRenamed onConfirm) {
    return RvAlertWidget::showReNameAlert(context, number, title, name, style, std::move(onConfirm));
}

QWidget* irRename(QWidget* context, const QString& nameLabel, const QString& title,
                  const QString& name, const QString& numberLabel, const QString& numberText,
                  IrRenamed onConfirm) {
    return RvAlertWidget::getIRReName(context, nameLabel, title, name, numberLabel, numberText,
                                      std::move(onConfirm));
}

QWidget* progress(QWidget* context, const QString& title, const QString& message,
                  Observable<double>& value) {
    return RvAlertWidget::getProgressAlert(context, title, message, value);
}

// Stand-ins until the import dialog and the IR manager exist: nothing is shown.
QWidget* importTargets(const QList<int>&, QWidget*, const QStringList&, TargetsChosen) {
    qDebug() << "import alert not available";
    return nullptr;
}

void irManager() {
    qDebug() << "IR manager not available";
}

// Only a dialog that is an OverlayRoute is closed; nullptr and any other widget are ignored, so a
// caller can pass back whatever an opening function returned.
void close(QWidget* dialog) {
    if (auto* route = qobject_cast<OverlayRoute*>(dialog)) route->closeRoute();
}

}  // namespace preset_operation_alerts
