// Choosing presets in the column against the virtual pedal, each checked on the pedal's side: a
// click switches the pedal; with unsaved edits the save warning and each way out of it; a held
// arrow key walks the list and sends one switch on release; the states that could leave the
// list deaf, reached and shown to answer; a preset chosen on the pedal moves the selection
// without anything sent back; and the pedal unplugged in the middle of a switch.

#include "preset_list_fixture.h"

#include <QTemporaryDir>

using namespace preset_list_test;

class PresetListSwitchingTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::unique_ptr<Fixture> f_;

    PedalProcess& pedal() { return *f_->pedal; }
    PresetListSourceController& source() { return f_->source(); }
    PresetListSwitching& switching() { return *f_->column()->switching(); }

private slots:
    void initTestCase() { f_ = std::make_unique<Fixture>(dir_.path()); }
    void cleanupTestCase() { f_.reset(); }
    void init() {
        pedal().control({"delay", "0"});
        QVERIFY(f_->reset(2));
    }

    void clickSwitchesThePedal() {
        f_->click(5);
        QTRY_COMPARE(readMemory(pedal()).current, 5);
        QTRY_COMPARE(source().selectedIndex(), 5);
        QCOMPARE(switchesIn(received(pedal())), QList<int>{5});
        // The row of the new preset is drawn as the selected one.
        QTRY_VERIFY(f_->row(5)->data().selected);
        QVERIFY(!f_->row(2)->data().selected);
        QCOMPARE(f_->row(5)->data().textColour, QColor(0xFFF4B755u));

        // Clicking the selected row clears a multi-selection and sends nothing.
        QTRY_VERIFY(switching().readyForChange());
        f_->click(7, Qt::ControlModifier);
        QTRY_COMPARE(source().selectedIndexes(), (QList<int>{5, 7}));
        f_->click(5);
        QTRY_VERIFY(source().selectedIndexes().isEmpty());
        QTest::qWait(200);
        QVERIFY(switchesIn(received(pedal())).isEmpty());
    }

    // Until the new preset's data arrives further clicks are ignored; a click made meanwhile
    // frees the list a second later, so a pedal that never answers cannot hold it.
    void clicksWaitForThePedalsAnswer() {
        QVERIFY(pedal().control({"drop", "0x10000001"}));  // the switch is never answered
        f_->click(6);
        QTRY_COMPARE(readMemory(pedal()).current, 6);
        QVERIFY(!switching().readyForChange());
        f_->click(8);  // ignored
        QTest::qWait(300);
        QCOMPARE(readMemory(pedal()).current, 6);
        QTRY_VERIFY_WITH_TIMEOUT(switching().readyForChange(), 3000);
        QVERIFY(!switching().timerRunning());
        // Freed: the arrow keys walk again (an expired timer does not block them) ...
        f_->hold(Qt::Key_Down, 100);
        QTRY_COMPARE(readMemory(pedal()).current, 7);
        QTRY_VERIFY(switching().readyForChange());
        // ... and a click switches.
        f_->click(9);
        QTRY_COMPARE(readMemory(pedal()).current, 9);
    }

    void saveWarningAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Continue: stored, then switched") << "confirm";
        QTest::newRow("Cancel: switched, edits dropped") << "cancel";
        QTest::newRow("close picture: stays") << "close";
    }
    void saveWarningAnswers() {
        QFETCH(QString, answer);
        QVERIFY(f_->modify());
        QTRY_COMPARE(f_->row(2)->shownName(), readMemory(pedal()).names[2] + " *");
        received(pedal());
        f_->click(7);
        QTRY_VERIFY(f_->warning());
        QTest::qWait(100);
        QVERIFY(received(pedal()).isEmpty());  // nothing before the answer
        QAbstractButton* b = Fixture::button(f_->warning(), answer.toLatin1().constData());
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        if (answer == "close") {
            QTest::qWait(700);
            const PedalMemory m = readMemory(pedal());
            QCOMPARE(m.current, 2);
            QVERIFY(m.modified);
            QVERIFY(received(pedal()).isEmpty());
            QCOMPARE(source().selectedIndex(), 2);
            QCOMPARE(source().model().currentIndex, 2);
            QVERIFY(source().isCurrentPresetModified());
            // The list still answers: the next click asks again, and Cancel switches.
            QVERIFY(switching().readyForChange());
            f_->click(7);
            QTRY_VERIFY(f_->warning());
            QTest::mouseClick(Fixture::button(f_->warning(), "cancel"), Qt::LeftButton);
        }
        QTRY_COMPARE(readMemory(pedal()).current, 7);
        const QStringList lines = received(pedal());
        QCOMPARE(switchesIn(lines), QList<int>{7});
        if (answer == "confirm") {
            QCOMPARE(savesIn(lines), QList<int>{2});
            auto first = [&lines](const char* start) {
                for (qsizetype i = 0; i < lines.size(); ++i)
                    if (lines[i].startsWith(QLatin1String(start))) return i;
                return qsizetype(-1);
            };
            QVERIFY(first("18 05000001") < first("18 10000001 01000a01"));
        } else {
            QVERIFY(savesIn(lines).isEmpty());
        }
        QVERIFY(!readMemory(pedal()).modified);
        QTRY_VERIFY(!source().isCurrentPresetModified());
    }

    void heldArrowWalksAndSendsOnceOnRelease() {
        f_->hold(Qt::Key_Down, 1200);
        const int stopped = source().selectedIndex();
        QVERIFY2(stopped >= 4, qPrintable(QString::number(stopped)));  // a row per 500 ms
        QTRY_COMPARE(readMemory(pedal()).current, stopped);
        QCOMPARE(switchesIn(received(pedal())), QList<int>{stopped});

        // Before the answer to that switch has settled, a new press does nothing.
        QTRY_VERIFY(switching().readyForChange());
        QVERIFY(pedal().control({"delay", "800"}));
        f_->hold(Qt::Key_Up, 50);
        QTRY_COMPARE(readMemory(pedal()).current, stopped - 1);
        f_->hold(Qt::Key_Up, 50);
        QCOMPARE(source().selectedIndex(), stopped - 1);
        QTRY_VERIFY_WITH_TIMEOUT(switching().readyForChange(), 3000);
        QCOMPARE(switchesIn(received(pedal())), QList<int>{stopped - 1});

        // Up on the first row goes to the last.
        pedal().control({"delay", "0"});
        QVERIFY(f_->reset(0));
        f_->hold(Qt::Key_Up, 50);
        QTRY_COMPARE(readMemory(pedal()).current, 239);
    }

    // A walk that ends where it began sends nothing and frees the list at once.
    void walkBackToTheStartSendsNothing() {
        // A preset whose name no other name contains: the search shows it alone.
        const QStringList names = readMemory(pedal()).names;
        int alone = -1;
        for (int i = 0; i < names.size() && alone < 0; ++i)
            if (names.filter(names[i], Qt::CaseInsensitive).size() == 1) alone = i;
        QVERIFY(alone >= 0);
        QVERIFY(f_->reset(alone));
        source().searchText.set(names[alone]);
        QTRY_COMPARE(f_->rows().rowCount(), 1);
        f_->hold(Qt::Key_Down, 50);
        QVERIFY(!switching().keyNavigating());
        QVERIFY(switching().readyForChange());
        QTest::qWait(200);
        QVERIFY(switchesIn(received(pedal())).isEmpty());
        // A few rows: one step down per row, each once the step's wait is over, wraps back to
        // the start.
        int pair = -1;
        for (int i = 0; i < names.size() && pair < 0; ++i)
            if (names.filter(names[i], Qt::CaseInsensitive).size() > 1) pair = i;
        QVERIFY(pair >= 0);
        QVERIFY(f_->reset(pair));
        source().searchText.set(names[pair]);
        const int count = static_cast<int>(names.filter(names[pair], Qt::CaseInsensitive).size());
        QTRY_COMPARE(f_->rows().rowCount(), count);
        f_->rows().setFocus();
        f_->key(QEvent::KeyPress, Qt::Key_Down);
        for (int step = 1; step < count; ++step) {
            QVERIFY(source().selectedIndex() != pair);
            QTRY_VERIFY(!switching().timerRunning());
            f_->key(QEvent::KeyRelease, Qt::Key_Down, true);
            f_->key(QEvent::KeyPress, Qt::Key_Down, true);
        }
        f_->key(QEvent::KeyRelease, Qt::Key_Down);
        QCOMPARE(source().selectedIndex(), pair);
        QVERIFY(!switching().keyNavigating());
        QVERIFY(switching().readyForChange());
        QTest::qWait(200);
        QVERIFY(switchesIn(received(pedal())).isEmpty());
        f_->click(0);
        f_->click(1);
        QTRY_VERIFY(readMemory(pedal()).current != pair);
    }

    // The save question of an arrow key, and its close picture, which leaves the keys working.
    // The save question of a click or an arrow key open while the pedal switches preset itself:
    // the question goes and saves nothing, nor does a click where its Save was; the pedal's
    // presets keep what they hold, the list follows the pedal and answers again.
    void aSaveQuestionGoesWhenThePedalSwitches_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("a click on another row") << false;
        QTest::newRow("an arrow key") << true;
    }
    void aSaveQuestionGoesWhenThePedalSwitches() {
        QFETCH(bool, byKey);
        QVERIFY(f_->modify());
        const nlohmann::json stored = pedal().memory()["presets"];
        received(pedal());
        if (byKey)
            f_->hold(Qt::Key_Down, 50);
        else
            f_->click(7);
        QTRY_VERIFY(f_->warning());
        QAbstractButton* save = Fixture::button(f_->warning(), "confirm");
        QVERIFY(save);
        const QPoint where = save->mapTo(f_->window(), save->rect().center());

        QVERIFY(pedal().control({"footswitch", "50"}));
        QTRY_VERIFY(!f_->warning());
        QTRY_COMPARE(source().selectedIndex(), 50);
        if (QWidget* under = f_->window()->childAt(where))
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(f_->window(), where));
        QTest::qWait(400);
        const QStringList lines = received(pedal());
        QVERIFY(savesIn(lines).isEmpty());
        QVERIFY(switchesIn(lines).isEmpty());
        QVERIFY(pedal().memory()["presets"] == stored);
        QCOMPARE(readMemory(pedal()).current, 50);
        QTRY_VERIFY(switching().readyForChange() && !switching().keyNavigating());
        f_->click(9);
        QTRY_COMPARE(readMemory(pedal()).current, 9);
    }

    void arrowWithUnsavedEditsAsksFirst() {
        QVERIFY(f_->modify());
        received(pedal());
        f_->hold(Qt::Key_Up, 50);
        QTRY_VERIFY(f_->warning());
        QTest::mouseClick(Fixture::button(f_->warning(), "close"), Qt::LeftButton);
        QVERIFY(!switching().keyNavigating());
        QTest::qWait(200);
        QVERIFY(received(pedal()).isEmpty());
        QCOMPARE(readMemory(pedal()).current, 2);
        // Asked again; Continue stores the old preset and then moves up one row.
        f_->hold(Qt::Key_Up, 50);
        QTRY_VERIFY(f_->warning());
        QTest::mouseClick(Fixture::button(f_->warning(), "confirm"), Qt::LeftButton);
        QTRY_COMPARE(readMemory(pedal()).current, 1);
        const QStringList lines = received(pedal());
        QCOMPARE(savesIn(lines), QList<int>{2});
        QCOMPARE(switchesIn(lines), QList<int>{1});
        QTRY_VERIFY(!switching().keyNavigating());
        QTRY_VERIFY(switching().readyForChange());
    }

    void footswitchMovesTheSelectionWithoutSending() {
        QVERIFY(pedal().control({"footswitch", "37"}));
        QTRY_COMPARE(source().selectedIndex(), 37);
        QTRY_VERIFY(f_->row(37) && f_->row(37)->data().selected);
        QTest::qWait(300);
        QVERIFY(switchesIn(received(pedal())).isEmpty());
        QCOMPARE(readMemory(pedal()).current, 37);
        // The row is brought into view.
        const int top = 37 * PresetRowsView::kRowHeight;
        QScrollBar* bar = f_->rows().verticalScrollBar();
        QTRY_VERIFY(top >= bar->value() &&
                    top + PresetRowsView::kRowHeight <= bar->value() + f_->rows().viewport()->height());
    }

    // Unplugged while the save warning waits: no crash, the dialog and the list go with the
    // main layout; plugged in again, the list shows what the pedal holds.
    void unplugDuringASwitch() {
        QVERIFY(f_->modify());
        f_->click(4);
        QTRY_VERIFY(f_->warning());
        QVERIFY(pedal().control({"unplug"}));
        QTRY_COMPARE_WITH_TIMEOUT(f_->status(), ConnectionStatus::notConnected, 10000);
        QTRY_VERIFY(!f_->column());
        QVERIFY(DialogHelper::openDialogs(f_->window()).isEmpty());

        // While away, another program renamed preset 4 on the pedal; the pedal's current
        // preset is still the one with the edits.
        QVERIFY(pedal().control({"replug"}));
        QTRY_VERIFY_WITH_TIMEOUT(f_->connected(), 20000);
        const PedalMemory m = readMemory(pedal());
        QCOMPARE(m.current, 2);
        QTRY_COMPARE(f_->rows().rowCount(), 240);
        for (int i : {0, 2, 4, 239}) {
            QCOMPARE(source().entryAt(i)->name, m.names[i]);
            QCOMPARE(f_->row(i)->data().name, m.names[i]);
        }
        QCOMPARE(source().selectedIndex(), 2);
        QVERIFY(switching().readyForChange());
        f_->click(4);
        QTRY_VERIFY(f_->warning() || readMemory(pedal()).current == 4);
        if (f_->warning()) QTest::mouseClick(Fixture::button(f_->warning(), "cancel"), Qt::LeftButton);
        QTRY_COMPARE(readMemory(pedal()).current, 4);
    }

    // Unplugged in the 500 ms between "Continue" and the switch: nothing is sent afterwards.
    void unplugBetweenSaveAndSwitch() {
        QVERIFY(f_->modify());
        f_->click(6);
        QTRY_VERIFY(f_->warning());
        QTest::mouseClick(Fixture::button(f_->warning(), "confirm"), Qt::LeftButton);
        QVERIFY(pedal().control({"unplug"}));
        QTRY_COMPARE_WITH_TIMEOUT(f_->status(), ConnectionStatus::notConnected, 10000);
        QTest::qWait(700);
        QVERIFY(pedal().control({"replug"}));
        QTRY_VERIFY_WITH_TIMEOUT(f_->connected(), 20000);
        QVERIFY(switchesIn(received(pedal())).isEmpty());
        QCOMPARE(readMemory(pedal()).current, 2);
    }
};

QTEST_MAIN(PresetListSwitchingTest)
#include "switching_test.moc"
