#include "pages/main_window/rv_app_layout_page.h"

RvAppLayoutPage::RvAppLayoutPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RvAppLayoutPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#RvAppLayoutPage { background-color: #050505; }"));
}
