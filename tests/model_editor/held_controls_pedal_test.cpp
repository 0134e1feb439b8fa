// The main window's sliders held with the mouse, or their value fields entered, while the virtual
// pedal changes their values itself: a knob turned on the pedal, presets switched by footswitch,
// a factory reset. While the button is down the slider stays under the pointer; once released it
// shows what the pedal holds, read from the pedal's memory, and reports nothing for it. A value
// field the user entered but did not type in shows the pedal's value and sends nothing when left.

#include "app/my_app.h"
#include "model_editor/editor_fixture.h"
#include "widgets/widget_test_support.h"

#include "model/records/global_data_struct.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_edit.h"
#include "rv_components/drum/rv_drum_widget.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/controls/real_slider_base.h"
#include "widgets/knob_controls/rv_knob_control.h"
#include "widgets/sliders/rv_algorithm_slider.h"
#include "widgets/sliders/rv_slider.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <functional>
#include <optional>

using namespace widget_test;

namespace {

constexpr int kDyn = 0;

std::optional<double> number(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_number()) return std::nullopt;
    return j[key].get<double>();
}

}  // namespace

class HeldControlsPedalTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;

    QWidget& window() { return f_->app().window(); }
    template <typename T>
    T* find(const char* name) {
        return window().findChild<T*>(QLatin1String(name));
    }
    bool footswitch(int preset) {
        if (!f_->pedal().control({"footswitch", std::to_string(preset)})) return false;
        const auto edit = f_->pedalEdit();
        if (!edit.contains("name") || !edit["name"].is_string()) return false;
        const QString name = QString::fromStdString(edit["name"].get<std::string>());
        return EditorFixture::waitUntil([preset, name] {
            auto& model = RvModelPresetControl::sharedInstance();
            return model.currentIndex == preset && model.currentPreset &&
                   model.currentPreset->info.name == name;
        });
    }

    // The knob row: the compressor's threshold of the chain's dynamics module, turned on the
    // pedal `turns` times, the last time to -45 dB.
    HeldSlider knob(int turns) {
        HeldSlider h;
        const int position = EditorFixture::positionOfModule(kDyn);
        if (!f_->select(position)) return h;
        const int slot = EditorFixture::slotAt(position);
        RvKnobControl* control = f_->knob(0);
        if (!control || control->kind() != RvKnobControl::Kind::Slider) return h;
        if (control->knob()->min > -45 || control->knob()->max < -25) return h;
        describe(h, control->slider());
        h.dragTo = -25;
        h.pedalMoves = [this, slot, turns] {
            for (int i = turns - 1; i >= 0; --i) {
                const double db = i == 0 ? -45 : -30 - (i % 29) * 0.5;
                if (!f_->pedal().control({"knobs", std::to_string(slot), "0", std::to_string(db)}))
                    return false;
                QCoreApplication::processEvents();
            }
            return true;
        };
        h.pedalValue = [this, slot]() -> std::optional<double> {
            const auto params = f_->pedalParams(slot);
            if (params.empty()) return std::nullopt;
            return params[0];
        };
        return h;
    }

    // A preset slider: presets switched on the pedal, the last one with a value of its own.
    HeldSlider presetSlider(const char* name, const char* key, double dragTo,
                            std::vector<int> presets) {
        HeldSlider h;
        describe(h, find<RvSlider>(name));
        h.dragTo = dragTo;
        h.pedalMoves = [this, presets] {
            for (int p : presets)
                if (!footswitch(p)) return false;
            return true;
        };
        h.pedalValue = [this, key] { return number(f_->pedalEdit(), key); };
        return h;
    }

    // The rows of the tests below, in this order: the drum's sync is on for its tempo, and the
    // factory reset comes last. A knob turned many times tries the slider harder.
    static QStringList rows() {
        return {"knob", "preset volume", "preset tempo", "drum tempo", "drum volume"};
    }
    HeldSlider row(const QString& control, int knobTurns) {
        HeldSlider h;
        if (control == QLatin1String("knob")) return knob(knobTurns);
        if (control == QLatin1String("preset volume"))
            return presetSlider("presetVolumeSlider", "volume", 33, {1, 2, 3});
        if (control == QLatin1String("preset tempo"))
            return presetSlider("presetTempoSlider", "tempo", 200, {4, 5});
        RvDrumWidget* strip = window().findChild<RvDrumWidget*>();
        if (!strip) return h;
        if (control == QLatin1String("drum tempo")) {
            // With sync on the drum follows the preset's tempo, which a footswitch changes.
            if (pedalGlobal("drumSync").value_or(-1) != 1) {
                auto* sync = find<QToolButton>("drumSync");
                if (!sync) return h;
                QTest::mouseClick(sync, Qt::LeftButton);
                if (!EditorFixture::waitUntil(
                        [this] { return pedalGlobal("drumSync").value_or(-1) == 1; }))
                    return h;
            }
            describe(h, strip->tempoSlider());
            h.dragTo = 250;
            h.pedalMoves = [this] { return footswitch(7) && footswitch(6); };
            h.pedalValue = [this] { return pedalGlobal("drumBPM"); };
        } else {
            describe(h, strip->volumeSlider());
            h.dragTo = 30;
            // The reset brings the drum volume back to its factory 80.
            h.pedalMoves = [this] { return f_->pedal().control({"factory-reset"}); };
            h.pedalValue = [this] { return pedalGlobal("drumVol"); };
        }
        return h;
    }

    std::optional<double> pedalGlobal(const char* key) {
        const auto memory = f_->pedal().memory();
        return memory.contains("globals") ? number(memory["globals"], key) : std::nullopt;
    }

private slots:
    void initTestCase() {
        AnimationScale::setFactor(0);
        f_ = std::make_unique<EditorFixture>();
        QVERIFY2(f_->ready(), "the main layout did not come up against the pedal");
    }
    void cleanupTestCase() { f_.reset(); }

    void aReleasedSliderShowsWhatThePedalHolds_data() {
        QTest::addColumn<QString>("control");
        for (const QString& row : rows()) QTest::newRow(qPrintable(row)) << row;
    }
    void aReleasedSliderShowsWhatThePedalHolds() {
        QFETCH(QString, control);
        const HeldSlider h = row(control, 200);
        QVERIFY2(h.control, "the control is not shown");
        holdWhileThePedalMoves(h);
    }

    void aFieldLeftUntypedSendsNothing_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("how");
        for (const QString& row : rows())
            for (LeaveBy how : {LeaveBy::Click, LeaveBy::Tab, LeaveBy::Return})
                QTest::newRow(qPrintable(row + QStringLiteral(", ") + leaveName(how)))
                    << row << int(how);
    }
    void aFieldLeftUntypedSendsNothing() {
        QFETCH(QString, control);
        QFETCH(int, how);
        const HeldSlider h = row(control, 1);
        QVERIFY2(h.control, "the control is not shown");
        leaveTheFieldWhileThePedalMoves(h, LeaveBy(how));
    }

    // A knob dragged across a stall of the pedal shorter than the bound of a gone pedal (the
    // pedal process held back, as a busy pedal is): the editor keeps the pedal throughout, and
    // the value the user let go of during the stall reaches it once it runs. The user holds the
    // knob still for a moment before the stall, so the last thing heard from the pedal is older
    // than the stall.
    void aKnobDraggedAcrossAStallReachesThePedal_data() {
        QTest::addColumn<int>("stallMs");
        QTest::newRow("1500 ms") << 1500;
        QTest::newRow("2400 ms") << 2400;
    }
    void aKnobDraggedAcrossAStallReachesThePedal() {
        QFETCH(int, stallMs);
        const HeldSlider h = knob(1);
        QVERIFY2(h.track && h.track->isVisible(), "the slider is not shown");
        press(h.track, -40);
        for (int step = 0; step < 10; ++step) {
            moveTo(h.track, pointFor(h.track, -40 + step * 0.5));
            QTest::qWait(20);
        }
        QTest::qWait(900);
        QVERIFY(::kill(f_->pedal().pid(), SIGSTOP) == 0);
        QElapsedTimer stopped;
        stopped.start();
        bool connected = true;
        for (int step = 0; stopped.elapsed() < stallMs - 300; ++step) {
            moveTo(h.track, pointFor(h.track, -30 + (step % 10) * 0.5));
            connected = connected && f_->app().homePage().statusController().status() ==
                                         ConnectionStatus::connected;
            QTest::qWait(20);
        }
        moveTo(h.track, pointFor(h.track, h.dragTo));
        release(h.track);
        while (stopped.elapsed() < stallMs) QTest::qWait(10);
        ::kill(f_->pedal().pid(), SIGCONT);
        QVERIFY(connected);
        QCOMPARE(h.value(), h.dragTo);
        QTRY_COMPARE_WITH_TIMEOUT(float(h.pedalValue().value_or(NAN)), float(h.dragTo), 5000);
        QCOMPARE(f_->app().homePage().statusController().status(), ConnectionStatus::connected);
        QCOMPARE(h.value(), h.dragTo);
    }
};

QTEST_MAIN(HeldControlsPedalTest)
#include "held_controls_pedal_test.moc"
