// The preset settings bar in the main window against a virtual pedal: the volume and tempo
// sliders dragged with the mouse reach the pedal and follow what the pedal answers and pushes,
// the notices that update the bar, and "Save As" through its real alert.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/preset_settings/preset_settings_widget.h"
#include "rv_components/alerts/alert_parts.h"
#include "support/pedal_process.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/controls/real_slider_base.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/sliders/rv_slider.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace {

using Json = nlohmann::json;

// Returns the one shared preset-control instance. Every test reads and drives the same object, and
// the private slots run in declaration order, so each test starts from the current preset, list
// and index that the previous one left.
RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

// Polls `done` every 10 ms. `qWait` keeps the event loop running, so socket replies and queued
// signals are handled while it waits. It checks `done` once more after the deadline, so a
// condition that came true on the last tick still passes. The default wait is 10 s.
bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QTest::qWait(10);
    return done();
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    // `Qt::LeftButton` is the button that changed and `buttons` is what is still held. The event
    // goes straight to `target` through `sendEvent`, so the slider handles it before this call
    // returns.
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A drag along the slider's track from its thumb to the place of `value`.
void drag(RvSlider* slider, double value) {
    // The track is cast to `RealSliderBase` so `xFor` can turn a slider value into an x position.
    // Pressing at half the track's height keeps every event on the track.
    auto* track = static_cast<RealSliderBase*>(slider->slider());
    const double y = track->height() / 2.0;
    const QPointF from(track->xFor(slider->value()), y), to(track->xFor(value), y);
    sendMouse(track, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Five moves break the drag into even fifths. For example, from x=100 to x=200 the moves go to
    // 120, 140, 160, 180 and 200, so the slider sees a real drag. The release carries `NoButton`
    // because nothing is held after it.
    for (int step = 1; step <= 5; ++step)
        sendMouse(track, QEvent::MouseMove, from + (to - from) * step / 5.0, Qt::LeftButton);
    sendMouse(track, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Gives -1 when there is no current preset or the scene has no volume. A comparison with a slider
// value then fails instead of dereferencing null.
int presetVolume() {
    return model().currentPreset ? model().currentPreset->scene.presetVol.value_or(-1) : -1;
}
// Gives the same -1 for a missing preset or a missing tempo.
int presetTempo() {
    return model().currentPreset ? model().currentPreset->scene.presetBPM.value_or(-1) : -1;
}

}  // namespace

// Drives one `RvPresetSettingWidget` against a `PedalProcess`. Tests compare three views of each
// value: the pedal's JSON memory, the model's record and the number the slider shows.
class PresetSettingsBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PedalProcess> pedal_;
    // Owns the window. The bar is its child, so `reset` in `cleanupTestCase` destroys both.
    std::unique_ptr<QWidget> window_;
    RvPresetSettingWidget* bar_ = nullptr;
    // Collects every `QString` fired on the global bus, for example "SavePresetRefresh", so tests
    // can check which notices a save sends.
    QStringList textEvents_;

    // The virtual pedal's memory as JSON. Tests read its "edit", "presets" and "current" entries.
    Json pedalState() const { return pedal_->memory(); }
    // Reads what the user sees in the slider's value field as an int. Text that is not a number
    // gives 0.
    static int shownValue(RvSlider* slider) { return slider->valueField()->text().toInt(); }

private slots:
    // The setup order matters. The catalogue and device model are installed first. The pedal's
    // socket must exist before the device scan can find it. The current preset, the 240-entry list
    // and the drum data are then loaded one after another, each waited on, before the bar is built
    // and reads them.
    void initTestCase() {
        // Factor 0 makes animated widgets reach their final state at once, so checks need no
        // animation delay.
        AnimationScale::setFactor(0);
        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR
                                                      "/assets/alg/alg_data.json");
        installCatalogueLookup();
        installDeviceModel();
        pedal_ = std::make_unique<PedalProcess>();
        pedal_->exportSocket();
        RvDeviceManager::instance().startScanTimer();
        // Finding the device can take several scan cycles, hence the longer 15 s limit.
        QVERIFY(waitUntil([] { return RvDeviceManager::instance().getCurrentDevice(); }, 15000));
        bool loaded = false, listed = false, drum = false;
        model().requestCurretPerset(true, [&](bool ok) { loaded = ok; });
        QVERIFY(waitUntil([&] { return loaded && model().currentPreset; }));
        model().startLoadPresetList([&](bool ok) { listed = ok; });
        QVERIFY(waitUntil([&] { return listed && model().presetList->size() == 240; }));
        model().requestDrumData([&](bool ok) { drum = ok; });
        QVERIFY(waitUntil([&] { return drum; }));
        // The subscription is tied to `this` and records text notices from here on.
        GlobalEventBus::instance().subscribe<QString>(
            this, [this](const QString& text) { textEvents_ << text; });

        window_ = std::make_unique<QWidget>();
        window_->resize(1100, 600);
        // The window owns the bar through its parent, so `bar_` is a non-owning pointer.
        bar_ = new RvPresetSettingWidget(window_.get());
        bar_->setGeometry(0, 0, 1100, 50);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // The slider matching the preset's volume shows that the bar has done its first refresh
        // from the model.
        QVERIFY(waitUntil([&] { return bar_->volumeSlider()->value() == presetVolume(); }));
    }
    void cleanupTestCase() { window_.reset(); }

    void volumeAndTempoReachThePedalAndFollowItsAnswers() {
        // Each target lies between whole numbers, so the check shows the slider rounds. 37.6 may
        // show as 37 or 38, both within 1.
        for (auto [slider, key, target] : {std::tuple{bar_->volumeSlider(), "volume", 37.6},
                                           {bar_->tempoSlider(), "tempo", 140.4}}) {
            drag(slider, target);
            // The value sent is the whole number the slider shows.
            const int shown = shownValue(slider);
            QVERIFY(std::abs(shown - target) <= 1);
            // Structured bindings are copied into init-captures because a C++17 lambda cannot
            // capture them directly.
            QVERIFY2(waitUntil([&, key = key] { return pedalState()["edit"][key] == shown; }), key);
            // The slider's value is expected to settle on the whole number once the pedal's reply
            // comes back.
            QVERIFY(waitUntil([&, slider = slider] { return slider->value() == shown; }));
        }
        // The editor's record follows the pedal's echoes, which it may not have handled yet.
        QTRY_COMPARE(presetVolume(), shownValue(bar_->volumeSlider()));
        // `QTRY_COMPARE` retries for up to 5 s by default.
        QTRY_COMPARE(presetTempo(), shownValue(bar_->tempoSlider()));

        // The pedal's own answers (a knob turned on the pedal itself) move the bar.
        QVERIFY(pedal_->control(
            {"push", "0x10000001", "03", "00", "05", "01", "2a", "00", "00", "00"}));  // volume 42
        QVERIFY(waitUntil([&] { return shownValue(bar_->volumeSlider()) == 42; }));
        QVERIFY(pedal_->control(
            {"push", "0x10000001", "04", "00", "05", "01", "c8", "00", "00", "00"}));  // tempo 200
        QVERIFY(waitUntil([&] { return shownValue(bar_->tempoSlider()) == 200; }));
    }

    // Off screen the bar follows nothing; shown again, its first frame has what the pedal
    // pushed meanwhile.
    void shownAgainItShowsThePedalsValuesAtOnce() {
        // While the bar is hidden, the model still takes the pushed value. The slider must not
        // take it, which shows the hidden bar ignored the notice. The check right after `show()`
        // has no wait, so the refresh must happen during `show()` itself.
        bar_->hide();
        QVERIFY(pedal_->control(
            {"push", "0x10000001", "03", "00", "05", "01", "1b", "00", "00", "00"}));  // volume 27
        QVERIFY(waitUntil([] { return presetVolume() == 27; }));
        QVERIFY(shownValue(bar_->volumeSlider()) != 27);
        bar_->show();
        QCOMPARE(shownValue(bar_->volumeSlider()), 27);
    }

    void withSyncOnTheDrumTempoMovesThePresetTempo() {
        // Each global write is confirmed through `globalDataDrum.drumSync` rather than assumed.
        QVERIFY(GlobalDataStruct::setGlobalValueFromSoftware2(0x8500, 1));
        QVERIFY(waitUntil(
            [] { return GlobalDataStruct::sharedInstance()->globalDataDrum.drumSync == 1; }));
        // With sync on, one drum tempo write must reach the model, the slider and the pedal's edit
        // tempo.
        QVERIFY(GlobalDataStruct::setGlobalValueFromSoftware2(0x8400, 155));
        QVERIFY(waitUntil([] { return presetTempo() == 155; }));
        QVERIFY(waitUntil([&] { return shownValue(bar_->tempoSlider()) == 155; }));
        QVERIFY(waitUntil([&] { return pedalState()["edit"]["tempo"] == 155; }));
        // Sync is turned back off so later tests change tempo without the drum following.
        QVERIFY(GlobalDataStruct::setGlobalValueFromSoftware2(0x8500, 0));
        QVERIFY(waitUntil(
            [] { return GlobalDataStruct::sharedInstance()->globalDataDrum.drumSync == 0; }));
    }

    // Each row gives a notice code and whether the bar should refresh for it.
    void updatesOnlyOnItsNotices_data() {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("updates");
        QTest::newRow("drum tempo") << qint64(0x8400) << true;
        QTest::newRow("preset volume") << qint64(0x01050003) << true;
        QTest::newRow("preset tempo") << qint64(0x01050004) << true;
        QTest::newRow("preset data") << qint64(0x10000000) << true;
        QTest::newRow("drum settings") << qint64(0x13000000) << true;
        QTest::newRow("module switched") << qint64(0x01050002) << false;
        QTest::newRow("sub-command address") << qint64(0x10000001) << false;
        QTest::newRow("global record") << qint64(0x11000000) << false;
    }
    void updatesOnlyOnItsNotices() {
        QFETCH(qint64, code);
        QFETCH(bool, updates);
        // The short wait lets refreshes left over from earlier steps finish before the count is
        // taken.
        QTest::qWait(50);
        const int before = bar_->updateCount();
        // Two of one turn make one update.
        GlobalEventBus::instance().fire(RvMessageNoticeEvent{code});
        // Both notices are fired in the same event-loop turn, so an updating code adds exactly 1,
        // not 2.
        GlobalEventBus::instance().fire(RvMessageNoticeEvent{code});
        QTest::qWait(50);
        QCOMPARE(bar_->updateCount() - before, updates ? 1 : 0);
        // Off screen, nothing.
        bar_->hide();
        // The count is taken after `hide()`, so any refresh caused by hiding does not count.
        const int hidden = bar_->updateCount();
        GlobalEventBus::instance().fire(RvMessageNoticeEvent{code});
        QTest::qWait(50);
        QCOMPARE(bar_->updateCount(), hidden);
        // The bar is shown again so the next row starts visible. The wait lets any refresh from
        // showing finish before the next baseline.
        bar_->show();
        QTest::qWait(50);
    }

    void saveAsStoresThePresetUnderTheTypedNameAndNumber_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("name");
        // The slot 13 row relies on slot 13 holding a preset of a different style. -1 stands for
        // the current slot.
        QTest::newRow("another slot, of another style") << 13 << "Glass Choir";
        QTest::newRow("the current slot") << -1 << "Renamed Here";
    }
    void saveAsStoresThePresetUnderTheTypedNameAndNumber() {
        QFETCH(int, slot);
        QFETCH(QString, name);
        const int current = model().currentIndex;
        if (slot < 0) slot = current;
        // The edit is snapshotted before saving so its sequence and style can be matched against
        // the stored slot afterwards.
        const Json edit = pedalState()["edit"];
        // This checks the row's own premise, so the later style check proves the save changed the
        // slot's style.
        if (slot != current) QVERIFY(pedalState()["presets"][slot]["style"] != edit["style"]);
        textEvents_.clear();

        QTest::mouseClick(bar_->saveAsButton(), Qt::LeftButton);
        QWidget* alert = nullptr;
        QVERIFY(waitUntil([&] {
            // The alert is found by object name under the window. The assignment inside the lambda
            // keeps the pointer for the steps below.
            return (alert = window_->findChild<QWidget*>(QStringLiteral("presetSaveAlert")));
        }));
        auto* slotField = alert->findChild<DropdownSearch*>(QStringLiteral("slot"));
        QVERIFY(slotField);
        QCOMPARE(slotField->selectedIndex(), current);
        if (slot != current) {
            QTest::mouseClick(slotField, Qt::LeftButton);
            QVERIFY(slotField->isPopupOpen());
            QListWidget* list = slotField->popup()->list()->list();
            // Scrolling first puts the item inside the viewport. A click on an item scrolled out
            // of view would miss it.
            list->scrollToItem(list->item(slot));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(slot)).center());
            QCOMPARE(slotField->selectedIndex(), slot);
        }
        auto* field = alert->findChild<QLineEdit*>(QStringLiteral("name"));
        QVERIFY(field);
        QCOMPARE(field->text(), model().currentPreset->info.name);
        field->setFocus();
        field->selectAll();
        // Selecting all and pressing Delete clears the prefilled name. `keyClicks` then types each
        // character through the line edit's own key handling.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, name);
        QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("save")),
                          Qt::LeftButton);

        QVERIFY(
            waitUntil([&] { return pedalState()["presets"][slot]["name"] == name.toStdString(); }));
        // The stored preset is the one being edited.
        QCOMPARE(pedalState()["presets"][slot]["sequence"], edit["sequence"]);
        QCOMPARE((*model().presetList)[slot].name, name);
        // The slot's entry takes the saved preset's style too, as the pedal holds it.
        QCOMPARE(pedalState()["presets"][slot]["style"], edit["style"]);
        QCOMPARE((*model().presetList)[slot].style,
                 RvPresetListModel::listStyle(QString::fromStdString(edit["style"].get<std::string>())));
        QVERIFY(waitUntil([&] { return textEvents_.contains("SavePresetRefresh"); }));
        // 100 ms later the saved slot is the pedal's current preset.
        QVERIFY(waitUntil(
            [&] { return pedalState()["current"] == slot && model().currentIndex == slot; }));
        // The model's current preset is expected to take the new name once the saved slot becomes
        // current.
        QVERIFY(waitUntil(
            [&] { return model().currentPreset && model().currentPreset->info.name == name; }));
    }

    void aRefusedNameSendsNothing() {
        const Json before = pedalState();
        const int current = model().currentIndex;
        textEvents_.clear();
        // One name is 17 characters long and the other is not ASCII. Both are expected to be
        // refused.
        for (const QString& name :
             {QString(17, QLatin1Char('x')), QString::fromUtf8("Caf\u00e9")}) {
            // `ignoreMessage` hides the expected debug line, and the test fails if that line is
            // never logged.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^savePreset refused"));
            QVERIFY(!bar_->saveAs(20, name));
        }
        // The 300 ms wait is longer than the 100 ms switch after a real save, so a late send would
        // show up in the checks below.
        QTest::qWait(300);
        QCOMPARE(pedalState()["presets"][20], before["presets"][20]);
        QCOMPARE(pedalState()["current"], before["current"]);
        QCOMPARE(model().currentIndex, current);
        QVERIFY(textEvents_.isEmpty());
        QVERIFY((*model().presetList)[20].name != QString(17, QLatin1Char('x')));
    }
};

// `QTEST_MAIN` creates the application and runs the private slots in order, one after another.
QTEST_MAIN(PresetSettingsBarTest)
#include "preset_settings_bar_test.moc"
