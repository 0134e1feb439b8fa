// The Global EQ window's page in-process, with the device library connected to a virtual
// pedal: the overall switch, the volume, the stage sliders and the drag points send what they
// show, the pedal holds it, and the record the pedal sends back (forwarded to the window as the
// main window does) updates the page in place. A value field entered but not typed in follows
// the pedal and sends nothing when left.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/install_device_model.h"
#include "model/records/rv_global_eq_model.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_sub_window_manager.h"
#include "multi_window/window_creation_text.h"
#include "pages/settings_menu_page/global_eq/eq_stages.h"
#include "pages/settings_menu_page/global_eq/rv_eq_graph.h"
#include "pages/settings_menu_page/global_eq/rv_eq_setting_body.h"
#include "support/pedal_process.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/drag_move_box/drag_move_box.h"
#include "widgets/eq_slider/eq_slider_widget.h"
#include "widgets/global_widgets/global_widgets.h"
#include "widgets/widget_test_support.h"

#include <QtTest>

#include <nlohmann/json.hpp>


namespace {

using Json = nlohmann::ordered_json;

bool waitUntil(const std::function<bool()>& done, int ms = 8000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QTest::qWait(10);
    return done();
}

void typeInto(EQSliderWidget* slider, const QString& text) {
    QApplication::setActiveWindow(slider->window());
    FilteredLineEdit* field = slider->valueField();
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    field->clearFocus();
}

}  // namespace

class GlobalEqPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PedalProcess> pedal_;
    std::unique_ptr<RvGlobalSettingWindow> window_;
    bool forward_ = true;

    RvEQSettingBody* page() const { return window_->findChild<RvEQSettingBody*>(); }
    RvGlobalEQModel& shown() const { return *window_->globalEQModel; }

    // The pedal's equaliser: its switch and its 31 values.
    Json pedalEq() const {
        const Json state = pedal_->memory();
        if (!state.contains("equaliser")) return Json::object();
        return state["equaliser"];
    }
    double pedalValue(int number) const {
        const Json eq = pedalEq();
        if (!eq.contains("values") || !eq["values"].is_array()) return -999;
        return eq["values"][number].get<double>();
    }
    bool pedalHolds(int number, double value, double tolerance = 1e-3) const {
        return waitUntil([&] { return std::abs(pedalValue(number) - value) <= tolerance; });
    }
    // A drag on a point with mouse events delivered to it, as the window delivers them to the
    // widget under a pressed button: press, moves by the given steps, release.
    static void mouse(QWidget* w, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, w->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void drag(DragMoveBox* point, const QList<QPoint>& steps, bool release = true) {
        const QPoint grab(10, 10);
        const QPoint origin = point->pos();
        mouse(point, QEvent::MouseButtonPress, grab, Qt::LeftButton);
        // The pointer stays on the grabbed spot while the point follows it.
        for (QPoint step : steps)
            mouse(point, QEvent::MouseMove, grab + step - (point->pos() - origin), Qt::LeftButton);
        if (release) dropPoint(point);
    }
    static void dropPoint(DragMoveBox* point) {
        mouse(point, QEvent::MouseButtonRelease, QPointF(10, 10), Qt::NoButton);
    }

    // The stage sliders and the volume, each away from its factory value, one row each or one
    // for each way of leaving the value field.
    static void sliderRows(bool leaving) {
        QTest::addColumn<int>("stage");  // -1: the volume
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("number");
        QTest::addColumn<double>("dragTo");
        QTest::addColumn<int>("how");
        const std::tuple<const char*, int, int, int, double> rows[] = {
            {"volume", -1, 0, kEqVolumeNumber, 60.0},
            {"band 1 frequency", 1, 0, 8, 2000.0},
            {"band 3 Q", 3, 1, 17, 4.0},
            {"band 2 gain", 2, 2, 14, 8.0}};
        using widget_test::LeaveBy;
        for (const auto& [name, stage, which, number, dragTo] : rows) {
            if (!leaving) {
                QTest::newRow(name) << stage << which << number << dragTo << 0;
                continue;
            }
            for (LeaveBy how : {LeaveBy::Click, LeaveBy::Tab, LeaveBy::Return})
                QTest::addRow("%s, %s", name, widget_test::leaveName(how))
                    << stage << which << number << dragTo << int(how);
        }
    }
    // The row's slider, which the pedal moves by a reset to its factory equaliser.
    widget_test::HeldSlider resetSlider() {
        QFETCH(int, stage);
        QFETCH(int, which);
        QFETCH(int, number);
        QFETCH(double, dragTo);
        widget_test::HeldSlider h;
        widget_test::describe(
            h, stage < 0 ? page()->volumeSlider() : page()->stageSlider(stage, which));
        h.dragTo = dragTo;
        h.pedalMoves = [this] { return pedal_->control({"factory-reset"}); };
        h.pedalValue = [this, number]() -> std::optional<double> {
            const double v = pedalValue(number);
            if (v == -999) return std::nullopt;
            return v;
        };
        return h;
    }

private slots:
    void initTestCase() {
        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        installDeviceModel();
        pedal_ = std::make_unique<PedalProcess>();
        pedal_->exportSocket();
        RvDeviceManager::instance().startScanTimer();
        QVERIFY(waitUntil([] { return RvDeviceManager::instance().getCurrentDevice(); }, 15000));
        bool loaded = false;
        RvModelPresetControl::sharedInstance().requestGlobalEQ([&](bool) { loaded = true; });
        QVERIFY(waitUntil([&] { return loaded; }));
        // What the main window does: every equaliser answer goes to the window as its record.
        GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
            this, [this](const RvMessageNoticeEvent& e) {
                if (!window_ || !forward_ || (e.code >> 24) != 0x16) return;
                const QString text = RvGlobalEQModel::sharedInstance()->toJson();
                window_->state().handleMethodCallback(
                    QStringLiteral("refreshUI"),
                    QString::fromStdString(Json(text.toStdString()).dump()));
            });
    }
    void init() {
        const WindowInfo info = WindowInfo::forKey(WindowKey::globalEQ);
        const QString creation = window_creation_text::build(
            info, Json(RvGlobalEQModel::sharedInstance()->toJson().toStdString()));
        window_ = RvMultiSubWindowManager::createWindowEntity({"multi_window", "1", creation});
        QVERIFY(window_);
        window_->resize(info.windowSize);
        window_->initState();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(page());
        forward_ = true;
    }
    void cleanup() { window_.reset(); }

    void pointPlaces_data() {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("x");
        QTest::newRow("20 Hz") << 20.0 << 0.0;
        QTest::newRow("100 Hz") << 100.0 << 141.0;
        QTest::newRow("1 kHz") << 1000.0 << 342.7;
        QTest::newRow("20 kHz") << 20000.0 << 605.2;
        QTest::newRow("filler -1") << -1.0 << 0.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("not a number") << double(NAN) << 0.0;
    }
    void pointPlaces() {
        QFETCH(double, hz);
        QFETCH(double, x);
        QVERIFY(std::abs(EqPointMapping::xForFrequency(hz) - x) < 0.05);
        if (hz >= 20) QVERIFY(std::abs(EqPointMapping::frequencyForX(x) - hz) < 0.05 * hz / 100);
        QCOMPARE(EqPointMapping::frequencyForX(605.6), 20000.0);
        QCOMPARE(EqPointMapping::yForGain(20), 0.0);
        QCOMPARE(EqPointMapping::yForGain(0), 104.0);
        QCOMPARE(EqPointMapping::yForGain(-20), 208.0);
        QCOMPARE(EqPointMapping::gainForY(-5), 20.0);
    }

    void theOverallSwitchGoesOutAlone() {
        const bool on = shown().globalEQSwitch == 1;
        const auto pedalOn = [this] { return pedalEq().value("on", -1); };
        QTest::mouseClick(page()->switchRow()->plate(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return pedalOn() == (on ? 0 : 1); }));
        const Json values = pedalEq()["values"];
        QTest::mouseClick(page()->switchRow()->plate(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return pedalOn() == (on ? 1 : 0); }));
        // Only the switch went out: no stage value changed.
        QCOMPARE(pedalEq()["values"], values);
        QCOMPARE(shown().globalEQBand1Switch, 1.0);
    }

    void theVolumeIsSentAsTyped() {
        typeInto(page()->volumeSlider(), QStringLiteral("50"));
        QVERIFY(pedalHolds(30, 50));
        QTRY_COMPARE(RvGlobalEQModel::sharedInstance()->globalEQVolume, 50.0);
    }

    void stageSlidersSendTheirNumbersAndMoveThePoints() {
        typeInto(page()->stageSlider(2, 2), QStringLiteral("5"));
        QVERIFY(pedalHolds(14, 5));
        typeInto(page()->stageSlider(1, 0), QStringLiteral("1000"));
        QVERIFY(pedalHolds(8, 1000));
        typeInto(page()->stageSlider(3, 1), QStringLiteral("2.5"));
        QVERIFY(pedalHolds(17, 2.5));
        // The record and the points follow at once.
        QCOMPARE(shown().globalEQBand2Gain, 5.0);
        QCOMPARE(page()->graph()->point(2)->position().y(), EqPointMapping::yForGain(5));
        QTRY_VERIFY(std::abs(page()->graph()->point(1)->position().x() - 342.7) < 0.05);
        // The low cut at its lowest is "Off".
        typeInto(page()->stageSlider(0, 0), QStringLiteral("0"));
        QVERIFY(pedalHolds(1, 19));
        QCOMPARE(page()->stageSlider(0, 0)->valueField()->text(), QStringLiteral("Off"));
    }

    void aBandPointDraggedSendsOnceWhenDropped() {
        DragMoveBox* band = page()->graph()->point(4);
        QVERIFY(band->isVisible());
        const double freqBefore = pedalValue(20), gainBefore = pedalValue(22);
        // Far past the top right corner: the point stops at the edges.
        drag(band, {{30, -10}, {200, -100}, {900, -400}}, false);
        QVERIFY(band->isDragging());
        QTest::qWait(200);
        QCOMPARE(pedalValue(20), freqBefore);
        QCOMPARE(pedalValue(22), gainBefore);
        QCOMPARE(shown().globalEQBand4Gain, 20.0);
        QCOMPARE(shown().globalEQBand4Freq, 20000.0);
        // A record from the main window in the middle of the drag leaves the point alone.
        window_->state().handleMethodCallback(
            QStringLiteral("refreshUI"),
            QString::fromStdString(
                Json(RvGlobalEQModel::sharedInstance()->toJson().toStdString()).dump()));
        QCOMPARE(band->position(), QPointF(605.6, 0));
        dropPoint(band);
        QVERIFY(pedalHolds(20, 20000));
        QVERIFY(pedalHolds(22, 20));
        // The points stay inside the graph.
        QVERIFY(page()->graph()->rect().contains(band->geometry()));
    }

    void aCutPointMovesSidewaysOnly() {
        DragMoveBox* low = page()->graph()->point(0);
        QVERIFY(low->isVisible());
        const int top = low->y();
        drag(low, {{10, 0}, {60, 80}});
        QCOMPARE(low->y(), top);
        const double hz = EqPointMapping::frequencyForX(low->position().x());
        QVERIFY(pedalHolds(1, hz, hz * 1e-5));
    }

    void aStageThatIsOffHasNoPointAndIgnoresDrags() {
        forward_ = false;
        RvGlobalEQModel record = shown();
        record.globalEQBand3Switch = 0;
        window_->state().handleMethodCallback(
            QStringLiteral("refreshUI"),
            QString::fromStdString(Json(record.toJson().toStdString()).dump()));
        QVERIFY(!page()->graph()->point(3)->isVisible());
        EQSliderWidget* gain = page()->stageSlider(3, 2);
        QVERIFY(!gain->canDrag());
        // Typing still stores and sends.
        typeInto(gain, QStringLiteral("-7"));
        QVERIFY(pedalHolds(18, -7));
    }

    void valuesThePedalCannotMeanShowSomethingSane() {
        forward_ = false;
        QString text = shown().toJson();
        Json map = Json::parse(text.toStdString());
        map["globalEQBand1Freq"] = -1.0;
        map["globalEQBand2Q"] = 0.0;
        window_->state().handleMethodCallback(QStringLiteral("refreshUI"),
                                              QString::fromStdString(Json(map.dump()).dump()));
        QCOMPARE(shown().globalEQBand1Freq, -1.0);
        QCOMPARE(page()->graph()->point(1)->position().x(), 0.0);
        page()->graph()->repaint();
        QVERIFY(page()->graph()->point(1)->isVisible());
        // A record that cannot be read keeps the one shown.
        window_->state().handleMethodCallback(QStringLiteral("refreshUI"),
                                              QStringLiteral("\"{}\""));
        QCOMPARE(shown().globalEQBand1Freq, -1.0);
    }

    // A slider held while the pedal resets its memory to the factory equaliser: once released it
    // shows the pedal's value. Each row drags away from the factory value.
    void aReleasedSliderShowsWhatThePedalHolds_data() { sliderRows(false); }
    void aReleasedSliderShowsWhatThePedalHolds() {
        widget_test::holdWhileThePedalMoves(resetSlider());
    }

    // A value field entered but not typed in shows the reset's value and sends nothing when
    // left; a typed value is sent and held. The typed value is the row's drag target.
    void aFieldLeftUntypedSendsNothing_data() { sliderRows(true); }
    void aFieldLeftUntypedSendsNothing() {
        QFETCH(int, how);
        widget_test::leaveTheFieldWhileThePedalMoves(resetSlider(), widget_test::LeaveBy(how));
    }

    // A point dropped after the pedal reset its memory sends where it was dropped: the pedal
    // then holds what the point and its sliders show.
    void aPointDroppedAfterThePedalMovedItIsWhatThePedalHolds() {
        DragMoveBox* band = page()->graph()->point(2);
        QVERIFY(band && band->isVisible());
        drag(band, {{-30, -10}, {-60, -40}}, false);
        QVERIFY(band->isDragging());
        const QPointF held = band->position();
        QVERIFY(pedal_->control({"factory-reset"}));
        QTRY_COMPARE(shown().globalEQBand2Gain, pedalValue(14));
        QCOMPARE(band->position(), held);
        dropPoint(band);
        QVERIFY(pedalHolds(12, EqPointMapping::frequencyForX(held.x()), 0.01));
        QVERIFY(pedalHolds(14, EqPointMapping::gainForY(held.y()), 0.01));
        QVERIFY((band->position() - held).manhattanLength() < 0.01);
        QCOMPARE(float(page()->stageSlider(2, 2)->value()), float(pedalValue(14)));
        QCOMPARE(float(page()->stageSlider(2, 0)->value()), float(pedalValue(12)));
    }
};

QTEST_MAIN(GlobalEqPageTest)
#include "global_eq_page_test.moc"
