// Pictures of the model editor in the main window against a virtual pedal, in one language:
// a knob's value field entered while the pedal turns that knob, the model with the most knobs,
// the IR module, the Delete area over the editor, and a typed value dropped by a preset switch.
//
//   model_editor_screenshots OUTPUT_FOLDER en_US|zh_CN

#include "model_editor/editor_fixture.h"

#include "app/my_app.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/algorithm_model_edit/algorithm_ctl.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_edit.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_list.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "support/screenshot_args.h"
#include "widgets/common/toast.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/knob_controls/rv_knob_control.h"
#include "widgets/sliders/rv_algorithm_slider.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

namespace {

// The model of the catalogue with the most knobs.
std::pair<int, int> richestModel() {
    std::pair<int, int> best{-1, -1};
    qsizetype most = -1;
    for (const auto& category : RvModelManagerCenter::sharedInstance().categories())
        for (const auto& model : RvModelManagerCenter::sharedInstance().getModels(
                 category->index, QStringLiteral("All")))
            if (model->knobs.size() > most) {
                most = model->knobs.size();
                best = {category->index, model->fxid};
            }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<ScreenshotArgs> args = screenshotArgs(argc, argv);
    if (!args) return 2;
    const QDir out = args->out;
    const QString locale = args->locale;
    const QString tag = args->tag;
    AnimationScale::setFactor(0);
    EditorFixture f(locale);
    if (!f.ready()) {
        std::fprintf(stderr, "the main layout did not come up\n");
        return 1;
    }
    int failures = 0;
    auto shoot = [&](const QString& name) {
        EditorFixture::waitUntil([&] { return !f.editor()->isUpdatePending(); });
        QTest::qWait(300);
        const QString path = out.filePath(QStringLiteral("model-editor-%1-%2.png").arg(name, tag));
        if (!f.app().window().grab().save(path)) ++failures;
        std::printf("%s\n", qPrintable(path));
    };

    // The dynamics module's first knob: its field has the focus, untouched, while the pedal
    // turns the knob; the field shows the pedal's value.
    if (EditorFixture::positionOfModule(0) >= 0 && f.select(EditorFixture::positionOfModule(0))) {
        const int slot = EditorFixture::slotAt(EditorFixture::positionOfModule(0));
        RvKnobControl* knob = f.knob(0);
        if (knob && knob->kind() == RvKnobControl::Kind::Slider) {
            RvAlgorithmSlider* slider = knob->slider();
            QTest::mouseClick(slider->valueField(), Qt::LeftButton);
            const double turned = slider->config().min + 0.75 * (slider->config().max -
                                                                 slider->config().min);
            f.pedal().control({"knobs", std::to_string(slot), "0", std::to_string(turned)});
            EditorFixture::waitUntil([&] { return slider->value() != slider->config().min &&
                                                  std::abs(slider->value() - turned) < 1; });
            shoot(QStringLiteral("field-entered"));
            QTest::keyClick(slider->valueField(), Qt::Key_Return);
        }
    }

    const std::pair<int, int> richest = richestModel();
    const int module = richest.first;
    const int fxid = richest.second;
    EffectController* chain = EditorFixture::chain();
    if (EditorFixture::positionOfModule(module) < 0)
        chain->addEffect(EffectController::newEffect(module));
    EditorFixture::waitUntil([&] { return EditorFixture::positionOfModule(module) >= 0; });
    f.select(EditorFixture::positionOfModule(module));
    RvAlgorithmModelList* list = f.editor()->modelList();
    for (int i = 0; i < list->rows().size(); ++i)
        if (list->rows()[i].fxid == fxid)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(i)).center());
    EditorFixture::waitUntil([&] { return EditorFixture::algorithm()->modelFxid == fxid; });
    shoot(QStringLiteral("most-knobs"));

    if (EditorFixture::positionOfModule(6) < 0) chain->addEffect(EffectController::newEffect(6));
    EditorFixture::waitUntil([&] { return EditorFixture::positionOfModule(6) >= 0; });
    f.select(EditorFixture::positionOfModule(6));
    shoot(QStringLiteral("ir"));

    chain->setDrag(true);
    shoot(QStringLiteral("delete-area"));
    chain->setDrag(false);

    // A threshold typed into the dynamics module's field, not yet sent, when the pedal switches
    // to a preset with the same compressor in that place: the field keeps the focus and shows
    // the new preset's value.
    if (f.pedal().control({"footswitch", "0"}) && EditorFixture::waitUntil([] {
            return RvModelPresetControl::sharedInstance().currentIndex == 0;
        }) &&
        f.select(EditorFixture::positionOfModule(0))) {
        RvKnobControl* knob = f.knob(0);
        if (knob && knob->slider()) {
            // The toast of the module added above has gone by then.
            const Toast::Durations toast = Toast::durations();
            QTest::qWait(toast.lifeMs + toast.animationMs + 100);
            FilteredLineEdit* field = knob->slider()->valueField();
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QStringLiteral("-33"));
            f.pedal().control({"footswitch", "4"});
            EditorFixture::waitUntil([&] {
                return RvModelPresetControl::sharedInstance().currentIndex == 4 &&
                       !field->isEditing();
            });
            shoot(QStringLiteral("typed-then-switched"));
        } else {
            ++failures;
        }
    } else {
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
