#include "pages/main_window/preset_list/operations/preset_operation_alerts.h"

#include "widgets/common/overlay_route.h"

#include <QDebug>

// Stand-in until the feature alerts exist: nothing is shown.
namespace preset_operation_alerts {

QWidget* presetRename(QWidget*, const QString&, const QString&, const QString&, const QString&,
                      PresetRenamed) {
    qDebug() << "preset rename alert not available";
    return nullptr;
}

QWidget* irRename(QWidget*, const QString&, const QString&, const QString&, const QString&,
                  const QString&, IrRenamed) {
    qDebug() << "IR rename alert not available";
    return nullptr;
}

QWidget* progress(QWidget*, const QString&, const QString&, Observable<double>&) {
    return nullptr;
}

QWidget* importTargets(const QList<int>&, QWidget*, const QStringList&, TargetsChosen) {
    qDebug() << "import alert not available";
    return nullptr;
}

void irManager() {
    qDebug() << "IR manager not available";
}

void close(QWidget* dialog) {
    if (auto* route = qobject_cast<OverlayRoute*>(dialog)) route->closeRoute();
}

}  // namespace preset_operation_alerts
