// The Global Settings page in-process, with the device library connected to a virtual pedal:
// a slider held with the mouse while the pedal resets its memory to the factory settings shows
// the pedal's value once released. The records the pedal sends back are forwarded to the window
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

    // Each row drags away from the factory value 0 dB.
    void aReleasedSliderShowsWhatThePedalHolds_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("dragTo");
        QTest::newRow("Input Level") << "Input Level"
                                     << "inputLevel" << 8.0;
        QTest::newRow("Rec Level") << "Rec Level"
                                   << "recLevel" << -6.0;
        QTest::newRow("Monitor Level") << "Monitor Level"
                                       << "outLevel" << 12.0;
    }
    void aReleasedSliderShowsWhatThePedalHolds() {
        QFETCH(QString, row);
        QFETCH(QString, key);
        QFETCH(double, dragTo);
        auto* sliderRow = window_->findChild<GlobalSliderRow*>(row);
        QVERIFY(sliderRow);
        // The user scrolls the row into view first.
        for (QWidget* p = sliderRow->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(sliderRow);
        widget_test::HeldSlider h;
        widget_test::describe(h, sliderRow->slider());
        h.dragTo = dragTo;
        h.pedalMoves = [this] { return pedal_->control({"factory-reset"}); };
        h.pedalValue = [this, key]() -> std::optional<double> {
            const auto memory = pedal_->memory();
            const std::string k = key.toStdString();
            if (!memory.contains("globals") || !memory["globals"].contains(k)) return std::nullopt;
            return memory["globals"][k].get<double>();
        };
        widget_test::holdWhileThePedalMoves(h);
    }
};

QTEST_MAIN(GlobalSettingsHeldTest)
#include "global_settings_held_test.moc"
