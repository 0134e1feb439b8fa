// Takes pictures of the kit's list, menu, tab and equaliser controls, in one language: a
// preset-like column with its two tabs and a long list, a row's context menu opened near the
// window's corner, the list while a row is dragged (the gap shown), a menu with a submenu, and
// the equaliser sliders with the progress bar.
//
//   kit_screenshots OUTPUT_FOLDER en_US|zh_CN
//
// Run through scripts/screenshots.sh.

#include "common/l10n/rv_translator.h"
#include "widgets/context_menu/context_menu.h"
#include "widgets/context_menu/context_menu_area.h"
#include "widgets/context_menu/context_menu_entry.h"
#include "widgets/eq_slider/eq_slider_widget.h"
#include "widgets/reorderable_list/rv_reorderable_list_view.h"
#include "widgets/toggle_button/rv_toggle_button.h"
#include "widgets/toggle_button/tab_selection.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The style column cycles through these five names by row index, so row 7 shows kStyles[7 % 5],
// which is "Pop".
const QStringList kStyles = {"Rock", "Metal", "Pop", "Blues", "Country"};

// A row as the preset list shows one: number, name and style.
class SampleRow : public QWidget {
public:
    // The number column is fixed at 40 px and the style column at 80 px, while the name takes the
    // rest through its stretch of 1. WA_StyledBackground and the object name are what let the
    // "#sampleRow" rule set in bind paint a background on this plain QWidget.
    SampleRow() {
        setAttribute(Qt::WA_StyledBackground);
        setObjectName(QStringLiteral("sampleRow"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 0, 8, 0);
        number_ = new QLabel;
        number_->setFixedWidth(40);
        name_ = new QLabel;
        style_ = new QLabel;
        style_->setFixedWidth(80);
        layout->addWidget(number_);
        layout->addWidget(name_, 1);
        layout->addWidget(style_);
    }
    // The number comes from the index: index 5 gives 5 / 4 + 1 = 2, padded to "02", and letters[5
    // % 4] = 'B', so the text is "02-B". The whole style sheet is set again on every call, so a
    // row that was bound to index 3 loses its highlight when it is bound to another index.
    void bind(int index, const QString& name) {
        const char* letters = "ABCD";
        number_->setText(QStringLiteral("%1-%2")
                             .arg(index / 4 + 1, 2, 10, QLatin1Char('0'))
                             .arg(QLatin1Char(letters[index % 4])));
        name_->setText(name);
        style_->setText(kStyles[index % kStyles.size()]);
        // Only index 3 is drawn as the selected row, whatever the list scrolls to.
        const bool selected = index == 3;
        const QString colour = selected ? QStringLiteral("#F4B755") : QStringLiteral("#CCCCCC");
        // The first argument fills the row's background and the second colours all three labels'
        // text.
        setStyleSheet(
            QStringLiteral("#sampleRow { background: %1; border-radius: 2px; }"
                           "QLabel { color: %2; font-size: 14px; }")
                .arg(selected ? QStringLiteral("#2B2C2E") : QStringLiteral("#161617"), colour));
    }

private:
    QLabel* number_;
    QLabel* name_;
    QLabel* style_;
};

// Builds the six row entries. Each text goes through rvTr, so the menu follows the locale set in
// main, and each icon file is named after the entry's second string. Paste is the only entry built
// with open set to false, and Delete alone gets its own colour and an untinted icon.
QList<QWidget*> rowMenu(ContextMenu* menu) {
    const QList<std::pair<QString, QString>> entries = {{"Import", "import"}, {"Export", "export"},
                                                        {"Rename", "rename"}, {"Copy", "copy"},
                                                        {"Paste", "paste"},   {"Delete", "delete"}};
    QList<QWidget*> list;
    for (const auto& [text, icon] : entries) {
        ContextMenuEntry::Config c;
        c.text = rvTr(text);
        c.iconPath = QStringLiteral("assets/image/common/dropdown_icon_%1.png").arg(icon);
        c.open = text != QLatin1String("Paste");
        if (text == QLatin1String("Delete")) {
            // The value is ARGB, so the leading FF makes the colour fully opaque.
            c.colour = QColor(0xFFE5484Du);
            c.tintIcon = false;  // the bin picture has its own red disc
        }
        list << new ContextMenuEntry(menu, c);
    }
    return list;
}

// Builds a two-entry menu. "Add" carries a submenu factory and "Paste" has open set to false, and
// both are 48 high.
QList<QWidget*> chainMenu(ContextMenu* menu) {
    ContextMenuEntry::Config add;
    add.text = rvTr(QStringLiteral("Add"));
    add.height = 48;
    add.submenuWidth = 120;
    // The factory receives the submenu's own ContextMenu, and its ten entries are parented to that
    // menu rather than the outer one.
    add.submenu = [](ContextMenu* m) {
        QList<QWidget*> names;
        // These names skip rvTr, so they read the same in both locales.
        for (const char* n : {"DYN", "WAH", "DRV", "AMP", "CAB", "IR", "EQ", "MOD", "DLY", "RVB"}) {
            ContextMenuEntry::Config c;
            c.text = QString::fromLatin1(n);
            c.height = 30;
            names << new ContextMenuEntry(m, c);
        }
        return names;
    };
    ContextMenuEntry::Config paste;
    paste.text = rvTr(QStringLiteral("Paste"));
    paste.iconPath = QStringLiteral("assets/image/common/dropdown_icon_paste.png");
    paste.height = 48;
    paste.open = false;
    return {new ContextMenuEntry(menu, add), new ContextMenuEntry(menu, paste)};
}

// Waits 400 ms before grabbing. Folder "out", name "submenu" and locale "zh_CN" give
// "out/kit_submenu_zh_CN.png". A path is printed only when the PNG was written, so the printed
// list names just the pictures that exist.
void save(QWidget* window, const QString& folder, const QString& name, const QString& locale) {
    QTest::qWait(400);  // the animations end
    const QString path = QStringLiteral("%1/kit_%2_%3.png").arg(folder, name, locale);
    if (window->grab().save(path)) std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Exits with 2 on a usage error and with 1 if the window never appears, so a caller can tell
    // the two apart.
    if (argc < 3) {
        std::fprintf(stderr, "usage: kit_screenshots OUTPUT_FOLDER en_US|zh_CN\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString locale = QString::fromLocal8Bit(argv[2]);
    // The locale must be set before any rvTr call below, because the tab titles and menu texts are
    // translated at the moment they are built.
    RvTranslator::instance().setLocale(locale);

    QWidget window;
    window.setObjectName(QStringLiteral("kitWindow"));
    window.setStyleSheet(QStringLiteral("#kitWindow { background: #050505; }"));
    window.setAttribute(Qt::WA_StyledBackground);
    window.resize(1400, 740);

    // The preset column: tabs above a long list.
    auto* column = new QWidget(&window);
    // The column is placed by hand at the window's left edge, 380 px wide and the full 740 px
    // high, and its own layout only arranges its contents.
    column->setGeometry(0, 0, 380, 740);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(10, 10, 10, 10);
    // Both toggle buttons hold this one selection, so clicking either shows its tab and hides the
    // other.
    TabSelection tabs;
    auto* tabRow = new QHBoxLayout;
    tabRow->addStretch();
    tabRow->addWidget(new RvToggleButton(0, rvTr(QStringLiteral("Preset List")), &tabs));
    tabRow->addSpacing(80);
    tabRow->addWidget(new RvToggleButton(1, rvTr(QStringLiteral("IR(20)")), &tabs));
    tabRow->addStretch();
    columnLayout->addLayout(tabRow);

    auto* list = new RvReorderableListView;
    list->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; }"
        "QScrollBar::handle:vertical { background: #404040; border-radius: 3px; min-height: 30px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
    // The scroll bar is kept on so that it always appears in the pictures.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList names;
    // All 240 names are built once, in the chosen language. bindRow captures them by value and
    // looks them up by index.
    for (int i = 0; i < 240; ++i)
        names << (locale == QLatin1String("zh_CN") ? QStringLiteral("清音 %1").arg(i + 1)
                                                   : QStringLiteral("Clean Tone %1").arg(i + 1));
    RvReorderableListView::Config config;
    config.itemCount = 240;
    // Each row the list makes is a SampleRow wrapped in a ContextMenuArea built with rowMenu, so a
    // right click on any row opens the row menu.
    config.createRow = [list] {
        auto* row = new SampleRow;
        return new ContextMenuArea(row, rowMenu, 140);
    };
    // The widget handed in is the wrapper that createRow returns. child() gives back the SampleRow
    // inside it, and both casts depend on createRow building exactly that pair.
    config.bindRow = [names](QWidget* row, int index) {
        static_cast<SampleRow*>(static_cast<ContextMenuArea*>(row)->child())
            ->bind(index, names[index]);
    };
    // The key is the index itself, so in this program an entry's key changes whenever the rows are
    // bound to other entries.
    config.rowKey = [](int index) { return QString::number(index); };
    list->apply(config);
    columnLayout->addWidget(list, 1);

    // The equaliser sliders and the progress bar.
    auto* eq = new QWidget(&window);
    eq->setGeometry(420, 40, 700, 300);
    EQSliderWidget::Config volume;
    volume.alignment = EQSliderAlignment::LeftAndRight;
    volume.width = 450;
    volume.height = 30;
    volume.fontSize = 15;
    volume.value = 72;
    volume.conversionCode = QStringLiteral("ValToStr_021");
    (new EQSliderWidget(volume, eq))->move(0, 0);
    // Stages 0 and 1 run from 20 to 20000 and sit at 1000, while stage 2 runs from -20 to 20, sits
    // at -6 and uses its own conversion code. operation is false only for stage 1. They are placed
    // at x = 0, 90 and 180 on the row at y = 60.
    for (int i = 0; i < 3; ++i) {
        EQSliderWidget::Config stage;
        stage.width = 80;
        stage.height = 34;
        stage.fontSize = 10;
        stage.sizeBoxHeight = 10;
        stage.min = i == 2 ? -20 : 20;
        stage.max = i == 2 ? 20 : 20000;
        stage.value = i == 2 ? -6 : 1000;
        stage.conversionCode =
            i == 2 ? QStringLiteral("ValToStr_140") : QStringLiteral("ValToStr_021");
        stage.operation = i != 1;
        (new EQSliderWidget(stage, eq))->move(i * 90, 60);
    }
    EQSliderWidget::Config progress;
    // The same slider class, with isProgress set, draws the progress bar, and its value of 45 is
    // shown with the "%" symbol.
    progress.isProgress = true;
    progress.width = 300;
    progress.height = 40;
    progress.value = 45;
    progress.conversionCode = QStringLiteral("ValToStr_000000");
    progress.symbol = QStringLiteral("%");
    progress.lineColor = QColor(0xFFF4B755u);
    progress.backgroundColor = QColor(0xFF212225u);
    (new EQSliderWidget(progress, eq))->move(0, 140);

    // An area of the chain's kind.
    auto* chain = new QLabel(&window);
    chain->setGeometry(420, 400, 960, 250);
    chain->setStyleSheet(QStringLiteral("border: 1px solid #444547; border-radius: 10px;"));
    // The area wraps an empty QWidget and is given chainMenu, so a right click anywhere inside the
    // border opens the chain's menu.
    auto* chainArea = new ContextMenuArea(new QWidget, chainMenu, 120, &window);
    chainArea->setGeometry(chain->geometry());

    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    // Scrolling to row 200 shows the end of the list for "list_bottom". The scroll bar is then put
    // back to 0 so that row 18 and the handle of row 2 below are found from the top of the view.
    list->verticalScrollBar()->setValue(200 * RvReorderableListView::kItemExtent);
    save(&window, folder, QStringLiteral("list_bottom"), locale);
    list->verticalScrollBar()->setValue(0);

    // A right click on a row near the bottom: the menu is pushed up to stay inside.
    QWidget* viewport = list->viewport();
    // rowWidget can return null for a row that has no widget at the moment, hence the check before
    // clicking.
    QWidget* row = list->rowWidget(18);
    if (row) {
        const QPoint at(120, 20);
        QTest::mousePress(row, Qt::RightButton, {}, at);
        QTest::mouseRelease(row, Qt::RightButton, {}, at);
        save(&window, folder, QStringLiteral("context_menu"), locale);
        // Escape closes the row menu so that it does not cover the drag picture that follows.
        if (auto* menu = window.findChild<ContextMenu*>()) QTest::keyClick(menu, Qt::Key_Escape);
    }

    // A drag under way: row 2 held three rows further down.
    const QPoint handle = list->handleRect(2).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, handle);
    for (int i = 1; i <= 6; ++i) QTest::mouseMove(viewport, handle + QPoint(0, i * 19));
    save(&window, folder, QStringLiteral("list_drag"), locale);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, handle);  // back home: nothing moves

    // The chain's menu with its submenu, opened near the right edge.
    const QPoint near = chainArea->mapFrom(&window, QPoint(1330, 450));
    // The press must go to whichever widget lies under the point, the empty child if it covers it,
    // or else the area itself, in the same way as kit_test::widgetAt.
    QWidget* target = chainArea->childAt(near) ? chainArea->childAt(near) : chainArea;
    const QPoint local = target->mapFrom(chainArea, near);
    QTest::mousePress(target, Qt::RightButton, {}, local);
    QTest::mouseRelease(target, Qt::RightButton, {}, local);
    // The picture is taken only if the right click opened a menu. Its first entry is "Add", and
    // clicking it opens the submenu.
    if (ContextMenu* menu = chainArea->openMenu()) {
        QWidget* add = menu->entries().first();
        QTest::mouseClick(add, Qt::LeftButton);
        save(&window, folder, QStringLiteral("submenu"), locale);
    }
    // Returns 0 even when a picture failed to save. Only the printed paths show which pictures
    // were written.
    return 0;
}
