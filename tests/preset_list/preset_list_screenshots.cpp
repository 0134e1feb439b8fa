// Not a test: pictures of the main window with the preset column, in English and Chinese, as it
// is and with a row's menu open. Written to the folder given as the first argument.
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
        f.click(3);
        f.click(6);
        QTest::qWait(400);
        f.window()->grab().save(folder + "/preset_list_manage_" + locale + ".png");
    }
    return 0;
}
