// Takes pictures of the effect chain as the user sees it, against a virtual pedal: with 1, 6
// and 12 modules, during a drag with the gap open, and with each right-click menu open.
//
//   effect_chain_screenshots OUTPUT_FOLDER en_US|zh_CN
#include "effect_chain/chain_session.h"

#include "pages/main_window/effect_chain/effect_item.h"
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"

#include "widgets/context_menu/context_menu.h"
#include "widgets/context_menu/context_menu_entry.h"
#include "support/screenshot_args.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

// Exits 2 on bad arguments, 1 when the pedal never connects or any chain or picture fails, and 0
// otherwise.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<ScreenshotArgs> args = screenshotArgs(argc, argv);
    if (!args) return 2;
    const QDir out = args->out;
    const QString locale = args->locale;
    const QString tag = args->tag;
    // The locale goes to the app, so the texts in the pictures follow it.
    ChainSession session(locale);
    if (!session.connect()) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    int failures = 0;
    // Waits 300 ms before grabbing, then saves the window as chain-NAME-TAG.png; a saved path is
    // printed, a failed save counted.
    auto shoot = [&](const QString& name) {
        QTest::qWait(300);
        const QString path = out.filePath(QStringLiteral("chain-") + name + QLatin1Char('-') +
                                          tag + QStringLiteral(".png"));
        if (session.app().window().grab().save(path))
            std::printf("%s\n", qPrintable(path));
        else
            ++failures;
    };
    const std::pair<const char*, std::vector<int>> chains[] = {
        {"1", {4}},
        {"6", {0, 3, 4, 5, 9, 10}},
        {"12", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14}},
    };
    for (const auto& [name, modules] : chains) {
        // A failed setChain is counted, but the picture is still taken.
        if (!session.setChain(modules)) ++failures;
        shoot(QString::fromLatin1(name));
    }
    // A drag of the third module hovering left of the fifth, in a chain of 6 and of 12.
    const std::pair<const char*, std::vector<int>> dragged[] = {
        {"drag", {0, 3, 4, 5, 9, 10}},
        {"drag-12", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14}},
    };
    for (const auto& [name, modules] : dragged) {
        if (!session.setChain(modules)) {
            ++failures;
            continue;
        }
        RvEffectChainWidget* chain = session.chainWidget();
        QTest::qWait(100);
        // The third module is dragged; the fifth one's category marks the module to hover, and
        // each list holds distinct categories, so exactly one item matches.
        EffectItem* item = chain->items()[2];
        const int overModule = moduleCategoryNumber(chain->items()[4]->effect().name);
        const QPoint grab = item->pictureRect().center();
        QTest::mousePress(item, Qt::LeftButton, {}, grab);
        // Moving 15 past the press lifts the module into a drag, as in the view test.
        QTest::mouseMove(item, grab + QPoint(15, 0));
        QWidget* window = &session.app().window();
        QPoint pointer = item->mapTo(window, grab + QPoint(15, 0));
        // The gap that opens moves the modules, so each of three rounds aims again at the target's
        // current place, then waits 250 ms.
        for (int round = 0; round < 3; ++round) {
            EffectItem* over = nullptr;
            for (EffectItem* i : chain->items())
                if (moduleCategoryNumber(i->effect().name) == overModule) over = i;
            // Puts the dragged picture's left edge 15 before the target's `globalOffset().x()`,
            // more than the 10 that still counts as middle in the drop rules.
            const QPoint to(over->globalOffset().x() - 15 + grab.x() - item->pictureRect().left(),
                            pointer.y());
            // Four equal steps: with a 40 pixel distance, the pointer moves 10 each time.
            for (int step = 1; step <= 4; ++step)
                QTest::mouseMove(window, pointer + (to - pointer) * step / 4);
            pointer = to;
            QTest::qWait(250);
        }
        shoot(QString::fromLatin1(name));
        // Escape ends the drag without a drop before the button comes up, so the chain stays as
        // set.
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::mouseRelease(window, Qt::LeftButton, {}, pointer);
    }
    // The right-click menus: a module's after a copy, and the chain area's with its categories.
    if (session.setChain({0, 3, 4, 5, 9, 10})) {
        QWidget* window = &session.app().window();
        RvEffectChainWidget* chain = session.chainWidget();
        // A copy first, so the module menu in the picture shows Paste enabled.
        session.controller()->copyEffect(chain->items()[1]->effect());
        QTest::qWait(2500);  // the copy's toast has gone
        EffectItem* item = chain->items()[2];
        QTest::mouseClick(item, Qt::RightButton, {}, item->pictureRect().center());
        shoot(QStringLiteral("module-menu"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::qWait(200);
        QWidget* area = chain->chainArea();
        QTest::mouseClick(area, Qt::RightButton, {}, QPoint(area->width() - 140, 30));
        QTest::qWait(200);
        // The chain area's first entry is Add; clicking it unfolds the category submenu before the
        // picture.
        for (ContextMenu* menu : window->findChildren<ContextMenu*>())
            if (menu->isVisible() && !menu->entries().isEmpty())
                QTest::mouseClick(menu->entries().first(), Qt::LeftButton);
        shoot(QStringLiteral("add-menu"));
    }
    // Any counted failure turns the exit code into 1, even when every later picture was saved.
    return failures == 0 ? 0 : 1;
}
