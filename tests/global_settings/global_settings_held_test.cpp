// The Global Settings page in-process, with the device library connected to a virtual pedal:
// a slider held with the mouse while the pedal resets its memory to the factory settings shows
// the pedal's value once released, and a value field entered but not typed in shows it and
// sends nothing when left. The records the pedal sends back are forwarded to the window
// as the main window does.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/install_device_model.h"
#include "model/records/global_data_struct.h"
#include "model/rv_model_preset_control.h"
#include "model/rv_protocol_codes.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_sub_window_manager.h"
#include "multi_window/window_creation_text.h"
#include "support/pedal_process.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/global_widgets/global_widgets.h"
#include "widgets/sliders/rv_slider.h"
#include "widgets/widget_test_support.h"

#include <QScrollArea>
#include <QtTest>

#include <memory>

class GlobalSettingsHeldTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PedalProcess> pedal_;
    std::unique_ptr<RvGlobalSettingWindow> window_;

private slots:
    void initTestCase() {
        AnimationScale::setFactor(0);
        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        installDeviceModel();
        pedal_ = std::make_unique<PedalProcess>();
        pedal_->exportSocket();
        RvDeviceManager::instance().startScanTimer();
        QTRY_VERIFY_WITH_TIMEOUT(RvDeviceManager::instance().getCurrentDevice(), 15000);
        bool loaded = false;
        RvModelPresetControl::sharedInstance().requestGlobalData([&](bool) { loaded = true; });
        QTRY_VERIFY(loaded);
        // What the main window does: every single-setting answer refreshes the window.
        GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
            this, [this](const RvMessageNoticeEvent& e) {
                if (!window_ || e.code != RvAddress::globalSingle) return;
                window_->state().handleMethodCallback(
                    QStringLiteral("refreshUI"),
                    QString::fromStdString(GlobalDataStruct::sharedInstance()->toJson().dump()));
            });
        window_ = RvMultiSubWindowManager::createWindowEntity(
            {"multi_window", "1",
             window_creation_text::build(WindowInfo::forKey(WindowKey::globalSettings),
                                         GlobalDataStruct::sharedInstance()->toJson())});
        QVERIFY(window_);
        window_->initState();
        window_->resize(680, 880);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanupTestCase() { window_.reset(); }

private:
    // Each row drags away from the factory value 0 dB, or is typed into and left in each way.
    static void levelRows(bool leaving) {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("dragTo");
        QTest::addColumn<int>("how");
        const std::tuple<const char*, const char*, double> rows[] = {
            {"Input Level", "inputLevel", 8.0},
            {"Rec Level", "recLevel", -6.0},
            {"Monitor Level", "outLevel", 12.0}};
        using widget_test::LeaveBy;
        for (const auto& [row, key, dragTo] : rows) {
            if (!leaving) {
                QTest::newRow(row) << row << key << dragTo << 0;
                continue;
            }
            for (LeaveBy how : {LeaveBy::Click, LeaveBy::Tab, LeaveBy::Return})
                QTest::addRow("%s, %s", row, widget_test::leaveName(how))
                    << row << key << dragTo << int(how);
        }
    }
    // The row's slider, scrolled into view; the pedal moves it by a factory reset.
    widget_test::HeldSlider levelRow() {
        QFETCH(QString, row);
        QFETCH(QString, key);
        QFETCH(double, dragTo);
        widget_test::HeldSlider h;
        auto* sliderRow = window_->findChild<GlobalSliderRow*>(row);
        if (!sliderRow) return h;
        // The user scrolls the row into view first.
        for (QWidget* p = sliderRow->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(sliderRow);
        widget_test::describe(h, sliderRow->slider());
        h.dragTo = dragTo;
        h.pedalMoves = [this] { return pedal_->control({"factory-reset"}); };
        h.pedalValue = [this, key]() -> std::optional<double> {
            const auto memory = pedal_->memory();
            const std::string k = key.toStdString();
            if (!memory.contains("globals") || !memory["globals"].contains(k)) return std::nullopt;
            return memory["globals"][k].get<double>();
        };
        return h;
    }

private slots:
    void aReleasedSliderShowsWhatThePedalHolds_data() { levelRows(false); }
    void aReleasedSliderShowsWhatThePedalHolds() {
        const widget_test::HeldSlider h = levelRow();
        QVERIFY2(h.control, "the row is not shown");
        widget_test::holdWhileThePedalMoves(h);
    }

    // A field entered but not typed in shows the reset's value and sends nothing when left.
    void aFieldLeftUntypedSendsNothing_data() { levelRows(true); }
    void aFieldLeftUntypedSendsNothing() {
        QFETCH(int, how);
        const widget_test::HeldSlider h = levelRow();
        QVERIFY2(h.control, "the row is not shown");
        widget_test::leaveTheFieldWhileThePedalMoves(h, widget_test::LeaveBy(how));
    }
};

QTEST_MAIN(GlobalSettingsHeldTest)
#include "global_settings_held_test.moc"
