// The preset list's operations over its controller and the device model, against a virtual
// pedal: what each one leaves in the pedal's memory, and the files an export writes and an
// import reads.

#include "preset_ops/ops_support.h"

#include "common/files/rv_file_chooser.h"
#include "common/files/rv_preset_file.h"
#include "common/task/batch/rv_batch_dialogs.h"
#include "common/task/batch/rv_batch_kinds.h"
#include "common/task/batch/rv_model_export.h"
#include "common/task/batch/rv_model_operate.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/preset_list/operations/ir_list_tab.h"
#include "pages/main_window/preset_list/operations/preset_import_files.h"
#include "pages/main_window/preset_list/operations/preset_list_operations.h"
#include "pages/main_window/preset_list/operations/preset_list_toolbar.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "widgets/common/navigator.h"
#include "widgets/common/prompt_dialog.h"
#include "widgets/common/warning_dialog.h"
#include "widgets/reorderable_list/rv_reorderable_list_view.h"

#include "widgets/common/overlay_route.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <bit>
#include <fstream>
#include <functional>
#include <memory>

namespace {

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

bool loadList() {
    bool done = false, ok = false;
    model().startLoadPresetList([&](bool result) {
        done = true;
        ok = result;
    });
    return QTest::qWaitFor([&] { return done; }, 10000) && ok && model().presetList->size() == 240;
}

// The pedal's slot 0 of `slot` made to use the first user IR model with its knobs at their
// defaults, as choosing it does: written into its state file while it is stopped.
bool giveUserIr(PedalProcess& pedal, int slot) {
    if (!pedal.control({"overload", "0"})) return false;  // makes it write its state file
    pedal.stop();
    auto state = pedal.memory();
    if (!state.is_object()) return false;
    std::ifstream catalogueFile(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
    const auto catalogue = nlohmann::json::parse(catalogueFile, nullptr, false);
    if (catalogue.is_discarded()) return false;
    const auto& userIr = catalogue["Modules"][6]["alg"][0];
    if (userIr["fxid"] != 0x0A100000) return false;
    auto& chain = state["presets"][slot]["slots"];
    for (auto& s : chain)
        if (s["module"].get<int>() >= 0) {
            s["module"] = 6;
            s["fxid"] = 0x0A100000;
            for (const auto& knob : userIr["widget"])
                s["params"][std::stoi(knob["ID"].get<std::string>())] =
                    std::stod(knob["defaultValue"].get<std::string>());
            break;
        }
    std::ofstream(pedal.statePath()) << state.dump();
    return pedal.start();
}

// The messages the pedal received since the last call, one "type address payload" a line.
QStringList received(const PedalProcess& pedal) {
    std::string out;
    if (!pedal.control({"received"}, &out)) return {QStringLiteral("control failed")};
    QStringList lines = QString::fromStdString(out).split('\n', Qt::SkipEmptyParts);
    lines.removeAll(QStringLiteral("nothing received"));
    return lines;
}

QStringList prstFiles(const QString& folder) {
    QStringList files;
    for (const QString& name : QDir(folder).entryList({"*.prst"}, QDir::Files, QDir::Name))
        files << folder + QLatin1Char('/') + name;
    return files;
}

// An exported file's text with its preset edited: `edit` gets the payload of each chunk with
// its kind (the pedal's dimensions: 12 slots of 15 parameters, one scene).
using ChunkEdit = std::function<void(int kind, std::uint8_t* payload)>;
QByteArray editedFile(const QByteArray& text, const ChunkEdit& edit) {
    const auto compressed = RvPresetFile::decodeTextForm(text);
    if (!compressed) return {};
    std::vector<std::uint8_t> stream = RvDeviceManager::startDecompressData(*compressed);
    const auto i32 = [&](std::size_t at) {
        return std::int32_t(stream[at] | stream[at + 1] << 8 | stream[at + 2] << 16 |
                            std::uint32_t(stream[at + 3]) << 24);
    };
    for (std::size_t at = 0; at + 12 <= stream.size(); at += 8 + std::size_t(i32(at + 4)))
        edit((i32(at + 8) >> 16) & 0xFF, stream.data() + at + 12);
    return RvPresetFile::encodeTextForm(RvDeviceManager::startCompressData(stream));
}

// Chain chunk: 12 positions, 12 modules, 12 four-byte models; the slot at position 0.
ChunkEdit firstModule(std::function<void(std::uint8_t* module, std::uint8_t* fxid)> edit) {
    return [edit](int kind, std::uint8_t* p) {
        if (kind == 4) edit(p + 12 + p[0], p + 24 + 4 * p[0]);
    };
}
void putInt(std::uint8_t* at, std::int64_t value, int width) {
    for (int b = 0; b < width; ++b) at[b] = std::uint8_t(value >> (8 * b));
}
// Parameter chunk: 180 floats, 12 states, the volume and the tempo as two-byte numbers.
ChunkEdit volumeAndTempo(int volume, int tempo) {
    return [=](int kind, std::uint8_t* p) {
        if (kind != 5) return;
        putInt(p + 180 * 4 + 12, volume, 2);
        putInt(p + 180 * 4 + 14, tempo, 2);
    };
}

}  // namespace

class PresetOpsTest : public QObject {
    Q_OBJECT
private:
    PedalProcess* pedal_ = nullptr;
    QWidget* window_ = nullptr;
    std::unique_ptr<PresetListSourceController> controller_;
    PresetListOperations* ops_ = nullptr;
    CannedFileChooser* chooser_ = nullptr;
    QTemporaryDir dir_;

    bool confirm() { return clickInTopDialog(window_, QStringLiteral("confirm")); }

private slots:
    void initTestCase() {
        RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
        installCatalogueLookup();
        installDeviceModel();
        pedal_ = new PedalProcess();
        QVERIFY(giveUserIr(*pedal_, 70));
        pedal_->exportSocket();
        RvDeviceManager::instance().startScanTimer();
        QVERIFY(QTest::qWaitFor([] { return RvDeviceManager::instance().getCurrentDevice(); }, 8000));
        QVERIFY(loadList());

        window_ = new QWidget;
        window_->resize(800, 600);
        window_->show();
        Navigator::setNavigatorKey(window_);
        controller_ = std::make_unique<PresetListSourceController>(RvModelPresetControl::sharedPointer());
        controller_->refreshListModels();
        ops_ = new PresetListOperations(*controller_, window_);
        chooser_ = &CannedFileChooser::install();
    }

    void cleanupTestCase() {
        delete window_;
        controller_.reset();
        delete pedal_;
    }

    void init() {
        QVERIFY(openDialogs(window_).isEmpty());
        controller_->selectedIndexes.set({});
    }

    // The copy is remembered by the preset's id: after it was moved, Paste still takes it, and
    // the target keeps its own identity.
    void copyMovePaste() {
        ToastLog toasts;
        const auto copied = pedalPreset(*pedal_, 10);
        const auto targetBefore = pedalPreset(*pedal_, 30);
        QVERIFY(presetContents(copied) != presetContents(targetBefore));

        ops_->copyPreset(10);
        QCOMPARE(toasts.texts, QStringList{"Copy Success"});
        // Dragged from row 10 into the gap before row 21: it lands at 20.
        ops_->reorder(10, 21);
        QTRY_COMPARE(pedalPreset(*pedal_, 20)["id"], copied["id"]);
        QCOMPARE(controller_->copiedIndex(), 20);

        ops_->pastePerset(30);
        QCOMPARE(topDialogMessage(window_), QStringLiteral("Are you sure to overwrite the selected preset?"));
        QVERIFY(confirm());
        QTRY_COMPARE(presetContents(pedalPreset(*pedal_, 30)), presetContents(copied));
        QCOMPARE(pedalPreset(*pedal_, 30)["name"], copied["name"]);
        QCOMPARE(pedalPreset(*pedal_, 30)["id"], targetBefore["id"]);
        QCOMPARE(toasts.texts.last(), QStringLiteral("Paste Success"));
        QCOMPARE((*model().presetList)[30].name, QString::fromStdString(copied["name"]));
    }

    // A row dragged with the mouse in the reorderable list, under a style filter: the row at
    // shown position 2 dropped into the gap before position 5 lands at shown position 4 (the
    // model index of that row); the current preset is the one dragged, and it stays selected
    // at its new place without a switch being sent.
    void dragMovesUnderAFilter() {
        controller_->styleFilter.set(QStringLiteral("Metal"));
        const auto shown = controller_->filteredItems();
        QVERIFY(shown.size() > 6);
        const int from = controller_->getListModelsIndexForFilteredItems(2);
        const int to = controller_->getListModelsIndexForFilteredItems(4);
        const auto dragged = pedalPreset(*pedal_, from);
        QVERIFY(model().changeCurretIndex(from));
        QTRY_COMPARE(pedal_->memory()["current"], from);
        QTRY_COMPARE(model().currentIndex, from);
        controller_->updateSelectedIndex(from, false);
        received(*pedal_);

        RvReorderableListView list(window_);
        list.resize(300, 400);
        RvReorderableListView::Config config;
        config.itemCount = int(shown.size());
        config.createRow = [] { return new QLabel; };
        config.bindRow = [shown](QWidget* row, int i) { static_cast<QLabel*>(row)->setText(shown[i].name); };
        list.apply(config);
        list.show();
        connect(&list, &RvReorderableListView::reordered, ops_, &PresetListOperations::reorder);
        QTest::qWait(50);

        const QPoint start = list.handleRect(2).center();
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, start);
        QVERIFY(list.isDragging());
        const int endY = start.y() + 2 * RvReorderableListView::kItemExtent;
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(list.viewport(), QPoint(start.x(), start.y() + (endY - start.y()) * i / 4));
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, QPoint(start.x(), endY));

        QTRY_COMPARE(pedalPreset(*pedal_, to)["id"], dragged["id"]);
        QTRY_COMPARE(pedal_->memory()["current"], to);
        QCOMPARE(model().currentIndex, to);
        QTRY_COMPARE(controller_->selectedIndex(), to);
        const QStringList sent = received(*pedal_);
        QVERIFY2(!sent.join('\n').contains(QLatin1String("10000001 01000a01")), qPrintable(sent.join('\n')));
        QCOMPARE(controller_->getFilteredItemsForListModelsIndex(to), 4);
        controller_->styleFilter.set(QStringLiteral("All"));
    }

    void pasteCancelledSendsNothing() {
        ops_->copyPreset(12);
        const auto before = pedalPreset(*pedal_, 31);
        ops_->pastePerset(31);
        QVERIFY(clickInTopDialog(window_, QStringLiteral("cancel")));
        QTest::qWait(300);
        QCOMPARE(pedalPreset(*pedal_, 31), before);
    }

    // Two ticked presets are cleared one after the other; the selection stays.
    void deleteSeveral() {
        ToastLog toasts;
        QVERIFY(pedalPresetName(*pedal_, 40) != "Velmora");
        controller_->selectedIndexes.set({40, 42});
        ops_->deletePreset();
        QCOMPARE(topDialogMessage(window_), QStringLiteral("Are you sure to clear the selected preset?"));
        QVERIFY(confirm());
        QTRY_VERIFY(ops_->deleteJob() && !ops_->deleteJob()->running());
        QCOMPARE(ops_->deleteJob()->jobStatus, 1);
        QCOMPARE(pedalPresetName(*pedal_, 40), QStringLiteral("Velmora"));
        QCOMPARE(pedalPresetName(*pedal_, 42), QStringLiteral("Velmora"));
        QVERIFY(pedalPresetName(*pedal_, 41) != "Velmora");
        QTRY_COMPARE(toasts.texts, QStringList{"Delete Preset Finished!"});
        QCOMPARE(controller_->selectedIndexes(), (QList<int>{40, 42}));
        QCOMPARE(ops_->progressValue(), 0.0);
    }

    // A row's Delete with nothing ticked clears exactly that row and leaves nothing ticked.
    void deleteFromRowMenu() {
        ops_->onOperate(DeletePreset, 44);
        QVERIFY(confirm());
        QTRY_COMPARE(pedalPresetName(*pedal_, 44), QStringLiteral("Velmora"));
        QTRY_VERIFY(ops_->deleteJob() && !ops_->deleteJob()->running());
        QVERIFY(pedalPresetName(*pedal_, 43) != "Velmora");
        QVERIFY(pedalPresetName(*pedal_, 45) != "Velmora");
        QCOMPARE(controller_->selectedIndexes(), QList<int>{});
    }

    // Three presets exported into a folder, then those files imported into three other slots:
    // the slots hold the same presets.
    void exportThenImport() {
        ToastLog toasts;
        QTemporaryDir folder;
        chooser_->answers.push_back({folder.path()});
        ops_->startExport({50, 51, 52});
        QTRY_VERIFY_WITH_TIMEOUT(ops_->exportJob() && !ops_->exportJob()->running(), 20000);
        QCOMPARE(ops_->exportJob()->jobStatus, 1);
        QTRY_COMPARE(toasts.texts, QStringList{"Export Finished."});
        const QStringList files = prstFiles(folder.path());
        QCOMPARE(files.size(), 3);
        QCOMPARE(chooser_->requests.last().kind, RvFileRequest::Kind::Folder);

        ops_->startImport({60, 61, 62}, files);
        QTRY_VERIFY_WITH_TIMEOUT(ops_->importJob() && !ops_->importJob()->running(), 20000);
        QCOMPARE(ops_->importJob()->jobStatus, 1);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(presetContents(pedalPreset(*pedal_, 60 + i)),
                     presetContents(pedalPreset(*pedal_, 50 + i)));
            QCOMPARE(pedalPreset(*pedal_, 60 + i)["name"], pedalPreset(*pedal_, 50 + i)["name"]);
        }
    }

    // Export with unsaved changes: "Cancel" in the save question exports nothing and sends
    // nothing; confirm stores the preset under its own name first (the one a rename gave it),
    // then asks for the folder.
    void exportAsksToSaveFirst() {
        bool read = false;
        model().requestCurretPerset(true, [&](bool) { read = true; });
        QTRY_VERIFY(read && model().currentPreset);
        const auto renamed = std::make_shared<bool>(false);
        model().waitForResult(0x01010001, [renamed](bool ok) { *renamed = ok; });
        QVERIFY(model().presetRename(model().currentIndex, QStringLiteral("Before Export")));
        QTRY_VERIFY(*renamed);
        QVERIFY(model().setPresetVol(61));
        QTRY_VERIFY(controller_->isCurrentPresetModified());
        QTRY_VERIFY(pedal_->memory()["modified"].get<bool>());
        const int current = model().currentIndex;
        const auto asked = chooser_->requests.size();

        ops_->startExport({80});
        QVERIFY(clickInTopDialog(window_, QStringLiteral("cancel")));
        QTest::qWait(300);
        QCOMPARE(chooser_->requests.size(), asked);
        QVERIFY(pedal_->memory()["modified"].get<bool>());

        QTemporaryDir folder;
        chooser_->answers.push_back({folder.path()});
        const auto earlier = ops_->exportJob();
        ops_->startExport({80});
        QVERIFY(confirm());
        QTRY_VERIFY(!pedal_->memory()["modified"].get<bool>());
        QCOMPARE(pedalPreset(*pedal_, current)["volume"], 61);
        QTRY_VERIFY_WITH_TIMEOUT(ops_->exportJob() != earlier && !ops_->exportJob()->running(), 20000);
        QCOMPARE(prstFiles(folder.path()).size(), 1);
        QCOMPARE(pedalPresetName(*pedal_, current), QStringLiteral("Before Export"));
    }

    // The toolbar's buttons open by the number of ticked presets (Paste also needs a copy);
    // a grey one does nothing.
    void toolbarButtons() {
        using B = PresetListOperations::ToolbarButton;
        PresetListToolbar toolbar(*ops_, *controller_, window_);
        controller_->clearCopiedPreset();
        const struct {
            QList<int> ticked;
            bool copied;
            QList<B> open;
        } cases[] = {
            {{}, false, {}},
            {{3}, false, {B::Import, B::Export, B::Rename, B::Copy, B::Delete}},
            {{3}, true, {B::Import, B::Export, B::Rename, B::Copy, B::Paste, B::Delete}},
            {{3, 5}, true, {B::Import, B::Export, B::Delete}},
        };
        for (const auto& c : cases) {
            if (c.copied) ops_->copyPreset(9);
            controller_->selectedIndexes.set(c.ticked);
            for (B b : {B::Import, B::Export, B::Rename, B::Copy, B::Paste, B::Delete}) {
                QCOMPARE(toolbar.button(b)->property("open").toBool(), c.open.contains(b));
                QCOMPARE(PresetListOperations::toolbarButtonOpen(b, int(c.ticked.size()), c.copied),
                         c.open.contains(b));
            }
        }
        // Grey: no dialog opens.
        controller_->selectedIndexes.set({});
        QTest::mouseClick(toolbar.button(B::Delete), Qt::LeftButton);
        QTest::mouseClick(toolbar.button(B::Export), Qt::LeftButton);
        QVERIFY(openDialogs(window_).isEmpty());
        // Open: Delete asks.
        controller_->selectedIndexes.set({46});
        QTest::mouseClick(toolbar.button(B::Delete), Qt::LeftButton);
        QCOMPARE(topDialogMessage(window_), QStringLiteral("Are you sure to clear the selected preset?"));
        QVERIFY(clickInTopDialog(window_, QStringLiteral("cancel")));
    }

    // Delete's picture is a white bin on a red disc. Closed, it still shows the bin, in the
    // closed buttons' grey, rather than a grey disc; open, the red disc.
    void toolbarDeleteShowsItsBinWhenClosed() {
        using B = PresetListOperations::ToolbarButton;
        PresetListToolbar toolbar(*ops_, *controller_, window_);
        QAbstractButton* remove = toolbar.button(B::Delete);
        QVERIFY(remove);
        // The pixels in the disc's place: the closed grey, the red, and the others (the ground
        // under the picture, or the bin's white).
        const auto count = [remove] {
            const QImage picture = remove->grab().toImage();
            const QPoint centre = picture.rect().center();
            const auto near = [](QColor a, QColor b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                           std::abs(a.blue() - b.blue()) < 24;
            };
            int grey = 0, red = 0, other = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    if (QLineF(centre, QPoint(x, y)).length() > 9) continue;
                    const QColor c = picture.pixelColor(x, y);
                    if (near(c, QColor(0xFF666666u))) ++grey;
                    else if (near(c, QColor(0xFFE53935u))) ++red;
                    else ++other;
                }
            return std::array<int, 3>{grey, red, other};
        };
        controller_->selectedIndexes.set({});
        QVERIFY(!remove->property("open").toBool());
        const auto closed = count();
        // A grey bin with the ground between its strokes, not a disc grey throughout.
        QVERIFY2(closed[0] > 20 && closed[1] == 0 && closed[2] > 50,
                 qPrintable(QStringLiteral("grey %1, red %2, other %3")
                                .arg(closed[0]).arg(closed[1]).arg(closed[2])));
        controller_->selectedIndexes.set({3});
        QVERIFY(remove->property("open").toBool());
        const auto open = count();
        QVERIFY2(open[0] == 0 && open[1] > 100,
                 qPrintable(QStringLiteral("grey %1, red %2").arg(open[0]).arg(open[1])));
        controller_->selectedIndexes.set({});
    }

    // Rename from the toolbar: the name and the style reach the pedal; an empty name is
    // refused by the dialog, which stays open, and nothing is sent.
    void toolbarRename() {
        ToastLog toasts;
        const auto before = pedalPreset(*pedal_, 15);
        controller_->selectedIndexes.set({15});
        ops_->runToolbarButton(PresetListOperations::ToolbarButton::Rename);
        auto* alert = window_->findChild<QWidget*>(QStringLiteral("presetRenameAlert"));
        QVERIFY(alert);
        auto* name = alert->findChild<QLineEdit*>(QStringLiteral("name"));
        auto* style = alert->findChild<QLineEdit*>(QStringLiteral("style"));
        QVERIFY(name && style);
        QCOMPARE(name->text(), QString::fromStdString(before["name"]));
        name->clear();
        QVERIFY(clickInTopDialog(window_, QStringLiteral("ok")));
        QCOMPARE(toasts.texts.size(), 1);  // the length hint
        QVERIFY(qobject_cast<OverlayRoute*>(alert)->isOpen());
        QTest::qWait(200);
        QCOMPARE(pedalPreset(*pedal_, 15), before);

        QTest::keyClicks(name, QStringLiteral("Clean Lead"));
        style->clear();
        QTest::keyClicks(style, QStringLiteral("Jazz"));
        QVERIFY(clickInTopDialog(window_, QStringLiteral("ok")));
        QTRY_COMPARE(pedalPresetName(*pedal_, 15), QStringLiteral("Clean Lead"));
        QTRY_COMPARE(pedalPreset(*pedal_, 15)["style"], "Jazz");
        QTRY_COMPARE((*model().presetList)[15].name, QStringLiteral("Clean Lead"));
        QVERIFY(openDialogs(window_).isEmpty());
    }

    // A name the pedal could not give back is not sent, and the list keeps the old one.
    void refusedNameChangesNothing() {
        const QString old = (*model().presetList)[16].name;
        QVERIFY(!model().presetRename(16, QStringLiteral("Seventeen chars!!")));
        QVERIFY(!model().presetRename(16, QStringLiteral("Grün")));
        QTest::qWait(200);
        QCOMPARE(pedalPresetName(*pedal_, 16), old);
    }

    // "Rename IR" on row 7 shows 07; the new name reaches the pedal and the row.
    void irRename() {
        ToastLog toasts;
        IrListTab tab(window_);
        tab.renameIr(6);
        auto* alert = window_->findChild<QWidget*>(QStringLiteral("irRenameAlert"));
        QVERIFY(alert);
        auto* number = alert->findChild<QLabel*>(QStringLiteral("numberText"));
        auto* name = alert->findChild<QLineEdit*>(QStringLiteral("name"));
        QVERIFY(number && name && tab.row(6));
        QCOMPARE(number->text(), QStringLiteral("07"));
        QCOMPARE(name->text(), tab.row(6)->name());
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Cab Wall"));
        QVERIFY(clickInTopDialog(window_, QStringLiteral("ok")));
        QCOMPARE(toasts.texts, QStringList{"Rename Success"});
        QTRY_COMPARE(pedalIrName(*pedal_, 6), QStringLiteral("Cab Wall"));
        QTRY_COMPARE(tab.row(6)->name(), QStringLiteral("Cab Wall"));
    }

    // The IR tab shows the pedal's 20 user IR names and follows the list when it is read again.
    void irTabShowsThePedalsNames() {
        bool read = false;
        model().requestUserIrList(true, [&](bool) { read = true; });
        QTRY_VERIFY(read);
        IrListTab tab(window_);
        for (int slot = 0; slot < IrListTab::kSlots; ++slot) {
            QCOMPARE(tab.row(slot)->name(), pedalIrName(*pedal_, slot));
            QVERIFY(!tab.row(slot)->name().isEmpty());
        }
        QCOMPARE(IrListTab::slotNumber(6), QStringLiteral("07"));
        QVERIFY(model().renameUserIr(6, QStringLiteral("Room Mic")));
        QTRY_COMPARE(tab.row(6)->name(), QStringLiteral("Room Mic"));
        QCOMPARE(pedalIrName(*pedal_, 6), QStringLiteral("Room Mic"));
    }

    // What the import makes of the files chosen, before any target is chosen: more than 240,
    // a wrong extension, and files that use a user IR (with the question's two answers: confirm
    // takes all in path order, "Cancel" the good ones in the order chosen).
    void importChoices() {
        QTemporaryDir folder;
        chooser_->answers.push_back({folder.path()});
        const auto before = ops_->exportJob();
        RvBatchDialogs::askUserIrExport() = [](const QString&, const QString&,
                                               RvBatchDialogs::Answer answer) { answer(true); };
        ops_->startExport({72, 70, 73});
        QTRY_VERIFY_WITH_TIMEOUT(ops_->exportJob() != before && !ops_->exportJob()->running(), 20000);
        RvBatchDialogs::askUserIrExport() = {};
        QStringList files = prstFiles(folder.path());
        QCOMPARE(files.size(), 3);
        const QString ir = files[0], good1 = files[1], good2 = files[2];  // 18-C, 19-A, 19-B
        QCOMPARE(preset_import_files::checkFilePath(ir), -2);

        auto importWith = [&](const QStringList& chosen) {
            chooser_->answers.push_back(chosen);
            ops_->importPreset();
        };
        QStringList many;
        for (int i = 0; i < 241; ++i) many << good1;
        importWith(many);
        QTRY_COMPARE(topDialogMessage(window_),
                     QStringLiteral("The number of files imported into preset cannot exceed 240"));
        QVERIFY(clickInTopDialog(window_, QStringLiteral("ok")));

        QFile::copy(good1, folder.path() + "/song.PRST");
        importWith({good1, folder.path() + "/song.PRST"});
        QTRY_VERIFY(topDialogMessage(window_).startsWith("Wrong preset file."));
        QVERIFY(clickInTopDialog(window_, QStringLiteral("ok")));

        // Confirm: all three, sorted by path; the first file goes to the first target.
        controller_->selectedIndexes.set({90, 91, 92});
        importWith({good2, ir, good1});
        QTRY_VERIFY(topDialogMessage(window_).startsWith("The presets you selected contain 3rd party IR files"));
        QVERIFY(confirm());
        QWidget* alert = nullptr;
        QTRY_VERIFY((alert = window_->findChild<QWidget*>(QStringLiteral("presetImportAlert"))));
        auto* import = alert->findChild<QAbstractButton*>(QStringLiteral("import"));
        QVERIFY(import);
        QTest::mouseClick(import, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(ops_->importJob() && !ops_->importJob()->running(), 20000);
        QCOMPARE(ops_->importJob()->jobStatus, 1);
        QTRY_VERIFY(openDialogs(window_).isEmpty());
        QCOMPARE(pedalPresetName(*pedal_, 90), pedalPresetName(*pedal_, 70));
        QCOMPARE(pedalPresetName(*pedal_, 91), pedalPresetName(*pedal_, 72));
        QCOMPARE(pedalPresetName(*pedal_, 92), pedalPresetName(*pedal_, 73));

        // "Cancel": the two good ones, in the order chosen.
        controller_->selectedIndexes.set({95, 96});
        const auto earlier = ops_->importJob();
        importWith({good2, ir, good1});
        QTRY_VERIFY(topDialogMessage(window_).startsWith("The presets you selected contain 3rd party IR files"));
        QVERIFY(clickInTopDialog(window_, QStringLiteral("cancel")));
        QTRY_VERIFY((alert = window_->findChild<QWidget*>(QStringLiteral("presetImportAlert"))) &&
                    qobject_cast<OverlayRoute*>(alert)->isOpen());
        QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("import")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(ops_->importJob() != earlier && !ops_->importJob()->running(), 20000);
        QCOMPARE(pedalPresetName(*pedal_, 95), pedalPresetName(*pedal_, 73));
        QCOMPARE(pedalPresetName(*pedal_, 96), pedalPresetName(*pedal_, 72));
    }

    // What the file checks make of the files a user chooses.
    void chosenFiles() {
        QTemporaryDir folder;
        chooser_->answers.push_back({folder.path()});
        const auto earlier = ops_->exportJob();
        ops_->startExport({70, 71});
        QTRY_VERIFY_WITH_TIMEOUT(ops_->exportJob() != earlier && !ops_->exportJob()->running(), 20000);
        // The preset at 70 uses a user IR: the export asks, and with no answer installed skips it.
        QStringList files = prstFiles(folder.path());
        QVERIFY(!files.isEmpty());
        const QString good = files.last();
        QCOMPARE(preset_import_files::checkFilePath(good), 0);

        const QString dirPath = folder.path() + QLatin1Char('/');
        QFile::copy(good, dirPath + "song.PRST");
        QFile::copy(good, dirPath + ".hidden.prst");
        QFile junk(dirPath + "junk.prst");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a preset");
        junk.close();

        QCOMPARE(preset_import_files::acceptChosenFiles({good, dirPath + "song.PRST"}), std::nullopt);
        QCOMPARE(preset_import_files::acceptChosenFiles({dirPath + "junk.prst"}), std::nullopt);
        QCOMPARE(preset_import_files::acceptChosenFiles({good, dirPath + ".hidden.prst"}),
                 std::optional(QStringList{good}));
        QCOMPARE(preset_import_files::checkFilePath(dirPath + "junk.prst"), -1);

        // Exported anyway, the preset that uses a user IR is told apart from the others.
        RvBatchDialogs::askUserIrExport() = [](const QString&, const QString&,
                                               RvBatchDialogs::Answer answer) { answer(true); };
        QTemporaryDir irFolder;
        chooser_->answers.push_back({irFolder.path()});
        const auto before = ops_->exportJob();
        ops_->startExport({70});
        QTRY_VERIFY_WITH_TIMEOUT(ops_->exportJob() != before && !ops_->exportJob()->running(), 20000);
        RvBatchDialogs::askUserIrExport() = {};
        const QStringList irFiles = prstFiles(irFolder.path());
        QCOMPARE(irFiles.size(), 1);
        QCOMPARE(preset_import_files::checkFilePath(irFiles.first()), -2);
        const auto classified = preset_import_files::classify({good, irFiles.first()});
        QCOMPARE(classified.good, QStringList{good});
        QCOMPARE(classified.userIr, QStringList{irFiles.first()});
        QVERIFY(classified.failed.isEmpty());
        QFile::remove(good);
        QCOMPARE(preset_import_files::classify({irFiles.first(), good}).failed, good);
    }

    // One table of files through both the checks made when files are chosen and the import
    // itself: a file the checks accept is imported into its slot, line end or not; a file they
    // refuse never reaches the pedal.
    void checkedFilesAreExactlyTheImportedOnes() {
        QTemporaryDir folder;
        chooser_->answers.push_back({folder.path()});
        const auto earlier = ops_->exportJob();
        ops_->startExport({100});
        QTRY_VERIFY_WITH_TIMEOUT(ops_->exportJob() != earlier && !ops_->exportJob()->running(),
                                 20000);
        const QStringList exported = prstFiles(folder.path());
        QCOMPARE(exported.size(), 1);
        QFile file(exported.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.isEmpty() && !text.endsWith('\n'));

        QByteArray byteForm("TSRP\0\0\0\0\0\0\0\0\0\0\0\0\0", 17);
        byteForm += "content";
        // The first module's first knob, for a value far outside its range.
        const auto source = pedalPreset(*pedal_, 100);
        const auto& firstSlot = source["slots"][source["sequence"][0].get<int>()];
        const RvAlgorithmModelPtr firstModel = RvModelManagerCenter::sharedInstance().getAlgorithm(
            firstSlot["module"].get<int>(), firstSlot["fxid"].get<int>());
        QVERIFY(firstModel && !firstModel->knobs.isEmpty());
        const RvKnobModelPtr knob = firstModel->knobs.first();
        const int firstSlotId = source["sequence"][0].get<int>();
        const ChunkEdit knobOutOfRange = [&](int kind, std::uint8_t* p) {
            if (kind != 5) return;
            putInt(p + 4 * (15 * firstSlotId + knob->ID),
                   std::bit_cast<std::uint32_t>(float(knob->savedMax + 1000)), 4);
        };
        const struct {
            const char* what;
            QByteArray bytes;
            bool accepted;
        } cases[] = {
            {"as exported", text, true},
            {"with a line end", text + "\n", true},
            {"with a CR LF line end", text + "\r\n", true},
            {"empty", QByteArray(), false},
            {"text", "not a preset\n", false},
            {"truncated", text.left(text.size() / 2), false},
            {"byte form", byteForm, false},
            {"junk after the line end", text + "\n#", false},
            {"a line end inside", text.left(8) + "\n" + text.mid(8), false},
            // Contents no copy of this editor writes.
            {"a model the catalogue lacks",
             editedFile(text,
                        firstModule([](auto*, std::uint8_t* fxid) { putInt(fxid, 99999, 4); })),
             false},
            {"a module category the catalogue lacks",
             editedFile(text, firstModule([](std::uint8_t* module, auto*) { *module = 20; })),
             false},
            {"a knob value far outside its range", editedFile(text, knobOutOfRange), false},
            {"a volume above 100", editedFile(text, volumeAndTempo(101, 120)), false},
            {"a volume below 0", editedFile(text, volumeAndTempo(-1, 120)), false},
            {"a tempo above the slider's", editedFile(text, volumeAndTempo(50, 301)), false},
            {"a name that fills its whole field",
             editedFile(text,
                        [](int kind, std::uint8_t* p) {
                            if (kind == 1) std::fill(p + 4, p + 4 + 17, std::uint8_t('N'));
                        }),
             false},
        };
        received(*pedal_);  // forget what came before
        int target = 110;
        for (const auto& c : cases) {
            const QString path = folder.path() + QStringLiteral("/case %1.prst").arg(target);
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
            out.close();
            const auto before = pedalPreset(*pedal_, target);
            QVERIFY2(presetContents(before) != presetContents(source), c.what);

            const bool checked =
                preset_import_files::acceptChosenFiles({path}) == QStringList{path};
            QVERIFY2(checked == c.accepted, c.what);
            QVERIFY2((preset_import_files::checkFilePath(path) == 0) == c.accepted, c.what);
            const auto job = ops_->importJob();
            ops_->startImport({target}, {path});
            QTRY_VERIFY_WITH_TIMEOUT(ops_->importJob() != job && !ops_->importJob()->running(),
                                     10000);
            if (!c.accepted) QVERIFY2(!model().importPreset(path, target), c.what);

            const QString write =
                QStringLiteral("18 10000002 ") + QString::number(target, 16) + "000000";
            const QStringList writes = received(*pedal_).filter(QStringLiteral("18 10000002"));
            if (c.accepted) {
                QVERIFY2(ops_->importJob()->jobStatus == RvJobStatus::done, c.what);
                QVERIFY2(writes.size() == 1 && writes[0].startsWith(write), c.what);
                QTRY_VERIFY2(presetContents(pedalPreset(*pedal_, target)) == presetContents(source),
                             c.what);
                QVERIFY2(pedalPreset(*pedal_, target)["name"] == source["name"], c.what);
            } else {
                QVERIFY2(ops_->importJob()->jobStatus == RvJobStatus::refused, c.what);
                QVERIFY2(ops_->importJob()->refusedFile == path, c.what);
                QVERIFY2(writes.isEmpty(), c.what);
                QVERIFY2(pedalPreset(*pedal_, target) == before, c.what);
            }
            ++target;
        }
    }
};

QTEST_MAIN(PresetOpsTest)
#include "preset_ops_test.moc"
