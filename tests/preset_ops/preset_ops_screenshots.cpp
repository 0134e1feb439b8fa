// Takes pictures of the preset column's operations against a virtual pedal, in one language:
// the main window in manage mode with two presets ticked and the toolbar under the list, the IR
// tab with the pedal's 20 user IR names, an IR row's menu, the next row's menu after a preset
// was cleared from its own row's menu, Save As after the current preset was renamed, and
// the main window once the pedal switched preset under an open Save As.
//
//   preset_ops_screenshots OUTPUT_FOLDER en_US|zh_CN
//
// Run through scripts/screenshots.sh.

#include "preset_list/preset_list_fixture.h"

#include "common/l10n/rv_translator.h"
#include "model/records/rv_model_preset.h"
#include "pages/main_window/preset_list/operations/ir_list_tab.h"
#include "pages/main_window/preset_settings/preset_settings_widget.h"
#include "support/screenshot_args.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/context_menu/context_menu_entry.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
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

    // Last, as it clears 04-C: 04-C cleared from its menu; 04-D's menu then offers everything
    // again.
    DialogHelper::dismiss(f.window());
    QTest::mouseClick(f.window()->findChild<QWidget*>(QStringLiteral("presetTabButton")),
                      Qt::LeftButton);
    auto entry = [&](const QString& text) -> QWidget* {
        for (auto* e : f.window()->findChildren<ContextMenuEntry*>(QStringLiteral("menuEntry")))
            if (e->isVisible() && e->config().text == rvTr(text)) return e;
        return nullptr;
    };
    f.rightClick(14);
    const bool menuShown = QTest::qWaitFor([&] { return entry(QStringLiteral("Delete")); }, 2000);
    if (QWidget* clear = menuShown ? entry(QStringLiteral("Delete")) : nullptr) {
        QTest::mouseClick(clear, Qt::LeftButton, Qt::NoModifier, clear->rect().center());
        QWidget* confirm = nullptr;
        if (QTest::qWaitFor([&] {
                return (confirm = f.window()->findChild<QWidget*>(QStringLiteral("confirm")));
            }, 2000))
            QTest::mouseClick(confirm, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return DialogHelper::openDialogs(f.window()).isEmpty(); },
                             10000))
            ++failures;
        f.rightClick(15);
        if (!QTest::qWaitFor([&] { return entry(QStringLiteral("Rename")); }, 2000)) ++failures;
        shoot(QStringLiteral("preset-ops-row-menu-after-delete"));
        DialogHelper::dismiss(f.window());
    } else {
        ++failures;
    }

    // The current preset renamed from its row's menu, then Save As: the dialog offers the new
    // name.
    const int current = f.source().model().currentIndex;
    f.rightClick(current);
    QWidget* rename = nullptr;
    const bool renameShown =
        QTest::qWaitFor([&] { return (rename = entry(QStringLiteral("Rename"))); }, 2000);
    auto* bar = f.window()->findChild<RvPresetSettingWidget*>();
    if (renameShown && bar) {
        QTest::mouseClick(rename, Qt::LeftButton, Qt::NoModifier, rename->rect().center());
        QWidget* alert = f.window()->findChild<QWidget*>(QStringLiteral("presetRenameAlert"));
        auto* name = alert ? alert->findChild<QLineEdit*>(QStringLiteral("name")) : nullptr;
        if (name) {
            name->setFocus();
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Delete);
            QTest::keyClicks(name, QStringLiteral("Renamed"));
            if (QWidget* ok = alert->findChild<QWidget*>(QStringLiteral("ok")))
                QTest::mouseClick(ok, Qt::LeftButton);
        }
        if (!QTest::qWaitFor([&] {
                return f.source().model().currentPreset &&
                       f.source().model().currentPreset->info.name == QStringLiteral("Renamed");
            }, 5000))
            ++failures;
        QTest::mouseClick(bar->saveAsButton(), Qt::LeftButton);
        shoot(QStringLiteral("preset-ops-save-as-after-rename"));
        DialogHelper::dismiss(f.window());
    } else {
        ++failures;
    }

    // Save As open while the pedal switches to preset 50: the dialog is gone, the main window
    // shows preset 50.
    if (bar) {
        QTest::mouseClick(bar->saveAsButton(), Qt::LeftButton);
        const int before = f.presetDataNotices;
        f.pedal->control({"footswitch", "50"});
        if (!QTest::qWaitFor(
                [&] {
                    return f.presetDataNotices > before &&
                           DialogHelper::openDialogs(f.window()).isEmpty();
                },
                5000))
            ++failures;
        // The list brings preset 50 into view.
        (void)QTest::qWaitFor([&] { return !f.source().scrollController().isAnimating(); }, 3000);
        shoot(QStringLiteral("preset-ops-save-as-after-a-switch"));
    }
    return failures == 0 ? 0 : 1;
}
