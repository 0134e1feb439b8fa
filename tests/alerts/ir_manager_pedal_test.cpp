// The IR manager end to end, against the real device library and a virtual pedal process:
// files chosen through the file chooser, slots ticked by taps, "Import" under the progress
// alert, and what the pedal then holds; refused choices leave the pedal as it was.
#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "alerts/alert_test_window.h"
#include "common/task/ir_import/ir_import_task.h"
#include "common/task/rv_task_manager.h"
#include "common/usb_tools/rv_device_manager.h"
#include "ir_import/wav_bytes.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/rv_model_preset_control.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "rv_components/alerts/slot_choice_alert.h"
#include "support/event_loop_wait.h"
#include "support/pedal_process.h"
#include "widgets/check_box_row/list_check_box.h"
#include "widgets/common/warning_dialog.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/eq_slider/eq_slider_widget.h"

using namespace alerttest;

namespace {

constexpr int kIrModule = 6;

// What the pedal holds in its user IR slots, from its state file: name and data of each.
using PedalIrs = std::vector<std::pair<std::string, std::string>>;

// 24-bit 44100 Hz mono: the pedal's own format, sent as it is.
QByteArray mono24() {
    return irtest::wav24(irtest::ramp(3 * 700));
}
// 16-bit 48000 Hz stereo: converted by the device library first.
QByteArray stereo16() {
    QByteArray samples;
    for (int i = 0; i < 2 * 900; ++i) samples += irtest::le(quint16((i % 64 - 32) * 800), 2);
    return irtest::riff(irtest::chunk("fmt ", irtest::formatBody(2, 48000, 16)) +
                        irtest::chunk("data", samples));
}

}  // namespace

class IrManagerPedalTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::unique_ptr<PedalProcess> pedal_;

    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        return path;
    }
    PedalIrs pedalIrs() const {
        const auto state = pedal_->memory();
        PedalIrs irs;
        if (!state.contains("userIrs")) return irs;
        for (const auto& ir : state["userIrs"])
            irs.emplace_back(ir["name"].get<std::string>(), ir["data"].get<std::string>());
        return irs;
    }
    static bool idleMachine() { return RvTaskMangager::instance().taskQueue().empty(); }

    SlotChoiceAlert* openManager(Window& w, const QStringList& paths) {
        CannedChooser::install().answer = paths;
        RvAlertWidget::getIrManageView();
        return qobject_cast<SlotChoiceAlert*>(w.top());
    }

private slots:
    void initTestCase() {
        RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR
                                                      "/assets/alg/alg_data.json");
        installCatalogueLookup();
        installDeviceModel();
        pedal_ = std::make_unique<PedalProcess>();
        pedal_->exportSocket();
        RvDeviceManager::instance().startScanTimer();
        IR_ImportTask::setTimings({20, 2000});
        QVERIFY2(waitFor([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; }),
                 pedal_->log().c_str());
        auto& center = RvModelManagerCenter::sharedInstance();
        QVERIFY(waitFor([&] { return center.isParsed(); }));
        RvModelPresetControl::sharedInstance().requestUserIrList();
        QVERIFY(waitFor([&] { return center.userIRs().size() == 20; }));
    }
    void cleanupTestCase() { pedal_.reset(); }

    void importsTwoFilesIntoTheTickedSlots() {
        Window w;
        const QStringList paths{file("mono24.wav", mono24()), file("stereo16.wav", stereo16())};
        SlotChoiceAlert* manager = openManager(w, paths);
        QVERIFY(manager);
        QCOMPARE(child<QLabel>(manager, "count")->text(), QString("Select Location (0 / 2)"));
        // Ticked in the other order: the files still go to the slots in ascending order.
        tapRow(manager, 7);
        tapRow(manager, 3);
        QCOMPARE(child<QLabel>(manager, "count")->text(), QString("Select Location (2 / 2)"));

        // What the progress alert shows at each step of the import.
        QStringList shown;
        QPointer<RvAlert> progress;
        auto& center = RvModelManagerCenter::sharedInstance();
        click(child(manager, "import"));
        progress = qobject_cast<RvAlert*>(w.top());
        // Connected after the alert's own, so it reads what the alert shows after each step.
        QObject watch;
        connect(&center, &RvModelManagerCenter::irImportProgressTextChanged, &watch, [&] {
            if (!progress || !progress->isOpen()) return;
            shown << child<QLabel>(progress, "message")->text() + u' ' +
                         child<EQSliderWidget>(progress, "progressBar")->valueField()->text();
        });
        QVERIFY(progress && progress != manager);
        QCOMPARE(progress->objectName(), QString("progressAlert"));
        QCOMPARE(child<QLabel>(progress, "title")->text(), QString("Import IR"));
        QCOMPARE(child<QLabel>(progress, "message")->text(), QString("0/2"));
        QCOMPARE(w.open().size(), 2);  // the IR manager stays beneath

        QVERIFY2(waitFor([&] { return !w.toasts.isEmpty() && idleMachine(); }),
                 pedal_->log().c_str());
        QCOMPARE(w.toasts, QStringList{"ToastMessageType.success|Import Success"});
        QVERIFY(w.open().isEmpty());  // both alerts closed
        QCOMPARE(shown, (QStringList{"1/2 50%", "2/2 100%"}));

        const PedalIrs irs = pedalIrs();
        QCOMPARE(irs.at(3).first, std::string("mono24"));
        QCOMPARE(irs.at(7).first, std::string("stereo16"));
        QCOMPARE(center.userIRs().at(3).name, QString("mono24"));
        QCOMPARE(center.userIRs().at(7).name, QString("stereo16"));
        const auto models = center.getModels(kIrModule, "All");
        QCOMPARE(models.at(3)->name, QString("mono24"));
        QCOMPARE(models.at(7)->name, QString("stereo16"));
    }

    // Refused choices: the warning or toast of each, and the pedal as it was.
    void refusedChoicesSendNothing() {
        const PedalIrs before = pedalIrs();
        auto& center = RvModelManagerCenter::sharedInstance();
        const double progressBefore = center.irImportProgress();
        {
            // Too few ticked: "Import" does nothing; one too many: the toast.
            Window w;
            SlotChoiceAlert* manager =
                openManager(w, {file("a.wav", mono24()), file("b.wav", mono24())});
            tapRow(manager, 0);
            click(child(manager, "import"));
            QCOMPARE(w.open().size(), 1);
            tapRow(manager, 1);
            tapRow(manager, 2);
            QCOMPARE(w.toasts.size(), 1);
            QVERIFY(w.toasts[0].startsWith("ToastMessageType.warning|"));
            manager->closeRoute();
        }
        QTest::qWait(300);  // past the import's start delay
        QVERIFY(idleMachine());
        QCOMPARE(center.irImportProgress(), progressBefore);
        QVERIFY(pedalIrs() == before);
    }

    // A file whose content is no WAV file the import can read, chosen between two good ones:
    // the IR manager takes the batch, and the import asks about that file when its turn comes.
    // "Continue" imports the others and leaves the bad file's slot as it was; "Cancel" keeps
    // the file that reached the pedal before it and sends nothing after it.
    void aBadFileInTheBatchIsAskedAbout_data() {
        QTest::addColumn<QString>("badName");
        QTest::addColumn<QByteArray>("badBytes");
        QTest::addColumn<bool>("carryOn");
        QTest::newRow("5 bytes, Continue") << "notwav.wav" << QByteArray("hello") << true;
        QTest::newRow("5 bytes, Cancel") << "notwav.wav" << QByteArray("hello") << false;
        QTest::newRow("empty, Continue") << "empty.wav" << QByteArray() << true;
        QTest::newRow("text, Cancel") << "notes.wav" << QByteArray(200, 'a') << false;
    }
    void aBadFileInTheBatchIsAskedAbout() {
        QFETCH(QString, badName);
        QFETCH(QByteArray, badBytes);
        QFETCH(bool, carryOn);
        static int batch = 0;
        ++batch;
        // New names for every batch, so that a slot written again is told from one left alone.
        const QString first = QStringLiteral("first%1").arg(batch);
        const QString last = QStringLiteral("last%1").arg(batch);
        const PedalIrs before = pedalIrs();
        QCOMPARE(before.size(), std::size_t(20));
        Window w;
        SlotChoiceAlert* manager =
            openManager(w, {file(first + ".wav", mono24()), file(badName, badBytes),
                            file(last + ".wav", stereo16())});
        QVERIFY(manager);
        QCOMPARE(child<QLabel>(manager, "count")->text(), QString("Select Location (0 / 3)"));
        for (int slot : {4, 9, 15}) tapRow(manager, slot);
        click(child(manager, "import"));

        WarningDialog* question = nullptr;
        QVERIFY2(waitFor([&] { return (question = qobject_cast<WarningDialog*>(w.top())); }),
                 pedal_->log().c_str());
        QCOMPARE(child<QLabel>(question, "title")->text(), QString("Import IR"));
        QCOMPARE(child<QLabel>(question, "message")->text(),
                 badName + " file error, will it continue?");
        // The file before it is on the pedal already.
        QVERIFY(waitFor([&] { return pedalIrs().at(4).first == first.toStdString(); }));
        click(child(question, carryOn ? "confirm" : "cancel"));

        auto& center = RvModelManagerCenter::sharedInstance();
        // Either way the import ends on the pedal's list, which the window then shows.
        QVERIFY2(waitFor([&] {
                     return w.open().isEmpty() && idleMachine() &&
                            center.userIRs().at(4).name == first;
                 }),
                 pedal_->log().c_str());
        QCOMPARE(w.toasts,
                 carryOn ? QStringList{"ToastMessageType.success|Import Success"} : QStringList{});
        const PedalIrs after = pedalIrs();
        QCOMPARE(after.size(), std::size_t(20));
        for (int slot = 0; slot < 20; ++slot) {
            if (slot == 4 || (slot == 15 && carryOn))
                QCOMPARE(after[slot].first, (slot == 4 ? first : last).toStdString());
            else
                QVERIFY2(after[slot] == before[slot], qPrintable(QString::number(slot)));
        }
        QCOMPARE(center.userIRs().at(15).name, QString::fromStdString(after[15].first));
    }

    // The pedal pulled out while the import asks about a file: the import closes its question
    // and both alerts itself, and says the transfer failed.
    void aPedalThatGoesAwayClosesTheAlerts() {
        Window w;
        SlotChoiceAlert* manager = openManager(w, {file("odd16.wav", irtest::unconvertible16())});
        QVERIFY(manager);
        tapRow(manager, 0);
        click(child(manager, "import"));
        QVERIFY(waitFor([&] { return qobject_cast<WarningDialog*>(w.top()) != nullptr; }));
        QCOMPARE(w.open().size(), 3);
        QVERIFY(pedal_->control({"unplug"}));
        QVERIFY(waitFor([] { return RvDeviceManager::instance().getCurrentDevice() == nullptr; }));
        QVERIFY(waitFor([&] { return w.open().size() == 1; }));
        QVERIFY(idleMachine());
        auto* notice = qobject_cast<WarningDialog*>(w.top());
        QVERIFY(notice);
        QCOMPARE(child<QLabel>(notice, "message")->text(),
                 QString("Data transfer timeout. Please try again."));
        click(child(notice, "confirm"));
        QVERIFY(w.open().isEmpty());
        QVERIFY(w.toasts.isEmpty());
        QVERIFY(pedal_->control({"replug"}));
        QVERIFY(waitFor([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; }));
    }
};

QTEST_MAIN(IrManagerPedalTest)
#include "ir_manager_pedal_test.moc"
