// The preset list's controllers without a pedal: the filter and the index conversions as
// tables, the decision of a selection (shown only, sent, or asked about first) against the
// messages a recording sender receives, and their life in the registry across a connection.

#include "common/common/page_controllers.h"
#include "common/usb_tools/rv_message_manager.h"
#include "model/records/record_sender.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/page_controller_types.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "platform/dependency_registry.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/navigator.h"
#include "widgets/common/overlay_route.h"
#include "widgets/common/warning_dialog.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using List = PresetListSourceController::PresetList;

namespace {

// Builds a list entry from Latin-1 literals: name, id and style.
RvPresetListModel entry(const char* name, int id, const char* style) {
    return {QString::fromLatin1(name), id, QString::fromLatin1(style)};
}

// Names of the entries, for comparing lists in one line.
QStringList names(const List& list) {
    QStringList out;
    for (const auto& e : list) out << e.name;
    return out;
}

// One message seen by the recording sender: its address and its values, each cut to the low byte.
struct Sent {
    std::uint32_t address;
    std::vector<std::int64_t> payload;
};

}  // namespace

// Slots share the registry and the shared preset model, so each slot resets them through
// connectFresh or cleanCache. sent_ collects every message the controllers send through the
// recording sender.
class PresetListControllerTest : public QObject {
    Q_OBJECT
private:
    std::vector<Sent> sent_;
    // Shown and set as the navigator key, so the warnings open as dialogs on it and openWarning
    // can find them.
    QWidget window_;

    // Looks the controller up on every call, since a new connection replaces it. It dereferences
    // without a check, so a controller must be registered.
    PresetListSourceController& controller() {
        return *DependencyRegistry::instance().find<PresetListSourceController>();
    }
    RvModelPresetControl& model() { return RvModelPresetControl::sharedInstance(); }

    // The switches sent, as preset indices.
    QList<int> switches() const {
        // Keeps eight-value messages at 0x10000001 with 0x01 and 0x0A at positions 0 and 2, the
        // switch code, and takes the index from position 4. Indices up to 239 fit in that one
        // byte.
        QList<int> out;
        for (const Sent& s : sent_)
            if (s.address == 0x10000001 && s.payload.size() == 8 && s.payload[0] == 0x01 &&
                s.payload[2] == 0x0A)
                out << static_cast<int>(s.payload[4]);
        return out;
    }
    QList<int> saves() const {
        QList<int> out;
        for (const Sent& s : sent_)
            if (s.address == 0x05000001) out << static_cast<int>(s.payload[0]);
        return out;
    }

    // A fresh connection: the model with 240 entries "P0".."P239" and preset 3 current.
    void connectFresh(bool modified) {
        // Drops the previous slot's controllers. Running their deferred deletes makes
        // registerPageControllers create new ones.
        cleanCache();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        registerPageControllers();
        List list;
        // Ids start at 1000, so no id equals an index. Odd indices are styled Rock and the others
        // -.
        for (int i = 0; i < 240; ++i)
            list << RvPresetListModel{QStringLiteral("P%1").arg(i), 1000 + i,
                                      i % 2 ? QStringLiteral("Rock") : QStringLiteral("-")};
        *model().presetList = list;
        model().currentIndex = 3;
        model().currentPreset = std::make_shared<RvModelPreset>();
        model().currentPreset->isModified = modified ? 1 : 0;
        // Aligns the controller with index 3 without sending, then drops whatever setup sent, so
        // each slot sees only its own messages.
        controller().updateSelectedIndex(3, false);
        controller().refreshListModels();
        sent_.clear();
    }

    // Returns the first WarningDialog still open on window_, or null if there is none.
    WarningDialog* openWarning() {
        for (OverlayRoute* r : DialogHelper::openDialogs(&window_))
            if (auto* w = qobject_cast<WarningDialog*>(r); w && w->isOpen()) return w;
        return nullptr;
    }
    static QAbstractButton* button(QWidget* dialog, const char* name) {
        // Buttons are found by object name; the slots use confirm, cancel and close.
        return dialog->findChild<QAbstractButton*>(QLatin1String(name));
    }

private slots:
    void initTestCase() {
        addPageControllerTypes();
        window_.resize(800, 600);
        window_.show();
        Navigator::setNavigatorKey(&window_);
        // Records each message instead of sending it, masking every value to its low byte, and
        // reports success.
        setRecordSender([this](const RecordMessage& m) {
            Sent s{m.address, {}};
            for (std::int64_t v : RvMessageManager::instance().makeDataList(m.params))
                s.payload.push_back(v & 0xFF);
            sent_.push_back(s);
            return true;
        });
    }
    void cleanupTestCase() {
        setRecordSender({});
        cleanCache();
    }

    void filterAndConversions_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QStringList>("shown");
        // Style matches ignore case as search does, so Rock matches ROCK. All also keeps entries
        // styled -.
        QTest::newRow("all, no search: every entry, '-' too")
            << "" << "All" << QStringList{"Lead One", "clean", "LEAD two", "Pad", "twin"};
        QTest::newRow("search in any case") << "lead" << "All"
                                           << QStringList{"Lead One", "LEAD two"};
        QTest::newRow("style and search in any case")
            << "lead" << "rock" << QStringList{"LEAD two"};
        QTest::newRow("style alone") << "" << "Rock" << QStringList{"clean", "LEAD two"};
        QTest::newRow("nothing matches") << "zz" << "All" << QStringList{};
    }
    void filterAndConversions() {
        QFETCH(QString, search);
        QFETCH(QString, style);
        QFETCH(QStringList, shown);
        // Twin repeats id 1 and still shows, so the filter keeps entries that share an id.
        const List list{entry("Lead One", 1, "Metal"), entry("clean", 2, "ROCK"),
                        entry("LEAD two", 3, "Rock"), entry("Pad", 4, "-"),
                        entry("twin", 1, "Pop")};
        QCOMPARE(names(preset_list_index::filter(list, search, style)), shown);
    }

    void conversionsGoThroughIds() {
        // Two entries with the same id: both conversions find the first.
        const List list{entry("a", 7, "-"), entry("b", 8, "Rock"), entry("c", 7, "Rock")};
        const List shown = preset_list_index::filter(list, "", "Rock");
        QCOMPARE(names(shown), (QStringList{"b", "c"}));
        // Model index 1 is b, the first row shown.
        QCOMPARE(preset_list_index::toFiltered(list, shown, 1), 0);
        QCOMPARE(preset_list_index::toFiltered(list, shown, 0), 1);  // id 7 is shown at 1
        QCOMPARE(preset_list_index::toModel(list, shown, 1), 0);     // first id 7 in the list
        // An empty shown list finds nothing; out-of-range indices on either side give -1.
        QCOMPARE(preset_list_index::toFiltered(list, {}, 1), -1);
        QCOMPARE(preset_list_index::toModel(list, shown, 2), -1);
        QCOMPARE(preset_list_index::toModel(list, shown, -1), -1);
        QCOMPARE(preset_list_index::toFiltered(list, shown, 5), -1);
    }

    void stepsWrap_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("to");
        // Stepping wraps at both ends. From -1, when the selection is hidden, down starts at the
        // first row and up at the last; with no rows the answer is -1.
        QTest::newRow("last down -> first") << 2 << 3 << true << 0;
        QTest::newRow("first up -> last") << 0 << 3 << false << 2;
        QTest::newRow("hidden down -> first") << -1 << 3 << true << 0;
        QTest::newRow("hidden up -> last") << -1 << 3 << false << 2;
        QTest::newRow("single row stays") << 0 << 1 << true << 0;
        QTest::newRow("no rows") << -1 << 0 << true << -1;
    }
    void stepsWrap() {
        QFETCH(int, from);
        QFETCH(int, count);
        QFETCH(bool, down);
        QFETCH(int, to);
        QCOMPARE(preset_list_index::step(from, count, down), to);
    }

    void scrollTargets_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("target");  // -1: stays
        // A 340-pixel view with 34-pixel rows fits ten rows. A row out of view goes to the bottom
        // edge at row * 34 - 340 + 34: row 20 gives 680 - 306 = 374, row 2 gives 68 - 306 = -238,
        // and row -1 gives -340.
        QTest::newRow("below the view: to the bottom edge") << 20 << 0 << 374;
        QTest::newRow("above the view: also to the bottom edge") << 2 << 200 << -238;
        // At offset 0 rows 0 to 9 are inside, so rows 5 and 9 need no scroll.
        QTest::newRow("inside") << 5 << 0 << -1;
        QTest::newRow("last visible row") << 9 << 0 << -1;
        QTest::newRow("hidden selection: to the start") << -1 << 100 << -340;
    }
    void scrollTargets() {
        QFETCH(int, row);
        QFETCH(int, offset);
        QFETCH(int, target);
        const auto got = preset_list_index::scrollTarget(row, offset, 340, 34);
        // value_or(-1) turns an empty result, meaning no scroll, into the table's -1.
        QCOMPARE(got.value_or(-1), target);
    }

    void selectionDecides_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("update");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("switched");
        QTest::addColumn<bool>("asked");
        // Choosing the current index does nothing. Update false only shows the row and never asks.
        // Update true sends the switch, unless the preset is modified; then the warning opens and
        // the selection stays at 3.
        QTest::newRow("same index: nothing") << true << 3 << true << 3 << QList<int>{} << false;
        QTest::newRow("shown only") << false << 7 << false << 7 << QList<int>{} << false;
        QTest::newRow("modified, shown only: no question")
            << true << 7 << false << 7 << QList<int>{} << false;
        QTest::newRow("sent") << false << 7 << true << 7 << QList<int>{7} << false;
        QTest::newRow("modified, sent: asked first")
            << true << 7 << true << 3 << QList<int>{} << true;
    }
    void selectionDecides() {
        QFETCH(bool, modified);
        QFETCH(int, index);
        QFETCH(bool, update);
        QFETCH(int, selected);
        QFETCH(QList<int>, switched);
        QFETCH(bool, asked);
        connectFresh(modified);
        controller().updateSelectedIndex(index, update);
        QCOMPARE(controller().selectedIndex(), selected);
        QCOMPARE(switches(), switched);
        QCOMPARE(openWarning() != nullptr, asked);
        // A display-only change keeps the pedal's unsaved edits marked.
        if (!update) QCOMPARE(model().currentPreset->isModified, modified ? 1 : 0);
        if (!switched.isEmpty()) {
            // A sent switch makes the index current and clears the model's modified mark.
            QCOMPARE(model().currentIndex, index);
            QCOMPARE(model().currentPreset->isModified, 0);
        }
        // Closes any warning, so the next row starts with none open.
        DialogHelper::dismiss(&window_);
    }

    // Each way out of the save warning, checked on what is sent.
    void saveWarningAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Continue") << "confirm";
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close picture") << "close";
    }
    void saveWarningAnswers() {
        QFETCH(QString, answer);
        // Preset 3 is modified, so choosing 9 opens the warning.
        connectFresh(true);
        bool abandoned = false;
        connect(&controller(), &PresetListSourceController::switchAbandoned, this,
                [&] { abandoned = true; });
        controller().updateSelectedIndex(9);
        WarningDialog* dialog = openWarning();
        QVERIFY(dialog);
        QAbstractButton* b = button(dialog, answer.toLatin1().constData());
        QVERIFY2(b, qPrintable(answer));
        QElapsedTimer clock;
        clock.start();
        b->click();
        if (answer == "confirm") {
            // Confirm saves preset 3 at once, but sends the switch only after a wait. QTRY_COMPARE
            // polls until the switch arrives, and at least 450 ms must have passed by then.
            QCOMPARE(saves(), QList<int>{3});  // the old preset under its own name
            QVERIFY(switches().isEmpty());
            QTRY_COMPARE(switches(), QList<int>{9});
            QVERIFY(clock.elapsed() >= 450);
            QCOMPARE(controller().selectedIndex(), 9);
        } else if (answer == "cancel") {
            // Cancel discards the edits: nothing is saved and the switch goes out at once.
            QVERIFY(saves().isEmpty());
            QCOMPARE(switches(), QList<int>{9});
            QCOMPARE(controller().selectedIndex(), 9);
        } else {
            // Waits past the confirm delay to show that closing sends nothing, signals
            // switchAbandoned and restores the selection, current index and modified mark.
            QTest::qWait(600);
            QVERIFY(sent_.empty());
            QVERIFY(abandoned);
            QCOMPARE(controller().selectedIndex(), 3);
            QCOMPARE(model().currentIndex, 3);
            QCOMPARE(model().currentPreset->isModified, 1);
            // Nothing is stuck: the same choice asks again.
            controller().updateSelectedIndex(9);
            QVERIFY(openWarning());
            DialogHelper::dismiss(&window_);
        }
    }

    // The walk of the arrow keys moves only what is shown and sends nothing.
    void walkingMovesOnlyShownRowsWithoutSending() {
        connectFresh(false);
        controller().styleFilter.set("Rock");  // odd presets only; 3 is one of them
        // Down from 3 moves to 5, two steps up go back through 3 to 1, and up from 1, the first
        // shown row, wraps to 239.
        controller().updateSelectedIndexWithBool(true);
        QCOMPARE(controller().selectedIndex(), 5);
        controller().updateSelectedIndexWithBool(false);
        controller().updateSelectedIndexWithBool(false);
        QCOMPARE(controller().selectedIndex(), 1);
        controller().updateSelectedIndexWithBool(false);
        QCOMPARE(controller().selectedIndex(), 239);
        // None of the steps sent a switch.
        QVERIFY(switches().isEmpty());
        // A single row shown: nothing moves, and the next direct change is still sent.
        controller().searchText.set("P239");
        controller().updateSelectedIndexWithBool(true);
        QCOMPARE(controller().selectedIndex(), 239);
        // Setting selectedIndex directly sends the switch, even for 4, which the style filter
        // hides.
        controller().selectedIndex.set(4);
        QCOMPARE(switches(), QList<int>{4});
    }

    void copiedPresetFollowsItsId() {
        connectFresh(false);
        QCOMPARE(controller().copiedIndex(), -1);
        // The copied preset is held by its id, so its index follows moves.
        controller().setCopiedPreset(10);
        QCOMPARE(controller().copiedIndex(), 10);
        model().movePreset(2, 10);  // the copied preset moves up to position 2
        QCOMPARE(controller().copiedIndex(), 2);
        // Index 400 lies outside the 240 entries, so no copy is held.
        controller().setCopiedPreset(400);
        QCOMPARE(controller().copiedIndex(), -1);
    }

    void selectionScrollsTheAttachedList() {
        connectFresh(false);
        QScrollArea area;
        auto* content = new QWidget;
        // 240 rows of 34 pixels, the row height the scroll targets use.
        content->setFixedSize(100, 240 * 34);
        area.setWidget(content);
        // A 340-pixel viewport, plus the frame on both sides, shows ten rows.
        area.resize(120, 340 + 2 * area.frameWidth());
        area.show();
        controller().scrollController().attach(area.verticalScrollBar(), area.viewport());
        int notified = 0;
        connect(&controller(), &PresetListSourceController::notified, this, [&] { ++notified; });
        // A display-only selection still notifies once and scrolls. Row 20 is below the view, so
        // it lands at the bottom edge: 20 * 34 - 340 + 34 = 374.
        controller().updateSelectedIndex(20, false);
        QCOMPARE(notified, 1);
        QTRY_COMPARE(area.verticalScrollBar()->value(), 20 * 34 - 340 + 34);
    }

    // Made at the first lookup after a pedal starts connecting, gone with the last pedal, and
    // fresh on the next connection.
    void controllersLiveForOneConnection() {
        cleanCache();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!DependencyRegistry::instance().find<PresetListSourceController>());
        QVERIFY(!DependencyRegistry::instance().find<ListSelectedController>());
        registerPageControllers();
        // A QPointer clears itself when its object is deleted, which shows when the controllers
        // really go.
        QPointer<PresetListSourceController> source =
            DependencyRegistry::instance().find<PresetListSourceController>();
        QPointer<ListSelectedController> tabs =
            DependencyRegistry::instance().find<ListSelectedController>();
        QVERIFY(source && tabs);
        // Values other than the defaults, to show that the next connection does not keep them.
        source->styleFilter.set("Metal");
        tabs->tabIndex.set(1);
        cleanCache();
        // Lookups fail right after cleanCache, but the objects are deleted only once the deferred
        // deletes run.
        QVERIFY(!DependencyRegistry::instance().find<PresetListSourceController>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!source && !tabs);
        registerPageControllers();
        // New controllers start at their defaults: style All and tab 0.
        QCOMPARE(controller().styleFilter(), QStringLiteral("All"));
        QCOMPARE(DependencyRegistry::instance().find<ListSelectedController>()->tabIndex(), 0);
    }

    // The pedal goes away while the warning's 500 ms wait runs: nothing is sent afterwards.
    void goneDuringTheWaitSendsNothing() {
        connectFresh(true);
        controller().updateSelectedIndex(9);
        button(openWarning(), "confirm")->click();
        // Drops the save sent on the click, so only messages after the cache is cleared count.
        sent_.clear();
        cleanCache();
        // 700 ms is past the wait, so a pending switch would have been recorded by now.
        QTest::qWait(700);
        QVERIFY(sent_.empty());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots as test
// functions.
QTEST_MAIN(PresetListControllerTest)
#include "controller_test.moc"
