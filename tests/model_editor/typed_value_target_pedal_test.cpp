// A value typed into a knob's field and not yet sent, while the virtual pedal changes what the
// field is for: it removes, replaces or moves the module, changes its model, turns that very knob
// or switches to another preset. The user then leaves the field by a click, Tab or Return. A
// value whose target went is dropped: the pedal receives no parameter write and keeps what it
// holds, and the field shows the value of what it shows now. A value whose target still stands
// is sent and held, also when the pedal changed that value meanwhile. A knob's list of values
// opened for one preset chooses nothing for the next.

#include "app/my_app.h"
#include "model_editor/editor_fixture.h"
#include "widgets/widget_test_support.h"

#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/algorithm_model_edit/algorithm_ctl.h"
#include "pages/main_window/algorithm_model_edit/algorithm_knob_panel.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_edit.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "rv_components/drum/rv_drum_widget.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/knob_controls/rv_knob_control.h"
#include "widgets/sliders/rv_algorithm_slider.h"
#include "widgets/sliders/rv_slider.h"

#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace widget_test;

namespace {

constexpr int kDyn = 0;
constexpr int kAmp = 4;
constexpr int kCab = 5;
// AMP's Gain is 0..10 in steps of 0.1; its model in the first preset shows 7.
constexpr double kTyped = 9.5;

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

// The pedal's answer lines of "received" that write a parameter of the current preset.
bool hasParameterWrite(const std::string& received) {
    return received.find(" 10000001 01000501") != std::string::npos;
}

}  // namespace

class TypedValueTargetPedalTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f_;

    QWidget& window() { return f_->app().window(); }
    bool settled() {
        return !EditorFixture::algorithm()->isNotifyPending() && !f_->editor()->isUpdatePending();
    }
    bool pedal(const std::vector<std::string>& words) { return f_->pedal().control(words); }
    std::string received() {
        std::string out;
        f_->pedal().control({"received"}, &out);
        return out;
    }

    // The pedal selects `preset` from its stored presets (so edits of a row are gone) and the
    // editor shows its record, the preset bar and the drum strip included.
    bool showPreset(int preset) {
        const std::shared_ptr<RvModelPreset> before = model().currentPreset;
        if (!pedal({"footswitch", std::to_string(preset)})) return false;
        const bool shown = EditorFixture::waitUntil([&] {
            EffectController* chain = EditorFixture::chain();
            return model().currentPreset != before && model().currentIndex == preset && chain &&
                   !chain->effectList().isEmpty() && settled();
        });
        // The bar and the strip redraw a turn after the record's notice, which a loaded machine
        // may not have reached within one wait: what the test types must come after that.
        for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
        return shown;
    }

    // Clicks into the value field of the shown model's first knob and types `text` there.
    QPointer<FilteredLineEdit> typeIntoFirstKnob(const QString& text) {
        RvKnobControl* control = f_->knob(0);
        if (!control || !control->slider()) return nullptr;
        FilteredLineEdit* field = control->slider()->valueField();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        return field;
    }

    // Leaves the typed field by `how`. A field that went with its panel cannot be left: the
    // click goes to another value field and the key to what has the focus now, as they would
    // for the user.
    void leave(const QPointer<FilteredLineEdit>& field, LeaveBy how) {
        if (field && field->isVisible() && field->hasFocus()) {
            leaveField(field, how);
            return;
        }
        if (how == LeaveBy::Click) {
            for (auto* other : window().findChildren<FilteredLineEdit*>())
                if (other != field && other->isVisible()) {
                    QTest::mouseClick(other, Qt::LeftButton);
                    return;
                }
            QFAIL("no value field to click");
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window(),
                        how == LeaveBy::Tab ? Qt::Key_Tab : Qt::Key_Return);
    }

    // What the pedal does while the value is typed, and what the editor shows once it did.
    struct Change {
        int preset = 0;  // shown before the change
        int module = 0;  // the module selected and typed into
        std::function<bool(int position, int slot)> act;
        bool targetStands = false;
    };
    Change change(const QString& name) {
        Change c;
        c.module = kAmp;
        if (name == QLatin1String("nothing")) {
            c.act = [](int, int) { return true; };
            c.targetStands = true;
        } else if (name == QLatin1String("that knob turned on the pedal")) {
            c.act = [this](int, int slot) {
                if (!pedal({"knobs", std::to_string(slot), "0", "2"})) return false;
                return EditorFixture::waitUntil(
                    [this] { return f_->knob(0)->slider()->config().value == 2 && settled(); });
            };
            c.targetStands = true;
        } else if (name == QLatin1String("module moved")) {
            // The selection follows the module to its new place.
            c.act = [this](int position, int slot) {
                if (!pedal({"chain-move", std::to_string(position), std::to_string(position + 2)}))
                    return false;
                return EditorFixture::waitUntil([this, position, slot] {
                    return EditorFixture::slotAt(position + 2) == slot &&
                           EditorFixture::chain()->currentIndex() == position + 2 && settled();
                });
            };
            c.targetStands = true;
        } else if (name == QLatin1String("module removed")) {
            c.act = [this](int position, int slot) {
                return pedal({"chain-remove", std::to_string(position)}) &&
                       EditorFixture::waitUntil(
                           [this, slot] { return model().knobTarget().slot != slot && settled(); });
            };
        } else if (name == QLatin1String("module replaced")) {
            c.act = [this](int position, int) {
                return pedal({"chain-replace", std::to_string(position), std::to_string(kCab),
                              "604"}) &&
                       EditorFixture::waitUntil(
                           [this] { return model().knobTarget().module == kCab && settled(); });
            };
        } else if (name == QLatin1String("model changed")) {
            c.act = [this](int position, int) {
                return pedal({"chain-replace", std::to_string(position), std::to_string(kAmp),
                              "501"}) &&
                       EditorFixture::waitUntil(
                           [this] { return model().knobTarget().algorithm == 501 && settled(); });
            };
        } else if (name == QLatin1String("preset switched")) {
            // The second preset starts with DRV, which the editor then shows.
            c.act = [this](int, int) { return showPreset(1); };
        } else if (name == QLatin1String("preset switched, same model in place")) {
            // The first and the fifth preset start with the same compressor: the knob control
            // stays, its target goes.
            c.module = kDyn;
            c.act = [this](int, int) { return showPreset(4); };
        }
        return c;
    }

private slots:
    void initTestCase() {
        AnimationScale::setFactor(0);
        f_ = std::make_unique<EditorFixture>();
        QVERIFY2(f_->ready(), "the main layout did not come up against the pedal");
    }
    void cleanupTestCase() { f_.reset(); }

    void aTypedValueGoesOnlyToItsTarget_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("how");
        for (const char* change : {"nothing", "that knob turned on the pedal", "module moved",
                                   "module removed", "module replaced", "model changed",
                                   "preset switched", "preset switched, same model in place"})
            for (LeaveBy how : {LeaveBy::Click, LeaveBy::Tab, LeaveBy::Return})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(change, leaveName(how))))
                    << QString::fromLatin1(change) << int(how);
    }
    void aTypedValueGoesOnlyToItsTarget() {
        QFETCH(QString, change);
        QFETCH(int, how);
        const Change c = this->change(change);
        QVERIFY(c.act);
        QVERIFY(showPreset(c.preset));
        const int position = EditorFixture::positionOfModule(c.module);
        QVERIFY(f_->select(position));
        const int slot = EditorFixture::slotAt(position);
        const QString typed = c.module == kAmp ? QString::number(kTyped) : QStringLiteral("-33");
        const double typedValue = typed.toDouble();

        received();  // from now on, nothing but the typed value
        const QPointer<FilteredLineEdit> field = typeIntoFirstKnob(typed);
        QVERIFY(field && field->isEditing());
        QVERIFY(c.act(position, slot));
        const nlohmann::json before = f_->pedalEdit();
        leave(field, LeaveBy(how));
        QTest::qWait(150);

        // Neither when the field went with its panel nor when it was left.
        const std::string sent = received();
        if (c.targetStands) {
            QVERIFY2(hasParameterWrite(sent), sent.c_str());
            QTRY_COMPARE(float(f_->pedalParams(slot).at(0)), float(typedValue));
            QCOMPARE(f_->pedalFxid(slot), before["slots"][std::size_t(slot)]["fxid"].get<int>());
        } else {
            QVERIFY2(!hasParameterWrite(sent), sent.c_str());
            const nlohmann::json after = f_->pedalEdit();
            QVERIFY2(after == before, "the pedal's preset changed");
            for (const auto& s : after.at("slots"))
                QVERIFY(float(s["params"][0].get<double>()) != float(typedValue));
        }
        // The value fields show the values of what they now show, as the pedal holds them.
        QVERIFY(EditorFixture::waitUntil([this] { return settled(); }));
        const std::vector<double> held = f_->pedalParams(model().knobTarget().slot);
        for (RvKnobControl* shown : f_->editor()->knobPanel()->knobControls()) {
            RvAlgorithmSlider* s = shown->slider();
            if (!s) continue;
            QCOMPARE(float(s->value()), float(held.at(std::size_t(shown->knob()->ID))));
            QCOMPARE(s->valueField()->text(), s->displayText(s->value()));
        }
    }

    // A knob's list of values opened before the pedal switches to a preset with the same model
    // in that place: the list closes, and nothing is chosen for the new preset.
    void aKnobListOpenedForOnePresetChoosesNothingForAnother() {
        QVERIFY(showPreset(0));
        QVERIFY(f_->select(EditorFixture::positionOfModule(kDyn)));
        RvKnobControl* mode = nullptr;
        for (RvKnobControl* control : f_->editor()->knobPanel()->knobControls())
            if (control->dropdown()) mode = control;
        QVERIFY(mode);
        const QPointer<DropdownSearch> field = mode->dropdown();
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isPopupOpen());
        const QPointer<QListWidget> list = field->popup()->list()->list();
        received();
        QVERIFY(showPreset(4));
        QTRY_VERIFY(!field || !field->isPopupOpen());
        if (list && list->isVisible())  // the user picks the entry under the pointer
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(1)).center());
        QTest::qWait(150);
        const std::string sent = received();
        QVERIFY2(!hasParameterWrite(sent), sent.c_str());
    }

    // The preset's volume and tempo, and the drum's tempo while sync makes it the preset's: a
    // value typed before a switch on the pedal is dropped; without a switch it is sent and held.
    void aTypedPresetValueGoesOnlyToItsPreset_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<int>("how");
        for (const char* control : {"preset volume", "preset tempo", "drum tempo with sync"})
            for (bool switched : {false, true})
                for (LeaveBy how : {LeaveBy::Click, LeaveBy::Tab, LeaveBy::Return})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(control)
                                                 .arg(switched ? "switched" : "not switched")
                                                 .arg(leaveName(how))))
                        << QString::fromLatin1(control) << switched << int(how);
    }
    void aTypedPresetValueGoesOnlyToItsPreset() {
        QFETCH(QString, control);
        QFETCH(bool, switched);
        QFETCH(int, how);
        QVERIFY(showPreset(0));
        RvSlider* slider = nullptr;
        std::function<std::optional<double>()> held;
        const auto number = [](const nlohmann::json& j, const char* key) -> std::optional<double> {
            if (!j.is_object() || !j.contains(key) || !j[key].is_number()) return std::nullopt;
            return j[key].get<double>();
        };
        if (control == QLatin1String("preset volume")) {
            slider = window().findChild<RvSlider*>(QStringLiteral("presetVolumeSlider"));
            held = [&] { return number(f_->pedalEdit(), "volume"); };
        } else if (control == QLatin1String("preset tempo")) {
            slider = window().findChild<RvSlider*>(QStringLiteral("presetTempoSlider"));
            held = [&] { return number(f_->pedalEdit(), "tempo"); };
        } else {
            RvDrumWidget* strip = window().findChild<RvDrumWidget*>();
            QVERIFY(strip);
            slider = strip->tempoSlider();
            held = [&] { return number(f_->pedal().memory()["globals"], "drumBPM"); };
            if (number(f_->pedal().memory()["globals"], "drumSync").value_or(0) != 1) {
                QTest::mouseClick(window().findChild<QToolButton*>(QStringLiteral("drumSync")),
                                  Qt::LeftButton);
                QTRY_COMPARE(number(f_->pedal().memory()["globals"], "drumSync").value_or(0), 1.0);
            }
        }
        QVERIFY(slider && slider->isVisible());
        const double typed = control == QLatin1String("preset volume") ? 37 : 211;
        QVERIFY(held() != typed);

        FilteredLineEdit* field = slider->valueField();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::number(typed));
        if (switched) QVERIFY(showPreset(2));
        const nlohmann::json before = f_->pedal().memory();
        received();
        leaveField(field, LeaveBy(how));
        QTest::qWait(150);

        if (switched) {
            QVERIFY2(f_->pedal().memory() == before, "the pedal's memory changed");
            const std::optional<double> value = held();
            QVERIFY(value && *value != typed);
            QCOMPARE(slider->value(), *value);
            QCOMPARE(field->text(), slider->displayText(*value));
        } else {
            QTRY_COMPARE(held().value_or(-1), typed);
            QCOMPARE(field->text(), slider->displayText(typed));
        }
    }
};

QTEST_MAIN(TypedValueTargetPedalTest)
#include "typed_value_target_pedal_test.moc"
