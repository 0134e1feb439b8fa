// The Global Settings page in-process, where what it sends can be captured: a new record from
// the main window updates the rows in place and sends nothing, a change that finds no device
// goes back to the record's value, and the footswitch rows follow the stored mode.

#include "common/l10n/rv_translator.h"
#include "model/records/global_data_struct.h"
#include "model/records/record_sender.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_sub_window_manager.h"
#include "multi_window/window_creation_text.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/controls/real_slider_base.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/dropdown_search/selection_widget.h"
#include "widgets/global_widgets/global_widgets.h"
#include "widgets/sliders/rv_slider.h"

#include <QListWidget>
#include <QtTest>

#include <memory>

namespace {

// Builds the page the way the sub-window manager does, from a creation text that carries the
// record's JSON. initState runs before the window is sized and shown. Callers wait for exposure
// themselves before sending any input.
std::unique_ptr<RvGlobalSettingWindow> windowWith(const GlobalDataStruct& record) {
    auto window = RvMultiSubWindowManager::createWindowEntity(
        {"multi_window", "1",
         window_creation_text::build(WindowInfo::forKey(WindowKey::globalSettings),
                                     record.toJson())});
    window->initState();
    window->resize(680, 880);
    window->show();
    return window;
}

// Delivers the record as a refreshUI method call with its JSON text, the same path the main
// window's forward takes.
void refreshWith(RvGlobalSettingWindow& window, const GlobalDataStruct& record) {
    window.state().handleMethodCallback("refreshUI",
                                        QString::fromStdString(record.toJson().dump()));
}

// Returns an empty string when no GlobalDownboxRow has that name, so a comparison fails instead of
// dereferencing null.
QString shown(RvGlobalSettingWindow& window, const char* row) {
    auto* downbox = window.findChild<GlobalDownboxRow*>(row);
    return downbox ? downbox->shownText() : QString();
}

// Uses isHidden, not isVisible, so the answer follows the row's own show/hide state and not
// whether its parents are on screen.
bool rowShown(RvGlobalSettingWindow& window, const char* row) {
    QWidget* w = window.findChild<QWidget*>(row);
    return w && !w->isHidden();
}

}  // namespace

class GlobalSettingsPageTest : public QObject {
    Q_OBJECT

    QList<RecordMessage> sent_;
    // Returned by the record sender; false makes every send report that no device took it.
    bool deviceAnswers_ = true;

private slots:
    void initTestCase() {
        AnimationScale::setFactor(0);
        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        // Every message the page sends is kept in sent_, so a test can check both what was sent
        // and that nothing was sent.
        setRecordSender([this](const RecordMessage& m) {
            sent_ << m;
            return deviceAnswers_;
        });
    }
    // Each test starts with no captured messages and a device that answers.
    void init() {
        sent_.clear();
        deviceAnswers_ = true;
    }
    // Clears the sender so that later sends do not call a lambda that captures this test object.
    void cleanupTestCase() { setRecordSender(nullptr); }

    void aNewRecordUpdatesTheRowsInPlaceAndSendsNothing() {
        GlobalDataStruct first;
        auto window = windowWith(first);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* inputMode = window->findChild<GlobalDownboxRow*>("Input Mode");
        auto* level = window->findChild<GlobalSliderRow*>("Input Level");
        QVERIFY(inputMode && level);

        GlobalDataStruct next;
        next.globalDataIO.inputMode = 2;
        next.globalDataIO.inputLevel = -6;
        next.globalDataMIDI.channel = {3, 4, -1, 16};
        next.globalDataMIDI.clkOut = 3;
        // Several records in one turn make one update.
        refreshWith(*window, first);
        refreshWith(*window, next);
        // QTRY polls because the update is applied on a later event-loop turn. An inputMode of 2
        // shows as Line.
        QTRY_COMPARE(shown(*window, "Input Mode"), QString("Line"));
        QCOMPARE(level->slider()->value(), -6.0);
        // Channel -1 at index 2 shows as OFF, and 16 at index 3 shows as 16.
        QCOMPARE(shown(*window, "Output Ch (TRS)"), QString("OFF"));
        QCOMPARE(shown(*window, "Output Ch (USB)"), QString("16"));
        QVERIFY(window->findChild<GlobalSwitchRow*>("Clock Out (USB)"));
        // clkOut 3 has bit 2 set, which is the bit that turns the USB clock switch on.
        QCOMPARE(window->findChild<GlobalSwitchRow*>("Clock Out (USB)")->value(), true);
        // The same rows stay: nothing was made again.
        QCOMPARE(window->findChild<GlobalDownboxRow*>("Input Mode"), inputMode);
        // A refresh only displays the record and never sends it back.
        QVERIFY(sent_.isEmpty());
    }

    void aRefreshLeavesTheSliderBeingDraggedAloneUntilReleased() {
        GlobalDataStruct record;
        auto window = windowWith(record);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* row = window->findChild<GlobalSliderRow*>("Rec Level");
        QVERIFY(row);
        RvSlider* slider = row->slider();
        // xFor(5) is the track position of value 5, so the press alone sets the slider to 5.
        auto* track = static_cast<RealSliderBase*>(slider->slider());
        const QPointF at(track->xFor(5), track->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, track->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(track, &press);
        // The press sends at once: Rec Level's sub-address 0x3100 with value 5.
        QCOMPARE(sent_.size(), 1);
        QCOMPARE(sent_[0].params, GlobalDataStruct::singleSettingMap(0x3100, 5));

        // A record pushed while the user holds the slider: the slider stays under the pointer.
        record.globalDataUSBAudio.recLevel = -10;
        refreshWith(*window, record);
        // The wait gives any deferred update time to run, so a value still at 5 shows the refresh
        // was held back rather than merely not yet applied.
        QTest::qWait(20);
        QCOMPARE(slider->value(), 5.0);
        QMouseEvent release(QEvent::MouseButtonRelease, at, track->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(track, &release);
        // Let go, it shows the record it was given meanwhile, and sends nothing for it.
        QCOMPARE(slider->value(), -10.0);
        // The value field follows the slider, using the slider's own display format.
        QCOMPARE(slider->valueField()->text(), slider->displayText(-10));
        // Applying the held record on release adds no message.
        QCOMPARE(sent_.size(), 1);
        // The next record is shown at once.
        record.globalDataUSBAudio.recLevel = -8;
        refreshWith(*window, record);
        // With nothing held, the refresh is applied on the next update.
        QTRY_COMPARE(slider->value(), -8.0);
        QCOMPARE(sent_.size(), 1);
    }

    void aChangeWithoutDeviceGoesBackToTheRecord() {
        GlobalDataStruct record;
        record.globalDataUSBAudio.recMode = {1, 0};
        auto window = windowWith(record);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // From here on, every send reports failure.
        deviceAnswers_ = false;
        auto* row = window->findChild<GlobalDownboxRow*>("Rec Mode(L)");
        QVERIFY(row);
        QTest::mouseClick(row->field(), Qt::LeftButton);
        QListWidget* list = row->field()->popup()->list()->list();
        // Item 0 is the first entry, which is sent as value 0 to 0x3400.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(sent_.size(), 1);
        QCOMPARE(sent_[0].address, GlobalDataStruct::kSingleAddress);
        QCOMPARE(sent_[0].params, GlobalDataStruct::singleSettingMap(0x3400, 0));
        // The send failed, so the row returns to the record's left value 1, which shows as Wet.
        // The revert may arrive later, so QTRY is used.
        QTRY_COMPARE(row->shownText(), QString("Wet"));
    }

    void footswitchRowsFollowTheStoredMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        // Mode 0 hides both rows, 1 shows the first, 2 shows both, and an unknown 3 is treated
        // like 1.
        QTest::newRow("EXP") << 0 << false << false;
        QTest::newRow("Single FS") << 1 << true << false;
        QTest::newRow("Dual FS") << 2 << true << true;
        QTest::newRow("unknown 3") << 3 << true << false;
    }
    void footswitchRowsFollowTheStoredMode() {
        QFETCH(int, mode);
        QFETCH(bool, first);
        QFETCH(bool, second);
        GlobalDataStruct record;
        auto window = windowWith(record);
        // The record is changed after the window is built, so these values arrive only through
        // refreshWith. Index 0 (19) feeds FS 1 and index 2 (8) feeds FS 2.
        record.globalDataEXPs.exp2Mode = {0, mode};
        record.globalDataEXPs.exp2FsFun = {19, 0, 8, 0, 0, 0, 0, 0};
        refreshWith(*window, record);
        // Hidden rows still hold their text, so the text and the visibility are checked
        // separately.
        QTRY_COMPARE(shown(*window, "EXT FS 1 Tap"), QString("Drum Preset-"));
        QCOMPARE(shown(*window, "EXT FS 2 Tap"), QString("TapTempo"));
        QCOMPARE(rowShown(*window, "EXT FS 1 Tap"), first);
        QCOMPARE(rowShown(*window, "EXT FS 2 Tap"), second);
        QVERIFY(sent_.isEmpty());
    }
};

// Creates the application object and runs each private slot in order. The .moc include supplies
// the meta-object for this file's Q_OBJECT class.
QTEST_MAIN(GlobalSettingsPageTest)
#include "global_settings_page_test.moc"
