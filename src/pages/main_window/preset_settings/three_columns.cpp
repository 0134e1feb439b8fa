/*
 * Fills a page with one bordered area holding three TargetColumns side by side, numbered 1 to 3
 * and named column0 to column2. A vertical thin line goes before the second and third. Each column
 * gets stretch factor 1, so all three share the width equally.
 */
#include "pages/main_window/preset_settings/three_columns.h"

#include "pages/main_window/preset_settings/preset_settings_look.h"
#include "pages/main_window/preset_settings/target_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

std::array<TargetColumn*, 3> layOutThreeColumns(QWidget* page, bool withRange) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* area = preset_settings::borderedArea(page, "columnsArea");
    outer->addWidget(area);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    std::array<TargetColumn*, 3> columns{};
    for (int n = 0; n < 3; ++n) {
        if (n > 0) row->addWidget(preset_settings::thinLine(area, Qt::Vertical));
        columns[n] = new TargetColumn(n + 1, withRange, area);
        columns[n]->setObjectName(QStringLiteral("column%1").arg(n));
        row->addWidget(columns[n], 1);
    }
    return columns;
}
