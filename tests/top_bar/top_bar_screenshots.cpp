// Takes pictures of the connected main window as the user sees it, in one language: the whole
// window, then with the top menu and each of its submenus open, the drum rhythm menu and the
// footswitch mode list. Popups are windows of their own, so the pictures are of the screen.
//
//   top_bar_screenshots OUTPUT_FOLDER en_US|zh_CN
//
// Run through scripts/screenshots.sh (under Xvfb with VELMORA_SHOTS_XVFB=1).

#include "pages/main_window/app_bar/rv_menu_button.h"
#include "rv_components/drum/rv_drum_widget.h"
#include "support/screenshot_args.h"
#include "top_bar/connected_app.h"
#include "widgets/dropdown_search/dropdown_search.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

#include <cstdio>

using namespace top_bar_test;

namespace {

QAction* entryOf(QMenu* menu, int index) {
    return menu->actions().value(index);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<ScreenshotArgs> args = screenshotArgs(argc, argv);
    if (!args) return 2;
    const QDir out = args->out;
    const QString locale = args->locale;
    const QString tag = args->tag;
    ConnectedApp app;
    if (!app.start(locale)) {
        std::fprintf(stderr, "the main layout did not appear\n");
        return 1;
    }
    QMainWindow& window = app.app().window();
    window.move(0, 0);
    QTest::qWait(500);
    // The menus open under the right half of the bar: their pictures show that corner only.
    const QRect corner(600, 0, 1000, 380);
    auto shot = [&](const QString& name, QRect area = QRect(0, 0, 1600, 900)) {
        QTest::qWait(300);
        const QString path = out.filePath(QStringLiteral("top-bar-%1-%2.png").arg(name, tag));
        QScreen* screen = window.screen();
        const QPixmap picture =
            QGuiApplication::platformName() == QLatin1String("offscreen")
                ? window.grab()
                : screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        picture.save(path);
        std::printf("%s\n", qPrintable(path));
    };
    shot(QStringLiteral("window"));

    auto* menu = app.find<RvMenuButton>();
    QTest::mouseClick(menu->button(), Qt::LeftButton);
    shot(QStringLiteral("menu"), corner);
    for (int index : {3, 5}) {  // "Help" and "Language"
        QAction* sub = entryOf(menu->menu(), index);
        menu->menu()->setActiveAction(sub);
        QTest::mouseMove(menu->menu(), menu->menu()->actionGeometry(sub).center());
        QTest::qWait(400);
        shot(index == 3 ? QStringLiteral("menu-help") : QStringLiteral("menu-language"), corner);
    }
    menu->menu()->hide();

    auto* drum = app.find<RvDrumWidget>();
    QTest::mouseClick(drum->styleButton(), Qt::LeftButton);
    QAction* rock = entryOf(drum->styleMenu(), 0);
    drum->styleMenu()->setActiveAction(rock);
    QTest::mouseMove(drum->styleMenu(), drum->styleMenu()->actionGeometry(rock).center());
    QTest::qWait(400);
    shot(QStringLiteral("drum-styles"), corner);
    drum->styleMenu()->hide();

    QTest::mouseClick(drum->footswitchField(), Qt::LeftButton, {}, QPoint(10, 10));
    shot(QStringLiteral("footswitch-mode"), corner);
    drum->footswitchField()->closeDropDownSearch();
    return 0;
}
