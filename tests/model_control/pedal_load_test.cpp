// The device model against the real device library and a virtual pedal process: the load
// sequence fills every record, edits come back as the pedal's answers, and pulling the pedal
// cancels what was waiting and drops the model.

#include "common/common/page_controllers.h"
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_events.h"
#include "model/rv_model_preset_control.h"
#include "support/pedal_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "model_control_pedal_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    return *application;
}

bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

using Step = std::function<void(RvModelPresetControl::Done)>;

// Runs the steps one after the other, each once the previous one has completed; `log` gets
// one entry per completed step (false when it failed).
void runInOrder(std::vector<Step> steps, std::vector<bool>& log, std::size_t i = 0) {
    if (i >= steps.size()) return;
    steps[i]([steps, &log, i](bool ok) {
        log.push_back(ok);
        if (ok) runInOrder(steps, log, i + 1);
    });
}

class PedalModel : public ::testing::Test {
protected:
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

    void SetUp() override {
        ASSERT_TRUE(
            waitFor([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; }, 8000))
            << pedal->log();
        ASSERT_TRUE(waitFor([] { return RvModelManagerCenter::sharedInstance().isParsed(); }));
    }

    // The connection page's load sequence.
    static std::vector<bool> load() {
        std::vector<bool> log;
        runInOrder({[](auto d) { model().startLoadPresetList(d); },
                    [](auto d) { model().requestCurretPerset(true, d); },
                    [](auto d) { model().checkPresetIfModified(d); },
                    [](auto d) { model().requestUserIrList(true, d); },
                    [](auto d) { model().requestGlobalData(d); },
                    [](auto d) { model().requestDrumData(d); },
                    [](auto d) { model().requestGlobalEQ(d); }},
                   log);
        waitFor([&] { return log.size() == 7 || (!log.empty() && !log.back()); }, 8000);
        return log;
    }

    static inline PedalProcess* pedal = nullptr;
};

}  // namespace

TEST_F(PedalModel, TheLoadSequenceFillsEveryRecord) {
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
    bool switched = false;
    model().waitForResult(0x10000000, [&](bool ok) { switched = ok; });
    ASSERT_TRUE(model().changeCurretIndex(17));
    ASSERT_TRUE(waitFor([&] { return switched; }));
    EXPECT_EQ(model().currentIndex, 17);

    bool renamed = false;
    model().waitForResult(0x01010001, [&](bool ok) { renamed = ok; });
    ASSERT_TRUE(model().presetRename(17, "Edited"));
    ASSERT_TRUE(waitFor([&] { return renamed; }));
    EXPECT_EQ((*model().presetList)[17].name, "Edited");

    bool tempo = false;
    model().waitForResult(0x01050004, [&](bool ok) { tempo = ok; });
    ASSERT_TRUE(model().setPresetBPM(133));
    ASSERT_TRUE(waitFor([&] { return tempo; }));
    EXPECT_EQ(model().currentPreset->scene.presetBPM, 133);
}

TEST_F(PedalModel, AnExportedPresetImportsIntoAnotherSlot) {
    ASSERT_EQ(load(), std::vector<bool>(7, true));
    std::vector<std::uint8_t> exported;
    QObject listener;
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
    const auto old = RvModelPresetControl::sharedPointer();
    int completions = 0;
    old->waitForResult(0x13000000, [&](bool) { ++completions; });
    pedal->kill();
    ASSERT_TRUE(waitFor([] { return RvDeviceManager::instance().getCurrentDevice() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return RvModelPresetControl::sharedPointer() != old; }));
    EXPECT_EQ(old->pendingWaits(), 0u);
    EXPECT_TRUE(model().presetList->isEmpty());
    EXPECT_FALSE(model().currentPreset);

    ASSERT_TRUE(pedal->start());
    ASSERT_TRUE(
        waitFor([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; }, 8000));
    EXPECT_EQ(load(), std::vector<bool>(7, true));
    EXPECT_EQ(completions, 0);
}
