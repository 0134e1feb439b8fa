// The device model against the real device library and a virtual pedal process: the load
// sequence fills every record, edits of every kind come back as the pedal's answers, and
// pulling the pedal cancels what was waiting and drops the model.

#include "common/common/page_controllers.h"
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_algorithm_model.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/catalogue/rv_module_category.h"
#include "model/install_device_model.h"
#include "model/records/catalogue_lookup.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_events.h"
#include "model/rv_model_preset_control.h"
#include "support/event_loop_wait.h"
#include "support/pedal_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Called first in SetUpTestSuite, so the application exists before the device manager or the model
// is touched.
QCoreApplication& app() {
    return testApplication("model_control_pedal_test");
}

// Looked up on each call rather than kept, because losing the pedal replaces the shared instance,
// as the pulling test checks.
RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

using Step = std::function<void(RvModelPresetControl::Done)>;

// Runs the steps one after the other, each once the previous one has completed; `log` gets
// one entry per completed step (false when it failed).
void runInOrder(std::vector<Step> steps, std::vector<bool>& log, std::size_t i = 0) {
    if (i >= steps.size()) return;
    // The continuation copies steps, so the list outlives this frame; a failed step is still
    // logged but starts no further step.
    steps[i]([steps, &log, i](bool ok) {
        log.push_back(ok);
        if (ok) runInOrder(steps, log, i + 1);
    });
}

// Sends a request and waits for the notice of the pedal's answer; false when nothing was sent
// or no answer came.
bool answered(std::int64_t notice, const std::function<bool()>& request) {
    const auto done = std::make_shared<bool>(false);  // the wait may outlive a failed call
    // Registered before the request, so an answer decoded during the request still reaches the
    // flag.
    model().waitForResult(notice, [done](bool ok) { *done = ok; });
    // The && skips the wait when the request reports that nothing was sent.
    return request() && waitFor([done] { return *done; });
}

class PedalModel : public ::testing::Test {
protected:
    // Runs once per suite in this order: the application, the catalogue path, the lookup and the
    // model, then the virtual pedal's socket, and only then the scan that finds it.
    static void SetUpTestSuite() {
        app();
        RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR
                                                      "/assets/alg/alg_data.json");
        installCatalogueLookup();
        installDeviceModel();
        pedal = new PedalProcess();
        pedal->exportSocket();
        RvDeviceManager::instance().startScanTimer();
    }
    static void TearDownTestSuite() { delete pedal; }

    // Each test starts with a connected device and a parsed catalogue; the device wait uses a
    // timeout of 8000 and prints the pedal's log if no device appears.
    void SetUp() override {
        ASSERT_TRUE(
            waitFor([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; }, 8000))
            << pedal->log();
        ASSERT_TRUE(waitFor([] { return RvModelManagerCenter::sharedInstance().isParsed(); }));
    }

    // The connection page's load sequence.
    static std::vector<bool> load() {
        // Each step starts only after the previous one reported success.
        std::vector<bool> log;
        runInOrder({[](auto d) { model().startLoadPresetList(d); },
                    [](auto d) { model().requestCurretPerset(true, d); },
                    [](auto d) { model().checkPresetIfModified(d); },
                    [](auto d) { model().requestUserIrList(true, d); },
                    [](auto d) { model().requestGlobalData(d); },
                    [](auto d) { model().requestDrumData(d); },
                    [](auto d) { model().requestGlobalEQ(d); }},
                   log);
        // Stops waiting once all seven steps have reported or the last one reported failure, since
        // a failure ends the chain: after {true, true, false} nothing more comes.
        waitFor([&] { return log.size() == 7 || (!log.empty() && !log.back()); }, 8000);
        return log;
    }

    static inline PedalProcess* pedal = nullptr;
};

}  // namespace

TEST_F(PedalModel, TheLoadSequenceFillsEveryRecord) {
    // With 240 presets a valid current index lies in 0 to 239, and the current preset holds 12
    // slots of 15 parameters, 180 values.
    EXPECT_EQ(load(), std::vector<bool>(7, true));
    ASSERT_EQ(model().presetList->size(), 240);
    EXPECT_FALSE((*model().presetList)[0].style.isEmpty());
    ASSERT_TRUE(model().currentPreset);
    EXPECT_GE(model().currentIndex, 0);
    EXPECT_LE(model().currentIndex, 239);
    EXPECT_EQ(model().currentPreset->slot.effectSlotSequence.size(), 12u);
    EXPECT_EQ(model().currentPreset->scene.params.size(), 12u * 15u);
    EXPECT_EQ(RvModelManagerCenter::sharedInstance().userIRs().size(), 20);
    // The global record's exp2FsFun has its 8 entries only once the record has been read.
    EXPECT_EQ(GlobalDataStruct::sharedInstance()->globalDataEXPs.exp2FsFun.size(), 8u);
    // The equaliser's switch comes after its values, with a read of its own.
    EXPECT_TRUE(waitFor([] { return RvGlobalEQModel::sharedInstance()->globalEQHighCutFreq > 0; }));
}

TEST_F(PedalModel, EditsComeBackAsThePedalsAnswers) {
    ASSERT_EQ(load(), std::vector<bool>(7, true));
    // Each check reads the model only after the notice of the pedal's answer, so the values it
    // sees were decoded from that answer.
    ASSERT_TRUE(answered(0x10000000, [] { return model().changeCurretIndex(17); }));
    EXPECT_EQ(model().currentIndex, 17);

    ASSERT_TRUE(answered(0x01010001, [] { return model().presetRename(17, "Edited"); }));
    EXPECT_EQ((*model().presetList)[17].name, "Edited");

    ASSERT_TRUE(answered(0x01050004, [] { return model().setPresetBPM(133); }));
    EXPECT_EQ(model().currentPreset->scene.presetBPM, 133);
}

// The pedal's answer to a rename or restyle of the slot that holds the current preset reaches
// the current preset's record as well, so it names the preset as the pedal does; one of any
// other slot leaves the record alone. The slot is the one the model holds the preset at, also
// after the preset moved.
TEST_F(PedalModel, RenamesOfTheCurrentSlotReachTheCurrentRecordOnly) {
    ASSERT_EQ(load(), std::vector<bool>(7, true));
    ASSERT_TRUE(answered(0x10000000, [] { return model().changeCurretIndex(40); }));
    ASSERT_EQ(model().currentIndex, 40);
    // Kept because the first row must leave the style as it was.
    const QString style = model().currentPreset->info.style;

    struct Row {
        const char* what;
        std::int64_t code;
        std::function<bool()> request;
        QString name, style;  // the record's afterwards
    };
    // The rows run in order and build on each other, so each row's expected name and style carry
    // over from the row before. Moving the preset from 40 to 60 makes 60 the current slot, so the
    // rename at 60 reaches the record and the later rename at 40 does not. The && sends that
    // rename only once the move was sent.
    const std::vector<Row> rows = {
        {"rename of the current slot", 0x01010001,
         [] { return model().presetRename(40, "Current Name"); }, "Current Name", style},
        {"restyle of the current slot", 0x01010004,
         [] { return model().editPresetStyle(40, "Funk"); }, "Current Name", "Funk"},
        {"rename of another slot", 0x01010001, [] { return model().presetRename(41, "Other"); },
         "Current Name", "Funk"},
        {"restyle of another slot", 0x01010004, [] { return model().editPresetStyle(41, "Jazz"); },
         "Current Name", "Funk"},
        {"rename at the moved preset's new slot", 0x01010001,
         [] { return model().movePreset(60, 40) && model().presetRename(60, "Moved"); }, "Moved",
         "Funk"},
        {"rename at its old slot", 0x01010001,
         [] { return model().presetRename(40, "Not Current"); }, "Moved", "Funk"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(answered(row.code, row.request));
        ASSERT_TRUE(model().currentPreset);
        EXPECT_EQ(model().currentPreset->info.name.toStdString(), row.name.toStdString());
        EXPECT_EQ(model().currentPreset->info.style.toStdString(), row.style.toStdString());
        // The pedal's current preset carries the same name and style.
        EXPECT_TRUE(waitFor([&] {
            const auto edit = pedal->memory()["edit"];
            return edit["name"] == row.name.toStdString() && edit["style"] == row.style.toStdString();
        })) << pedal->memory()["edit"];
    }
    // The current index followed the preset to its new slot.
    EXPECT_EQ(model().currentIndex, 60);
}

TEST_F(PedalModel, AnExportedPresetImportsIntoAnotherSlot) {
    ASSERT_EQ(load(), std::vector<bool>(7, true));
    std::vector<std::uint8_t> exported;
    QObject listener;
    // The subscriber object lives until the test ends, and the callback keeps the bytes of the
    // last export.
    GlobalEventBus::instance().subscribe<RvPresetExportEvent>(
        &listener, [&](const RvPresetExportEvent& e) { exported = e.data; });
    ASSERT_TRUE(model().requestPresetExportWithIndex(0));
    ASSERT_TRUE(waitFor([&] { return !exported.empty(); }));

    // The file form: Base64 of the JSON list of the compressed bytes.
    const auto compressed = RvDeviceManager::startCompressData(exported);
    ASSERT_FALSE(compressed.empty());
    QTemporaryDir dir;
    QFile file(dir.filePath("p.prst"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(nlohmann::ordered_json(compressed).dump()).toBase64());
    file.close();

    // Taken before the import to show that importing into slot 20 leaves the current preset object
    // unchanged; slot 0's name is the one the import must place in slot 20.
    const auto current = model().currentPreset;
    const QString name = (*model().presetList)[0].name;
    ASSERT_TRUE(model().importPreset(file.fileName(), 20));
    EXPECT_EQ((*model().presetList)[20].name, name);
    EXPECT_EQ(model().currentPreset, current);
    // The pedal took it: a fresh list shows the name in slot 20.
    ASSERT_EQ(load(), std::vector<bool>(7, true));
    EXPECT_EQ((*model().presetList)[20].name, name);
}

TEST_F(PedalModel, PullingThePedalCancelsWaitsAndDropsTheModel) {
    ASSERT_EQ(load(), std::vector<bool>(7, true));
    // The old instance is held so it can still be inspected after disconnection replaces it.
    const auto old = RvModelPresetControl::sharedPointer();
    int completions = 0;
    // This wait is left pending for disconnection to cancel; the final check that completions is
    // zero shows the cancelled wait's callback was never called.
    old->waitForResult(0x13000000, [&](bool) { ++completions; });
    pedal->kill();
    ASSERT_TRUE(waitFor([] { return RvDeviceManager::instance().getCurrentDevice() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return RvModelPresetControl::sharedPointer() != old; }));
    EXPECT_EQ(old->pendingWaits(), 0u);
    EXPECT_TRUE(model().presetList->isEmpty());
    EXPECT_FALSE(model().currentPreset);

    // The pedal is restarted and reconnected so that this test's reload, and later tests, find a
    // pedal again.
    ASSERT_TRUE(pedal->start());
    ASSERT_TRUE(
        waitFor([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; }, 8000));
    EXPECT_EQ(load(), std::vector<bool>(7, true));
    EXPECT_EQ(completions, 0);
}

namespace {

// Requires a loaded current preset, which load() provides.
RvModelPreset& preset() {
    return *model().currentPreset;
}

// The first occupied chain position and the slot it holds.
int firstPosition() {
    const auto& sequence = preset().slot.effectSlotSequence;
    for (std::size_t i = 0; i < sequence.size(); ++i)
        if (sequence[i] >= 0) return static_cast<int>(i);
    return -1;
}
int firstSlot() {
    return preset().slot.effectSlotSequence[firstPosition()];
}
int moduleOf(int slot) {
    return preset().slot.effectSlotModule[slot];
}
int algorithmOf(int slot) {
    return preset().slot.effectSlotAlgro[slot];
}
CatalogueKnobInfo firstKnob() {
    const int slot = firstSlot();
    // Returns the first knob the catalogue lists for the first slot's module and algorithm.
    return catalogueLookup()->algorithmKnobs(moduleOf(slot), algorithmOf(slot))->at(0);
}
int occupiedPositions() {
    const auto& sequence = preset().slot.effectSlotSequence;
    return static_cast<int>(
        std::count_if(sequence.begin(), sequence.end(), [](int s) { return s >= 0; }));
}
// Returns a unless current already equals a, so each request changes the value: other(40, 40, 60)
// is 60 and other(50, 40, 60) is 40.
double other(double current, double a, double b) {
    return current == a ? b : a;
}

// One change: the request (false when nothing was sent), the notice its answer fires, and a
// check on the record the answer was decoded into. The request prepares what the check needs.
struct ChangeRow {
    const char* kind;
    std::int64_t notice;
    std::function<bool()> request;
    std::function<void()> check;
};

}  // namespace

TEST_F(PedalModel, EachKindOfChangeComesBackDecoded) {
    ASSERT_EQ(load(), std::vector<bool>(7, true));
    ASSERT_GE(firstPosition(), 0);
    // Makes the model act on the first occupied position; it is reset after the rows so later
    // tests get the default.
    RvModelPresetControl::selectedChainPosition() = [] { return firstPosition(); };

    // Each row's request fills these in and its check reads them, both capturing them by
    // reference.
    double expected = 0;
    int expectedInt = 0;
    int occupied = 0;
    const std::vector<ChangeRow> rows = {
        {"preset rename", 0x01010001, [] { return model().presetRename(5, "Row Name"); },
         [] { EXPECT_EQ((*model().presetList)[5].name, "Row Name"); }},
        {"style", 0x01010004, [] { return model().editPresetStyle(5, "Funk"); },
         [] { EXPECT_EQ((*model().presetList)[5].style, "Funk"); }},
        {"volume", 0x01050003,
         [&] {
             // The volume is optional, so a missing value counts as 0 and the request sends 40.
             return model().setPresetVol(expectedInt =
                                             other(preset().scene.presetVol.value_or(0), 40, 60));
         },
         [&] { EXPECT_EQ(preset().scene.presetVol, expectedInt); }},
        {"tempo", 0x01050004,
         [&] {
             return model().setPresetBPM(expectedInt =
                                             other(preset().scene.presetBPM.value_or(0), 90, 150));
         },
         [&] { EXPECT_EQ(preset().scene.presetBPM, expectedInt); }},
        {"parameter value", 0x01050001,
         [&] {
             // Parameters are stored slot by slot, paramCount per slot: with 15 per slot, knob 2
             // of slot 1 is params[17]. The target is the knob's max, or its min when the value is
             // already at max.
             const auto knob = firstKnob();
             const double now =
                 preset().scene.params[firstSlot() * preset().dims().paramCount + knob.id];
             expected = other(now, knob.max, knob.min);
             return model().algKnobChangeValue(knob.id, expected);
         },
         [&] {
             EXPECT_NEAR(
                 preset().scene.params[firstSlot() * preset().dims().paramCount + firstKnob().id],
                 expected, 1e-3);
         }},
        {"module switch", 0x01050002,
         [&] {
             // Flips the slot's state: 1 becomes 0, and anything else becomes 1.
             expectedInt = preset().slot.effectSlotState[firstSlot()] == 1 ? 0 : 1;
             return model().effectSwitch(firstPosition(), expectedInt == 1);
         },
         [&] { EXPECT_EQ(preset().slot.effectSlotState[firstSlot()], expectedInt); }},
        {"quick-knob module", 0x01020001,
         [&] {
             // Points quick knob 0 at the first slot, or at slotCount when it already points
             // there.
             expectedInt = other(preset().qKnob.quickAccessKnobTargetObject[0], firstSlot(),
                                 preset().dims().slotCount);
             return model().setKnobModule(0, expectedInt);
         },
         [&] { EXPECT_EQ(preset().qKnob.quickAccessKnobTargetObject[0], expectedInt); }},
        {"footswitch function", 0x01030001,
         [&] {
             expectedInt = other(preset().fs.stompFSClick[0], 3, 4);
             // Unlike the other setters, this one takes the notice code itself as its first
             // argument.
             return model().setFSSettings(0x01030001, 0, expectedInt);
         },
         [&] { EXPECT_EQ(preset().fs.stompFSClick[0], expectedInt); }},
        {"expression target", 0x01070002,
         [&] { return model().setExpTarget(0, 0, firstSlot(), firstKnob().id); },
         [&] {
             // Setting a target gives the expression the knob's whole range as its min and max.
             EXPECT_EQ(preset().exp.expTargetAlgorObjectList[0], firstSlot());
             EXPECT_EQ(preset().exp.expTargetAlgorEffectNum[0], firstKnob().id);
             EXPECT_NEAR(preset().exp.expTargetAlgorMin[0], firstKnob().min, 1e-3);
             EXPECT_NEAR(preset().exp.expTargetAlgorMax[0], firstKnob().max, 1e-3);
         }},
        {"expression min", 0x01070003,
         [&] {
             const auto knob = firstKnob();
             // Sets the min a quarter of the way into the knob's range, 25 for a range of 0 to
             // 100; the max row uses three quarters.
             expected = knob.min + (knob.max - knob.min) / 4;
             return model().setExpMinValue(0, 0, expected);
         },
         [&] { EXPECT_NEAR(preset().exp.expTargetAlgorMin[0], expected, 1e-3); }},
        {"expression max", 0x01070004,
         [&] {
             const auto knob = firstKnob();
             expected = knob.min + (knob.max - knob.min) * 3 / 4;
             return model().setExpMaxValue(0, 0, expected);
         },
         [&] { EXPECT_NEAR(preset().exp.expTargetAlgorMax[0], expected, 1e-3); }},
        {"CTRL switch", 0x01080001,
         [&] {
             expectedInt = preset().ctrl.ctrlTargetSlot[firstSlot()] == 1 ? 0 : 1;
             return model().setCtrlOnOff(0, firstSlot(), expectedInt);
         },
         [&] { EXPECT_EQ(preset().ctrl.ctrlTargetSlot[firstSlot()], expectedInt); }},
        {"chain change: add a module", 0x01040001,
         [&] {
             // Counted before the change, so the check can expect exactly one more occupied
             // position.
             occupied = occupiedPositions();
             const auto& sequence = preset().slot.effectSlotSequence;
             // Finds the first empty position, where a copy of the first slot's module and
             // algorithm is added.
             const int empty = static_cast<int>(std::find(sequence.begin(), sequence.end(), -1) -
                                                sequence.begin());
             const int slot = firstSlot();
             return model().changeEffectChain(-1, empty, moduleOf(slot), algorithmOf(slot));
         },
         [&] { EXPECT_EQ(occupiedPositions(), occupied + 1); }},
        {"model change", 0x01040002,
         [&] {
             const int slot = firstSlot();
             const auto category =
                 RvModelManagerCenter::sharedInstance().categoryWithIndex(moduleOf(slot));
             if (!category) return false;
             expectedInt = -1;
             // Keeps the last algorithm of the category that differs from the current one; if
             // there is none, expectedInt stays -1 and the row fails without sending.
             for (const auto& algorithm : category->algorithms)
                 if (algorithm->fxid != algorithmOf(slot)) expectedInt = algorithm->fxid;
             return expectedInt >= 0 && model().changeAlgro(slot, moduleOf(slot), expectedInt);
         },
         [&] { EXPECT_EQ(algorithmOf(firstSlot()), expectedInt); }},
        {"global setting", 0x0300,
         [&] {
             expectedInt =
                 other(GlobalDataStruct::sharedInstance()->globalDataDevice.masterVol, 30, 70);
             // The check reads global index (0, 2) back as masterVol.
             return GlobalDataStruct::setGlobalValueFromSoftware(0, 2, expectedInt);
         },
         [&] {
             EXPECT_EQ(GlobalDataStruct::sharedInstance()->globalDataDevice.masterVol, expectedInt);
         }},
        {"equaliser value", 0x16000002,
         [&] {
             auto eq = RvGlobalEQModel::sharedInstance();
             expected = other(eq->eqValue(0).value_or(0), 3, -3);
             // setEQValue returns nothing, so this request always reports a send.
             eq->setEQValue(0, expected, true);
             return true;
         },
         [&] {
             EXPECT_NEAR(RvGlobalEQModel::sharedInstance()->eqValue(0).value_or(1e9), expected,
                         1e-3);
         }},
        {"user IR rename", 0x14000000, [] { return model().renameUserIr(2, "Room IR"); },
         [] {
             // An ASSERT here leaves only this lambda, so the row loop goes on to the next row.
             ASSERT_GT(RvModelManagerCenter::sharedInstance().userIRs().size(), 2);
             EXPECT_EQ(RvModelManagerCenter::sharedInstance().userIRs()[2].name, "Room IR");
         }},
        {"save preset", 0x05000001,
         [] { return model().savePreset(model().currentIndex, "Saved Row"); },
         [] {
             // The pedal stored it: a fresh list shows the name.
             std::optional<bool> listed;
             // Waits for the reload to complete, and it may report failure, before reading the
             // name at currentIndex.
             model().startLoadPresetList([&](bool ok) { listed = ok; });
             ASSERT_TRUE(waitFor([&] { return listed.has_value(); }));
             EXPECT_TRUE(*listed);
             EXPECT_EQ((*model().presetList)[model().currentIndex].name, "Saved Row");
         }},
    };
    // The rows share one preset and run in order, so each sees the changes of the rows before it;
    // the pedal's log is printed when an answer is missing.
    for (const ChangeRow& row : rows) {
        SCOPED_TRACE(row.kind);
        ASSERT_TRUE(answered(row.notice, row.request)) << pedal->log();
        row.check();
    }
    // Restores the default chain-position selection for later tests.
    RvModelPresetControl::selectedChainPosition() = {};
}
