/*
 * Builds the whole application against a virtual pedal process for the editor tests, and gives
 * them lookups into both sides. The constructor points settings at a temporary directory, starts
 * the pedal and opens the main window. It then runs the event loop until the editor, the chain and
 * the first module are shown, so ready() has to be checked before anything else is used. Widget
 * and controller lookups are repeated on every call, because the registry can hold new controllers
 * after a reconnection. The pedal readers parse the "edit" part of the pedal's memory and give
 * empty results or -1 when a key or slot is missing.
 */
#include "model_editor/editor_fixture.h"

#include "app/app_settings.h"
#include "app/my_app.h"
#include "model/records/preset_slot_operations.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/algorithm_model_edit/algorithm_ctl.h"
#include "pages/main_window/algorithm_model_edit/algorithm_knob_panel.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_edit.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"
#include "platform/dependency_registry.h"
#include "startup/private_settings.h"
#include "widgets/knob_controls/rv_knob_control.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QTest>


EditorFixture::EditorFixture(const QString& locale) {
    // Settings go into settingsDir_. It is declared before pedal_ and app_, so it is destroyed
    // after both of them.
    usePrivateSettings(settingsDir_.path());
    {
        // The scope ends this QSettings before MyApp is built, so the first-installation flag is
        // already stored when the app reads its settings.
        QSettings settings;
        app_settings::storeFirstInstallationDone(settings);
    }
    pedal_ = std::make_unique<PedalProcess>();
    pedal_->exportSocket();
    app_ = std::make_unique<MyApp>(locale);
    app_->showWindow(QSize(1400, 740), false);
    // The window counts as ready once the editor is visible, the chain has effects, the first
    // module is selected and the editor has no pending update. If this does not happen within 30
    // s, ready_ stays false.
    ready_ = waitUntil(
        [this] {
            RvAlgorithmModelEdit* e = editor();
            auto* panel = app_->window().findChild<RvEffectChainWidget*>();
            return e && e->isVisible() && chain() && !chain()->effectList().isEmpty() && panel &&
                   panel->firstModuleSelected() && !e->isUpdatePending();
        },
        30000);
    // Any test control makes the pedal write its memory to the state file the tests read.
    if (ready_) ready_ = pedal_->control({"overload", "0"});
}

// The app is torn down first, while the pedal it is connected to is still running.
EditorFixture::~EditorFixture() {
    app_.reset();
    pedal_.reset();
}

RvAlgorithmModelEdit* EditorFixture::editor() const {
    return app_->window().findChild<RvAlgorithmModelEdit*>();
}

// Returns null when nothing is registered, for example before a connection exists, instead of
// asking the registry for an absent entry.
EffectController* EditorFixture::chain() {
    auto& registry = DependencyRegistry::instance();
    return registry.isRegistered<EffectController>() ? registry.find<EffectController>() : nullptr;
}

RvAlgorithmController* EditorFixture::algorithm() {
    auto& registry = DependencyRegistry::instance();
    return registry.isRegistered<RvAlgorithmController>() ? registry.find<RvAlgorithmController>()
                                                          : nullptr;
}

// The pedal's memory is read fresh on each call. A memory without "edit" gives an empty object, so
// the readers below fall through to their empty results.
nlohmann::json EditorFixture::pedalEdit() const {
    const auto state = pedal_->memory();
    if (!state.contains("edit")) return nlohmann::json::object();
    return state["edit"];
}

std::vector<double> EditorFixture::pedalParams(int slot) const {
    const auto edit = pedalEdit();
    // A missing "slots" key or an out-of-range slot gives an empty vector. For example, slot 3
    // when the pedal has two slots returns {}.
    if (!edit.contains("slots") || slot < 0 || slot >= int(edit["slots"].size())) return {};
    return edit["slots"][std::size_t(slot)]["params"].get<std::vector<double>>();
}

int EditorFixture::pedalFxid(int slot) const {
    const auto edit = pedalEdit();
    if (!edit.contains("slots") || slot < 0 || slot >= int(edit["slots"].size())) return -1;
    return edit["slots"][std::size_t(slot)]["fxid"].get<int>();
}

// Negative entries are dropped: a sequence of [2, -1, 0] comes back as [2, 0].
std::vector<int> EditorFixture::pedalSequence() const {
    const auto edit = pedalEdit();
    std::vector<int> out;
    if (!edit.contains("sequence")) return out;
    for (int s : edit["sequence"].get<std::vector<int>>())
        if (s >= 0) out.push_back(s);
    return out;
}

int EditorFixture::positionOfModule(int module) {
    RvModelPreset* preset = RvModelPresetControl::sharedInstance().currentPreset.get();
    // Scans positions 0 to 11 of the current preset and returns the first one that holds the
    // module.
    for (int p = 0; p < 12; ++p)
        if (getModuleIdWithIndex(preset, p) == module) return p;
    return -1;
}

int EditorFixture::slotAt(int position) {
    return slotIdAtPosition(RvModelPresetControl::sharedInstance().currentPreset.get(), position);
}

bool EditorFixture::select(int position) {
    // The chain's controller and the editor go when the link drops (a reconnection makes new
    // ones): the wait holds the controller weakly and looks the editor up each time.
    const QPointer<EffectController> c = chain();
    // A negative position is rejected before the controller is touched.
    if (!c || position < 0) return false;
    c->setCurrentIndex(position);
    const int module =
        getModuleIdWithIndex(RvModelPresetControl::sharedInstance().currentPreset.get(), position);
    if (position >= c->effectList().size()) return false;
    // This entry's name is what the editor title has to show before the wait below succeeds.
    const QString name = c->effectList()[position].name;
    // The chain tells its views a turn later: wait for the editor to show the module.
    return waitUntil([this, c, position, module, name] {
        RvAlgorithmController* a = algorithm();
        RvAlgorithmModelEdit* e = editor();
        return c && c->currentIndex() == position && a && a->moduleId == module &&
               !a->isNotifyPending() && e && !e->isUpdatePending() &&
               e->titleLabel()->text() == name;
    });
}

bool EditorFixture::waitUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QTest::qWait(10);
    return done();
}

RvKnobControl* EditorFixture::knob(int position) const {
    RvAlgorithmModelEdit* e = editor();
    if (!e) return nullptr;
    const auto& controls = e->knobPanel()->knobControls();
    // Matches on the knob's own position field, not on its index in the control list.
    for (RvKnobControl* c : controls)
        if (c->knob()->position == position) return c;
    return nullptr;
}
