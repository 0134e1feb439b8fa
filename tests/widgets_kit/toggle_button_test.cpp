/*
 * Tests RvToggleButton as a tab header that shares a TabSelection with another header. The Tabs
 * fixture shows a window with buttons for tabs 0 and 1, and it counts the tabIndex listener calls,
 * so the tests can compare real changes of the value with the notified signal, which is also
 * emitted when the tab already shown is clicked. underlineColour reads the drawn underline at its
 * centre, scaled by the picture's device pixel ratio, to check which header carries the accent
 * colour. A button built with no selection is checked to change nothing when it is clicked.
 */
#include "widgets/toggle_button/rv_toggle_button.h"
#include "widgets/toggle_button/tab_selection.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

// Two tab headers over one selection, as the preset column has them.
class ToggleButtonTest : public QObject {
    Q_OBJECT

    struct Tabs {
        // selection is declared before window, so it is destroyed after the window and the buttons
        // the window owns.
        TabSelection selection;
        QWidget window;
        RvToggleButton* presets = nullptr;
        RvToggleButton* irs = nullptr;
        int tabChanges = 0;

        Tabs() {
            auto* row = new QHBoxLayout(&window);
            presets = new RvToggleButton(0, QStringLiteral("Preset List"), &selection);
            irs = new RvToggleButton(1, QStringLiteral("IR(20)"), &selection);
            row->addWidget(presets);
            row->addSpacing(80);
            row->addWidget(irs);
            // The listener runs only when tabIndex actually changes, so tabChanges stays at 1 when
            // a click repeats the same tab.
            selection.tabIndex.listen([this](int) { ++tabChanges; });
            window.setStyleSheet(QStringLiteral("background: #050505;"));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
    };

    // The underline's middle pixel as drawn.
    static QColor underlineColour(RvToggleButton* button) {
        // The grab can have a device pixel ratio above 1, so the logical centre of underlineRect
        // is scaled before the pixel is read.
        const QImage picture = button->grab().toImage();
        const QRect bar = button->underlineRect();
        const qreal ratio = picture.devicePixelRatio();
        return picture.pixelColor(
            QPoint(int(bar.center().x() * ratio), int(bar.center().y() * ratio)));
    }

private slots:
    void tapsShowTheirTabAndAlwaysNotify() {
        Tabs tabs;
        QSignalSpy notified(&tabs.selection, &TabSelection::notified);
        const QColor accent(0xFFF4B755u);

        QVERIFY(tabs.presets->isShown());
        QVERIFY(!tabs.irs->isShown());
        QCOMPARE(underlineColour(tabs.presets), accent);
        QVERIFY(underlineColour(tabs.irs) != accent);

        QTest::mouseClick(tabs.irs, Qt::LeftButton);
        QCOMPARE(tabs.selection.tabIndex.value(), 1);
        QCOMPARE(tabs.tabChanges, 1);
        QCOMPARE(notified.count(), 1);
        QVERIFY(tabs.irs->isShown());
        QVERIFY(!tabs.presets->isShown());
        QCOMPARE(underlineColour(tabs.irs), accent);
        QVERIFY(underlineColour(tabs.presets) != accent);
        // The shown title is larger, and its bar is as wide as the title plus 15.
        QVERIFY(tabs.irs->titleFont().pixelSize() > tabs.presets->titleFont().pixelSize());
        QVERIFY(tabs.irs->titleFont().bold() && tabs.presets->titleFont().bold());
        QCOMPARE(
            tabs.irs->underlineRect().width(),
            QFontMetrics(tabs.irs->titleFont()).horizontalAdvance(QStringLiteral("IR(20)")) + 15);

        // The tab already shown: the value stays, the tab body is still told.
        QTest::mouseClick(tabs.irs, Qt::LeftButton);
        QCOMPARE(tabs.selection.tabIndex.value(), 1);
        QCOMPARE(tabs.tabChanges, 1);
        QCOMPARE(notified.count(), 2);
        QVERIFY(tabs.irs->isShown());

        QTest::mouseClick(tabs.presets, Qt::LeftButton);
        QCOMPARE(tabs.selection.tabIndex.value(), 0);
        QCOMPARE(notified.count(), 3);
        QVERIFY(tabs.presets->isShown());
        QCOMPARE(underlineColour(tabs.presets), accent);
        QVERIFY(underlineColour(tabs.irs) != accent);
    }

    void followsTheSelectionAndOutlivesIt() {
        Tabs tabs;
        // Setting the value directly, without a click, is enough for the buttons to follow it.
        tabs.selection.tabIndex.set(1);  // set elsewhere (the column's own rules)
        QVERIFY(tabs.irs->isShown());

        // This button has no selection, so it shows no tab, and clicking it leaves the shared
        // selection at 1.
        auto* orphan = new RvToggleButton(0, QStringLiteral("Preset List"), nullptr);
        orphan->setParent(&tabs.window);
        orphan->show();
        QVERIFY(!orphan->isShown());
        QTest::mouseClick(orphan, Qt::LeftButton);  // nothing to tell: nothing happens
        QCOMPARE(tabs.selection.tabIndex.value(), 1);
    }
};

QTEST_MAIN(ToggleButtonTest)
#include "toggle_button_test.moc"
