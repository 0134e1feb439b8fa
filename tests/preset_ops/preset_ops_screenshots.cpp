// Takes pictures of the preset column's operations against a virtual pedal, in one language:
// the main window in manage mode with two presets ticked and the toolbar under the list, the
// IR tab with the pedal's 20 user IR names, and an IR row's menu.
//
//   preset_ops_screenshots OUTPUT_FOLDER en_US|zh_CN
//
// Run through scripts/screenshots.sh.

#include "preset_list/preset_list_fixture.h"

#include "pages/main_window/preset_list/operations/ir_list_tab.h"
#include "support/screenshot_args.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<ScreenshotArgs> args = screenshotArgs(argc, argv);
    if (!args) return 2;
    const QDir out = args->out;
    const QString locale = args->locale;
    const QString tag = args->tag;
    QTemporaryDir settings;
    preset_list_test::Fixture f(settings.path(), locale);
    if (!f.reset()) {
        std::fprintf(stderr, "preset_ops_screenshots: the pedal did not connect\n");
        return 1;
    }
    int failures = 0;
    auto shoot = [&](const QString& name) {
        QTest::qWait(300);
        const QString path = out.filePath(name + QLatin1Char('-') + tag + QStringLiteral(".png"));
        if (f.window()->grab().save(path))
            std::printf("%s\n", qPrintable(path));
        else
            ++failures;
    };

    QTest::mouseClick(f.column()->manageButton(), Qt::LeftButton);
    f.click(3);
    f.click(5);
    shoot(QStringLiteral("preset-ops-manage"));
    f.click(5);
    shoot(QStringLiteral("preset-ops-manage-one"));
    QTest::mouseClick(f.column()->manageButton(), Qt::LeftButton);

    QTest::mouseClick(f.window()->findChild<QWidget*>(QStringLiteral("irTabButton")), Qt::LeftButton);
    shoot(QStringLiteral("preset-ops-ir-tab"));
    if (auto* tab = f.column()->findChild<IrListTab*>()) {
        IrListRow* row = tab->row(6);
        QTest::mouseClick(row, Qt::RightButton, Qt::NoModifier, row->rect().center());
        shoot(QStringLiteral("preset-ops-ir-menu"));
    }
    return failures == 0 ? 0 : 1;
}
