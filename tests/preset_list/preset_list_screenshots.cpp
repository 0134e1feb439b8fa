// Not a test: pictures of the main window with the preset column, in English and Chinese, as it
// is, with a row's menu open, in manage mode with and without ticked rows, and with the
// unsaved-edits mark on a short and on the longest name; and the column alone where names do
// not fit their rows (the longest name with unsaved edits, a Chinese name as a rename shows it
// at once, the rows of 51-A on), in both modes. Written to the folder given as the first
// argument.
//   preset_list_screenshots /tmp/shots [en_US|zh_CN]   (no language: both)

#include "preset_list_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

using namespace preset_list_test;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots");
    QDir().mkpath(folder);
    const QStringList locales = argc > 2 ? QStringList{QString::fromLocal8Bit(argv[2])}
                                         : QStringList{"en_US", "zh_CN"};
    for (const QString& locale : locales) {
        QTemporaryDir settings;
        Fixture f(settings.path(), locale);
        if (!f.reset(5)) return 1;
        f.column()->source()->setCopiedPreset(1);
        QTest::qWait(700);
        f.window()->grab().save(folder + "/preset_list_" + locale + ".png");
        f.rightClick(7);
        QTest::qWait(400);
        f.window()->grab().save(folder + "/preset_list_menu_" + locale + ".png");
        DialogHelper::dismiss(f.window());
        QTest::mouseClick(f.column()->manageButton(), Qt::LeftButton);
        QTest::qWait(400);  // nothing ticked: Import, Export and Delete closed
        f.window()->grab().save(folder + "/preset_list_manage_closed_" + locale + ".png");
        f.click(3);
        f.click(6);
        QTest::qWait(400);
        f.window()->grab().save(folder + "/preset_list_manage_" + locale + ".png");
        // Unsaved edits of the first preset, with its own name and with the longest one.
        if (!f.reset(0) || !f.modify()) return 1;
        QTest::qWait(400);
        f.window()->grab().save(folder + "/preset_list_mark_" + locale + ".png");
        if (!f.reset(0) || !f.rename(0, kLongestName) || !f.modify()) return 1;
        QTest::qWait(400);
        f.window()->grab().save(folder + "/preset_list_mark_long_" + locale + ".png");
        QTest::mouseClick(f.column()->manageButton(), Qt::LeftButton);
        QTest::qWait(400);
        f.window()->grab().save(folder + "/preset_list_manage_mark_long_" + locale + ".png");
        // The column alone, with names cut in either mode.
        for (const bool manage : {true, false}) {
            const QString mode = manage ? QStringLiteral("manage_") : QString();
            f.rows().verticalScrollBar()->setValue(0);
            QTest::qWait(400);
            if (RvPresetItem* row = f.row(1))
                row->showName(QStringLiteral("琥珀之路十一号的很长的预设名字"));
            QTest::qWait(100);
            f.column()->grab().save(folder + "/preset_list_cut_" + mode + locale + ".png");
            f.row(200);
            QTest::qWait(400);
            f.column()->grab().save(folder + "/preset_list_cut_51A_" + mode + locale + ".png");
            if (manage) QTest::mouseClick(f.column()->manageButton(), Qt::LeftButton);
        }
    }
    return 0;
}
