#include "rv_components/alerts/rv_alert_widget.h"

// "Import IR" opens the IR manager over the main window.
void openIrManagerFromEditor() {
    RvAlertWidget::getIrManageView();
}
