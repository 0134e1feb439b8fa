// The preset operations in the main window against the virtual pedal, driven as a user does:
// the rows' menus, manage mode with its toolbar, the IR tab, and the pedal unplugged while a
// dialog or a job is open. Each result is read back from the pedal's memory.

#include "preset_list/preset_list_fixture.h"
#include "preset_ops/ops_support.h"
#include "support/hang_guard.h"

#include "common/task/batch/rv_model_export.h"
#include "common/task/batch/rv_model_operate.h"
#include "model/records/rv_model_preset.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_edit.h"
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"
#include "pages/main_window/preset_list/operations/ir_list_tab.h"
#include "pages/main_window/preset_list/preset_rows_view.h"
#include "pages/main_window/preset_list/operations/preset_list_operations.h"
#include "pages/main_window/preset_settings/preset_settings_widget.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/context_menu/context_menu_entry.h"
#include "widgets/files/rv_dialog_file_chooser.h"
#include "widgets/sliders/rv_slider.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using preset_list_test::Fixture;

namespace {

QStringList prstFiles(const QString& folder) {
    QStringList files;
    for (const QString& name : QDir(folder).entryList({"*.prst"}, QDir::Files, QDir::Name))
        files << folder + QLatin1Char('/') + name;
    return files;
}

QFileDialog* openFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace

class PresetOpsWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir settings_;
    std::unique_ptr<Fixture> f_;
    CannedFileChooser* chooser_ = nullptr;

    QWidget* window() { return f_->window(); }
    PresetListOperations* operations() {
        return f_->column()->findChild<PresetListOperations*>(QStringLiteral("presetListOperations"));
    }
    // Chooses an open entry of the menu on screen by its text.
    QWidget* menuEntry(const QString& text) {
        for (auto* entry : window()->findChildren<QWidget*>(QStringLiteral("menuEntry"))) {
            const auto* button = qobject_cast<QAbstractButton*>(entry);
            const auto* kitEntry = qobject_cast<ContextMenuEntry*>(entry);
            const QString shown = button ? button->text() : kitEntry ? kitEntry->config().text : QString();
            if (entry->isVisible() && shown == text) return entry;
        }
        return nullptr;
    }
    bool chooseMenuEntry(const QString& text) {
        if (!QTest::qWaitFor([&] { return menuEntry(text) != nullptr; }, 2000)) return false;
        QWidget* entry = menuEntry(text);
        QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, entry->rect().center());
        return true;
    }
    // Whether the entry with that text in the menu on screen is open.
    bool menuEntryOpen(const QString& text) {
        if (!QTest::qWaitFor([&] { return menuEntry(text) != nullptr; }, 2000)) return false;
        const auto* entry = qobject_cast<ContextMenuEntry*>(menuEntry(text));
        return entry && entry->config().open;
    }
    // Chooses Export in the menu on screen and the folder in the folder dialog; once the
    // export has ended, the preset numbers ("04-D") of the files in the folder.
    QStringList exportFromMenu(const QString& folder) {
        const std::shared_ptr<RvModelExport> before = operations()->exportJob();
        chooser_->answers.push_back({folder});
        if (!chooseMenuEntry(QStringLiteral("Export"))) return {QStringLiteral("no Export entry")};
        const bool ended = QTest::qWaitFor(
            [&] {
                const auto job = operations()->exportJob();
                return job && job != before && !job->running() && openDialogs(window()).isEmpty();
            },
            20000);
        if (!ended) return {QStringLiteral("the export did not end")};
        QStringList numbers;
        for (const QString& file : prstFiles(folder)) numbers << QFileInfo(file).fileName().left(4);
        return numbers;
    }
    // Types a name into the open rename dialog with that object name, and confirms it.
    bool enterName(const char* dialog, const QString& text) {
        auto* alert = window()->findChild<QWidget*>(QLatin1String(dialog));
        auto* name = alert ? alert->findChild<QLineEdit*>(QStringLiteral("name")) : nullptr;
        if (!name) return false;
        name->clear();
        QTest::keyClicks(name, text);
        return clickInTopDialog(window(), QStringLiteral("ok"));
    }
    QAbstractButton* toolbarButton(const char* name) {
        return f_->column()->findChild<QAbstractButton*>(QLatin1String(name));
    }
    void manageMode(bool on) {
        if (f_->source().manageMode() != on) QTest::mouseClick(f_->column()->manageButton(), Qt::LeftButton);
        QCOMPARE(f_->source().manageMode(), on);
    }
    // The list shows what the pedal holds: each preset's name and style ("-" for none).
    bool listShowsPedal() {
        if (!f_->column() || !f_->source().listModels()) return false;
        const auto& list = *f_->source().listModels();
        const auto state = f_->pedal->memory();
        if (list.size() != 240 || !state.is_object()) return false;
        for (int i = 0; i < 240; ++i) {
            const auto& stored = state["presets"][i];
            if (list[i].name.toStdString() != stored["name"].get<std::string>() ||
                list[i].style != RvPresetListModel::listStyle(
                                     QString::fromStdString(stored["style"].get<std::string>())))
                return false;
        }
        return true;
    }
    QString pedalPresetStyle(int slot) {
        return QString::fromStdString(pedalPreset(*f_->pedal, slot)["style"].get<std::string>());
    }
    // The chain, the model editor and the preset bar show the pedal's current preset as it
    // is now: its modules, its volume and tempo.
    bool editorShowsPedalsCurrentPreset() {
        const auto edit = f_->pedal->memory()["edit"];
        const auto& model = f_->source().model();
        auto* chain = window()->findChild<RvEffectChainWidget*>();
        auto* editor = window()->findChild<RvAlgorithmModelEdit*>();
        auto* volume = window()->findChild<RvSlider*>(QStringLiteral("presetVolumeSlider"));
        auto* tempo = window()->findChild<RvSlider*>(QStringLiteral("presetTempoSlider"));
        if (!edit.is_object() || !model.currentPreset || !chain || !editor || !volume || !tempo)
            return false;
        int modules = 0;
        for (const auto& s : edit["sequence"]) modules += s.get<int>() >= 0 ? 1 : 0;
        return model.currentPreset->info.name.toStdString() == edit["name"].get<std::string>() &&
               chain->items().size() == modules &&
               editor->titleLabel()->text().isEmpty() == (modules == 0) &&
               volume->value() == edit["volume"].get<int>() &&
               tempo->value() == edit["tempo"].get<int>();
    }
    // Opens "Save As" in the preset settings bar and chooses the slot `target` in it.
    QWidget* openSaveAsOnto(int target) {
        auto* bar = window()->findChild<RvPresetSettingWidget*>();
        if (!bar || !bar->saveAsButton()->isVisible()) return nullptr;
        QTest::mouseClick(bar->saveAsButton(), Qt::LeftButton);
        QWidget* save = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (save = window()->findChild<QWidget*>(QStringLiteral("presetSaveAlert"))); },
                5000))
            return nullptr;
        auto* slot = save->findChild<DropdownSearch*>(QStringLiteral("slot"));
        if (!slot) return nullptr;
        if (slot->selectedIndex() != target) {
            QTest::mouseClick(slot, Qt::LeftButton);
            if (!slot->isPopupOpen()) return nullptr;
            QListWidget* list = slot->popup()->list()->list();
            list->scrollToItem(list->item(target));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(target)).center());
        }
        return slot->selectedIndex() == target ? save : nullptr;
    }
    bool unplugAndReplug() {
        if (!f_->pedal->control({"unplug"})) return false;
        if (!QTest::qWaitFor([&] { return f_->status() == ConnectionStatus::notConnected; }, 10000))
            return false;
        if (!openDialogs(window()).isEmpty()) {
            for (auto* d : openDialogs(window())) qWarning() << "still open:" << d->objectName();
            return false;
        }
        f_->pedal->control({"delay", "0"});
        return f_->pedal->control({"replug"}) && f_->reset();
    }

private slots:
    void initTestCase() {
        f_ = std::make_unique<Fixture>(settings_.path());
        chooser_ = &CannedFileChooser::install();
        QVERIFY(f_->reset());
        QVERIFY(operations());
    }
    void cleanupTestCase() { f_.reset(); }
    void init() { QVERIFY(f_->reset()); }

    // A row dragged by its grip in the preset column, with real mouse presses, moves and a
    // release: the pedal holds the preset at its new place and the others shift up by one.
    void aRowDraggedInTheColumnMovesThePreset() {
        PresetRowsView& rows = f_->rows();
        const auto moved = pedalPreset(*f_->pedal, 1);
        const auto next = pedalPreset(*f_->pedal, 2);
        const QPoint start = rows.handleRect(1).center();
        QTest::mousePress(rows.viewport(), Qt::LeftButton, {}, start);
        QVERIFY(rows.isDragging());
        const int endY = start.y() + 3 * RvReorderableListView::kItemExtent;
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(rows.viewport(), QPoint(start.x(), start.y() + (endY - start.y()) * i / 6));
        QTest::mouseRelease(rows.viewport(), Qt::LeftButton, {}, QPoint(start.x(), endY));
        QTRY_COMPARE(pedalPreset(*f_->pedal, 4)["id"], moved["id"]);
        QCOMPARE(pedalPreset(*f_->pedal, 1)["id"], next["id"]);
        QTRY_VERIFY(listShowsPedal());
    }

    // Copy from one row's menu, Paste on another's: the pedal's slot holds the copied preset.
    void rowMenuCopyAndPaste() {
        ToastLog toasts;
        const auto copied = pedalPreset(*f_->pedal, 3);
        const auto target = pedalPreset(*f_->pedal, 8);
        QVERIFY(presetContents(copied) != presetContents(target));
        f_->rightClick(3);
        QVERIFY(chooseMenuEntry(QStringLiteral("Copy")));
        QCOMPARE(toasts.texts, QStringList{"Copy Success"});
        f_->rightClick(8);
        QVERIFY(chooseMenuEntry(QStringLiteral("Paste")));
        QVERIFY(clickInTopDialog(window(), QStringLiteral("confirm")));
        QTRY_COMPARE(presetContents(pedalPreset(*f_->pedal, 8)), presetContents(copied));
        QCOMPARE(pedalPreset(*f_->pedal, 8)["id"], target["id"]);
        QTRY_VERIFY(listShowsPedal());
    }

    // The current preset renamed from its row's menu or from the toolbar, then "Save As" in
    // the preset settings bar: the dialog offers the new name, and saving onto the same slot or
    // another one stores that name there, the renamed slot keeping it.
    void saveAsAfterRenamingTheCurrentPreset_data() {
        QTest::addColumn<bool>("fromToolbar");
        QTest::addColumn<int>("target");  // -1: the current slot
        QTest::addColumn<QString>("renamed");
        QTest::newRow("row menu, same slot") << false << -1 << "Row Same";
        QTest::newRow("row menu, another slot") << false << 90 << "Row Other";
        QTest::newRow("toolbar, same slot") << true << -1 << "Toolbar Same";
        QTest::newRow("toolbar, another slot") << true << 91 << "Toolbar Other";
    }
    void saveAsAfterRenamingTheCurrentPreset() {
        QFETCH(bool, fromToolbar);
        QFETCH(int, target);
        QFETCH(QString, renamed);
        const int current = f_->source().model().currentIndex;
        QCOMPARE(current, 2);
        if (target < 0) target = current;
        QVERIFY(pedalPresetName(*f_->pedal, current) != renamed);

        if (fromToolbar) {
            manageMode(true);
            f_->click(current);
            QTest::mouseClick(toolbarButton("toolbarRename"), Qt::LeftButton);
        } else {
            f_->rightClick(current);
            QVERIFY(chooseMenuEntry(QStringLiteral("Rename")));
        }
        const auto answered = std::make_shared<bool>(false);
        f_->source().model().waitForResult(0x01010001, [answered](bool ok) { *answered = ok; });
        QVERIFY(enterName("presetRenameAlert", renamed));
        QTRY_VERIFY(*answered);
        QTRY_COMPARE(pedalPresetName(*f_->pedal, current), renamed);
        QTRY_VERIFY(listShowsPedal());
        if (fromToolbar) manageMode(false);
        QTRY_VERIFY(openDialogs(window()).isEmpty());

        QWidget* save = openSaveAsOnto(target);
        QVERIFY(save);
        auto* field = save->findChild<QLineEdit*>(QStringLiteral("name"));
        QVERIFY(field);
        QCOMPARE(field->text(), renamed);
        preset_list_test::received(*f_->pedal);  // what came before
        QStringList sent;
        const auto saves = [&] {
            sent += preset_list_test::received(*f_->pedal);
            return preset_list_test::savesIn(sent);
        };
        QVERIFY(clickInTopDialog(window(), QStringLiteral("save")));
        QTRY_COMPARE(saves(), QList<int>{target});
        QTRY_COMPARE(pedalPresetName(*f_->pedal, target), renamed);
        QCOMPARE(pedalPresetName(*f_->pedal, current), renamed);
        // 100 ms later the saved slot is the pedal's current preset, under the new name.
        QTRY_COMPARE(f_->pedal->memory()["current"].get<int>(), target);
        QTRY_COMPARE(QString::fromStdString(f_->pedal->memory()["edit"]["name"]), renamed);
        QTRY_VERIFY(listShowsPedal());
    }

    // "Save As" of the current preset onto a slot that held a preset of another style: the
    // slot's row shows the saved preset's style, and a rename from that row's menu that
    // changes only the name offers that style and leaves it on the pedal.
    void saveAsOntoAnotherSlotTakesTheSavedStyle() {
        const int current = 109, target = 101;
        QVERIFY(f_->reset(current));
        const QString style = pedalPresetStyle(current);
        QVERIFY(!style.isEmpty() && style != pedalPresetStyle(target));
        const QString name = pedalPresetName(*f_->pedal, current);
        QVERIFY(openSaveAsOnto(target));
        QVERIFY(clickInTopDialog(window(), QStringLiteral("save")));
        QTRY_COMPARE(f_->pedal->memory()["current"].get<int>(), target);
        QCOMPARE(pedalPresetName(*f_->pedal, target), name);
        QCOMPARE(pedalPresetStyle(target), style);
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        QTRY_COMPARE(f_->row(target)->styleField()->getSelectedItem(), std::optional(style));
        QTRY_VERIFY(listShowsPedal());

        f_->rightClick(target);
        QVERIFY(chooseMenuEntry(QStringLiteral("Rename")));
        auto* alert = window()->findChild<QWidget*>(QStringLiteral("presetRenameAlert"));
        QVERIFY(alert);
        QCOMPARE(alert->findChild<QLineEdit*>(QStringLiteral("style"))->text(), style);
        const auto restyled = std::make_shared<bool>(false);
        f_->source().model().waitForResult(0x01010004, [restyled](bool ok) { *restyled = ok; });
        QVERIFY(enterName("presetRenameAlert", QStringLiteral("Moth Saved As")));
        QTRY_VERIFY(*restyled);
        QTRY_COMPARE(pedalPresetName(*f_->pedal, target), QStringLiteral("Moth Saved As"));
        QCOMPARE(pedalPresetStyle(target), style);
        QTRY_VERIFY(listShowsPedal());
    }

    // A question that acts on the current preset when confirmed (Save As, and the save asked
    // before an export of a changed preset) while the pedal switches to another preset or loads
    // this one again: the question goes, and neither a click where its Save was nor anything
    // else stores a preset or starts the export; the pedal's presets keep what they hold.
    void aCurrentPresetQuestionGoesWhenThePresetChanges_data() {
        QTest::addColumn<bool>("exportFirst");
        QTest::addColumn<int>("next");
        for (bool exportFirst : {false, true})
            for (int next : {50, 2})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    exportFirst ? "save before an export" : "Save As",
                    next == 2 ? "loaded again" : "switched on the pedal")))
                    << exportFirst << next;
    }
    void aCurrentPresetQuestionGoesWhenThePresetChanges() {
        QFETCH(bool, exportFirst);
        QFETCH(int, next);
        QCOMPARE(f_->source().model().currentIndex, 2);
        QWidget* save = nullptr;
        if (exportFirst) {
            QVERIFY(f_->modify());
            f_->rightClick(5);
            QVERIFY(chooseMenuEntry(QStringLiteral("Export")));
            QTRY_VERIFY(f_->warning());
            save = Fixture::button(f_->warning(), "confirm");
        } else {
            auto* bar = window()->findChild<RvPresetSettingWidget*>();
            QVERIFY(bar);
            QTest::mouseClick(bar->saveAsButton(), Qt::LeftButton);
            QWidget* alert = nullptr;
            QTRY_VERIFY((alert = window()->findChild<QWidget*>(QStringLiteral("presetSaveAlert"))));
            save = alert->findChild<QWidget*>(QStringLiteral("save"));
        }
        QVERIFY(save);
        QTRY_VERIFY(save->isVisible() && openDialogs(window()).size() == 1);
        const QPoint where = save->mapTo(window(), save->rect().center());
        const nlohmann::json stored = f_->pedal->memory()["presets"];
        const auto asked = chooser_->requests.size();
        preset_list_test::received(*f_->pedal);

        const int before = f_->presetDataNotices;
        QVERIFY(f_->pedal->control({"footswitch", std::to_string(next)}));
        QTRY_VERIFY(f_->presetDataNotices > before && f_->source().model().currentIndex == next);
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        if (QWidget* under = window()->childAt(where))
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window(), where));
        QTest::qWait(400);
        QVERIFY(preset_list_test::savesIn(preset_list_test::received(*f_->pedal)).isEmpty());
        QVERIFY(f_->pedal->memory()["presets"] == stored);
        QCOMPARE(chooser_->requests.size(), asked);
        QCOMPARE(f_->pedal->memory()["current"].get<int>(), next);
    }

    // Manage mode: two rows ticked, the toolbar's Delete clears both on the pedal.
    void manageModeDeletesTicked() {
        manageMode(true);
        f_->click(20);
        f_->click(22);
        QCOMPARE(f_->source().selectedIndexes(), (QList<int>{20, 22}));
        QVERIFY(toolbarButton("toolbarDelete")->isVisible());
        QTest::mouseClick(toolbarButton("toolbarDelete"), Qt::LeftButton);
        QVERIFY(clickInTopDialog(window(), QStringLiteral("confirm")));
        QTRY_COMPARE(pedalPresetName(*f_->pedal, 22), QStringLiteral("Velmora"));
        QCOMPARE(pedalPresetName(*f_->pedal, 20), QStringLiteral("Velmora"));
        QVERIFY(pedalPresetName(*f_->pedal, 21) != QStringLiteral("Velmora"));
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        QTRY_VERIFY(listShowsPedal());
        QCOMPARE(f_->source().selectedIndexes(), (QList<int>{20, 22}));  // still ticked
        manageMode(false);
    }

    // The current preset cleared from its row's menu, or ticked with others in manage mode and
    // deleted with the toolbar's Delete, or so with the pedal's acknowledgement of the first
    // step lost: the pedal's current preset is empty now, and the chain, the model editor and
    // the preset bar show it so; the list shows what each slot holds, the cleared ones and
    // those the job did not reach.
    void aDeleteThatClearsTheCurrentPresetShowsItEmpty_data() {
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("ackLost");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("others");
        QTest::newRow("row menu") << false << false << 116 << QList<int>{};
        QTest::newRow("manage mode") << true << false << 121 << QList<int>{120, 123};
        QTest::newRow("manage mode, first acknowledgement lost")
            << true << true << 125 << QList<int>{126, 127};
    }
    void aDeleteThatClearsTheCurrentPresetShowsItEmpty() {
        QFETCH(bool, manage);
        QFETCH(bool, ackLost);
        QFETCH(int, current);
        QFETCH(QList<int>, others);
        QVERIFY(f_->reset(current));
        QVERIFY(pedalPresetName(*f_->pedal, current) != QStringLiteral("Velmora"));
        QTRY_VERIFY(editorShowsPedalsCurrentPreset());
        QVERIFY(!window()->findChild<RvEffectChainWidget*>()->items().isEmpty());
        ToastLog toasts;
        if (ackLost) QVERIFY(f_->pedal->control({"drop", "0x17000000"}));
        if (manage) {
            manageMode(true);
            f_->click(current);
            for (int other : others) f_->click(other);
            QTest::mouseClick(toolbarButton("toolbarDelete"), Qt::LeftButton);
        } else {
            f_->rightClick(current);
            QVERIFY(chooseMenuEntry(QStringLiteral("Delete")));
        }
        QVERIFY(clickInTopDialog(window(), QStringLiteral("confirm")));
        const QString end = ackLost ? "Data transfer timeout. Please try again." : "Delete Preset Finished!";
        QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{end}, 10000);
        QTRY_COMPARE(pedalPresetName(*f_->pedal, current), QStringLiteral("Velmora"));
        for (int other : others)
            QCOMPARE(pedalPresetName(*f_->pedal, other) == QStringLiteral("Velmora"), !ackLost);
        QCOMPARE(f_->pedal->memory()["current"].get<int>(), current);
        QCOMPARE(QString::fromStdString(f_->pedal->memory()["edit"]["name"]), QStringLiteral("Velmora"));
        QTRY_VERIFY(editorShowsPedalsCurrentPreset());
        QVERIFY(window()->findChild<RvEffectChainWidget*>()->items().isEmpty());
        QTRY_VERIFY(listShowsPedal());
        if (manage) manageMode(false);
    }

    // A row's Delete clears that row alone and leaves nothing selected, so that the next rows'
    // menus act on their own rows: Export writes 04-D's file, not 04-C's; Rename renames 04-D;
    // Copy and Paste put a preset into the cleared 04-C; and the Delete of 04-D leaves 04-C
    // with what was pasted into it.
    void rowMenuDeleteLeavesNothingSelected() {
        ToastLog toasts;
        QVERIFY(pedalPresetName(*f_->pedal, 14) != QStringLiteral("Velmora"));
        f_->rightClick(14);
        QVERIFY(chooseMenuEntry(QStringLiteral("Delete")));
        QVERIFY(clickInTopDialog(window(), QStringLiteral("confirm")));
        QTRY_COMPARE(pedalPresetName(*f_->pedal, 14), QStringLiteral("Velmora"));
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        QTRY_COMPARE(toasts.texts, QStringList{"Delete Preset Finished!"});
        QVERIFY(pedalPresetName(*f_->pedal, 13) != QStringLiteral("Velmora"));
        QVERIFY(pedalPresetName(*f_->pedal, 15) != QStringLiteral("Velmora"));

        QTemporaryDir folder;
        f_->rightClick(15);
        QCOMPARE(exportFromMenu(folder.path()), QStringList{"04-D"});
        f_->rightClick(15);
        for (const QString entry : {"Rename", "Copy", "Delete"})
            QVERIFY2(menuEntryOpen(entry), qPrintable(entry));
        QVERIFY(chooseMenuEntry(QStringLiteral("Rename")));
        QVERIFY(enterName("presetRenameAlert", QStringLiteral("Second Row")));
        QTRY_COMPARE(pedalPresetName(*f_->pedal, 15), QStringLiteral("Second Row"));
        QTRY_VERIFY(openDialogs(window()).isEmpty());

        f_->rightClick(3);
        QVERIFY(chooseMenuEntry(QStringLiteral("Copy")));
        f_->rightClick(14);
        QVERIFY(menuEntryOpen(QStringLiteral("Paste")));
        QVERIFY(chooseMenuEntry(QStringLiteral("Paste")));
        QVERIFY(clickInTopDialog(window(), QStringLiteral("confirm")));
        const auto copied = pedalPreset(*f_->pedal, 3);
        QTRY_COMPARE(presetContents(pedalPreset(*f_->pedal, 14)), presetContents(copied));
        QTRY_COMPARE(pedalPreset(*f_->pedal, 14)["name"], copied["name"]);

        f_->rightClick(15);
        QVERIFY(chooseMenuEntry(QStringLiteral("Delete")));
        QVERIFY(clickInTopDialog(window(), QStringLiteral("confirm")));
        QTRY_COMPARE(pedalPresetName(*f_->pedal, 15), QStringLiteral("Velmora"));
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        QCOMPARE(presetContents(pedalPreset(*f_->pedal, 14)), presetContents(copied));
        QCOMPARE(pedalPreset(*f_->pedal, 14)["name"], copied["name"]);
        QCOMPARE(f_->source().selectedIndexes(), QList<int>{});
        QTRY_VERIFY(listShowsPedal());
    }

    // A row's Delete that is cancelled, times out or ends with the pedal unplugged, and a
    // row's Import whose file choice is cancelled, leave nothing selected: the next row's
    // Export writes that row's file alone.
    void aRowMenuActionThatDoesNotEndLeavesNothingSelected_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("nextNumber");
        QTest::newRow("delete cancelled") << "Delete" << "cancel" << 64 << "17-B";
        QTest::newRow("delete timed out") << "Delete" << "time-out" << 68 << "18-B";
        QTest::newRow("delete unplugged") << "Delete" << "unplug" << 72 << "19-B";
        QTest::newRow("import cancelled") << "Import" << "cancel" << 76 << "20-B";
    }
    void aRowMenuActionThatDoesNotEndLeavesNothingSelected() {
        QFETCH(QString, entry);
        QFETCH(QString, end);
        QFETCH(int, row);
        QFETCH(QString, nextNumber);
        ToastLog toasts;
        const auto asked = chooser_->requests.size();
        if (end == QLatin1String("time-out")) QVERIFY(f_->pedal->control({"drop", "0x17000000"}));
        if (end == QLatin1String("unplug")) QVERIFY(f_->pedal->control({"delay", "1500"}));
        f_->rightClick(row);
        QVERIFY(chooseMenuEntry(entry));
        if (entry == QLatin1String("Import")) {
            QTRY_COMPARE(chooser_->requests.size(), asked + 1);  // answered: cancelled
        } else if (end == QLatin1String("cancel")) {
            QVERIFY(clickInTopDialog(window(), QStringLiteral("cancel")));
        } else {
            QVERIFY(clickInTopDialog(window(), QStringLiteral("confirm")));
            QTRY_VERIFY(operations()->deleteJob() && operations()->deleteJob()->running());
            if (end == QLatin1String("unplug")) {
                QVERIFY(unplugAndReplug());
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!operations()->deleteJob()->running(), 10000);
                QTRY_COMPARE(toasts.texts, QStringList{"Data transfer timeout. Please try again."});
            }
        }
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        QTemporaryDir folder;
        f_->rightClick(row + 1);
        QCOMPARE(exportFromMenu(folder.path()), QStringList{nextNumber});
        QVERIFY(pedalPresetName(*f_->pedal, row + 1) != QStringLiteral("Velmora"));
        QCOMPARE(f_->source().selectedIndexes(), QList<int>{});
    }

    // A row's Import opens the import dialog with that row ticked and imports into it; the
    // row is not left selected, and the next row's Export writes that row's file alone.
    void rowMenuImportIntoItsRow() {
        QTemporaryDir exported;
        f_->rightClick(80);
        QCOMPARE(exportFromMenu(exported.path()), QStringList{"21-A"});
        chooser_->answers.push_back(prstFiles(exported.path()));
        f_->rightClick(83);
        QVERIFY(chooseMenuEntry(QStringLiteral("Import")));
        QWidget* alert = nullptr;
        QTRY_VERIFY((alert = window()->findChild<QWidget*>(QStringLiteral("presetImportAlert"))));
        auto* import = alert->findChild<QAbstractButton*>(QStringLiteral("import"));
        QVERIFY(import && import->isEnabled());  // the row is the one target
        QTest::mouseClick(import, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(presetContents(pedalPreset(*f_->pedal, 83)) ==
                                     presetContents(pedalPreset(*f_->pedal, 80)),
                                 20000);
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        QTemporaryDir folder;
        f_->rightClick(84);
        QCOMPARE(exportFromMenu(folder.path()), QStringList{"22-A"});
        QCOMPARE(f_->source().selectedIndexes(), QList<int>{});
    }

    // A row's Import of a file named as a preset file that is no regular file: a named pipe
    // (which blocked the window for good) and a link to /dev/zero (which was read without
    // end). Both get the wrong-file message at once, and nothing reaches the pedal.
    void rowMenuImportOfAFileThatIsNoRegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void rowMenuImportOfAFileThatIsNoRegularFile() {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = folder.filePath(kind == QLatin1String("pipe") ? "z.prst" : "y.prst");
        QVERIFY(kind == QLatin1String("pipe") ? makeNamedPipe(path.toStdString())
                                              : makeLinkToZero(path.toStdString()));
        const auto before = pedalPreset(*f_->pedal, 88);
        QVERIFY(f_->pedal->control({"received"}));  // forget what came before
        chooser_->answers.push_back({path});
        f_->rightClick(88);
        {
            const HangGuard guard(QTest::currentDataTag());
            QVERIFY(chooseMenuEntry(QStringLiteral("Import")));
            QTRY_VERIFY(topDialogMessage(window()).startsWith("Wrong preset file."));
        }
        QVERIFY(!window()->findChild<QWidget*>(QStringLiteral("presetImportAlert")));
        QVERIFY(clickInTopDialog(window(), QStringLiteral("ok")));
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        std::string received;
        QVERIFY(f_->pedal->control({"received"}, &received));
        QVERIFY2(QString::fromStdString(received).indexOf("18 10000002") < 0, received.c_str());
        QCOMPARE(pedalPreset(*f_->pedal, 88), before);
    }

    // With rows Control-clicked, a row's Export takes the selection and a row's Delete the
    // selection and the row; the selection stays as it was, without the row.
    void rowMenuWithASelectionKeepsIt() {
        QVERIFY(f_->reset(24));
        f_->click(26, Qt::ControlModifier);
        QTRY_COMPARE(f_->source().selectedIndexes(), (QList<int>{24, 26}));
        QTemporaryDir folder;
        f_->rightClick(28);
        QCOMPARE(exportFromMenu(folder.path()), (QStringList{"07-A", "07-C"}));
        QCOMPARE(f_->source().selectedIndexes(), (QList<int>{24, 26}));

        f_->rightClick(29);
        QVERIFY(chooseMenuEntry(QStringLiteral("Delete")));
        QVERIFY(clickInTopDialog(window(), QStringLiteral("confirm")));
        QTRY_COMPARE(pedalPresetName(*f_->pedal, 29), QStringLiteral("Velmora"));
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        QCOMPARE(pedalPresetName(*f_->pedal, 24), QStringLiteral("Velmora"));
        QCOMPARE(pedalPresetName(*f_->pedal, 26), QStringLiteral("Velmora"));
        for (int untouched : {25, 27, 28})
            QVERIFY2(pedalPresetName(*f_->pedal, untouched) != QStringLiteral("Velmora"),
                     qPrintable(QString::number(untouched)));
        QCOMPARE(f_->source().selectedIndexes(), (QList<int>{24, 26}));
        QTRY_VERIFY(listShowsPedal());
    }

    // Export of two ticked presets into a folder, then those files imported into two other
    // ticked slots through the import dialog.
    void manageModeExportThenImport() {
        QTemporaryDir folder;
        manageMode(true);
        f_->click(30);
        f_->click(31);
        chooser_->answers.push_back({folder.path()});
        QTest::mouseClick(toolbarButton("toolbarExport"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(prstFiles(folder.path()).size(), 2, 20000);
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        const QStringList files = prstFiles(folder.path());

        manageMode(false);
        manageMode(true);
        f_->click(35);
        f_->click(36);
        chooser_->answers.push_back(files);
        QTest::mouseClick(toolbarButton("toolbarImport"), Qt::LeftButton);
        QWidget* alert = nullptr;
        QTRY_VERIFY((alert = window()->findChild<QWidget*>(QStringLiteral("presetImportAlert"))));
        auto* import = alert->findChild<QAbstractButton*>(QStringLiteral("import"));
        QVERIFY(import && import->isEnabled());  // the two ticked rows are the targets
        QTest::mouseClick(import, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(presetContents(pedalPreset(*f_->pedal, 36)) ==
                                     presetContents(pedalPreset(*f_->pedal, 31)),
                                 20000);
        QCOMPARE(presetContents(pedalPreset(*f_->pedal, 35)), presetContents(pedalPreset(*f_->pedal, 30)));
        QCOMPARE(pedalPresetName(*f_->pedal, 35), pedalPresetName(*f_->pedal, 30));
        QTRY_VERIFY(openDialogs(window()).isEmpty());
        QTRY_VERIFY(listShowsPedal());
        manageMode(false);
    }

    // The IR tab: 20 names from the pedal; "Rename IR" from a row's menu reaches the pedal.
    void irTabRename() {
        QTest::mouseClick(window()->findChild<QWidget*>(QStringLiteral("irTabButton")), Qt::LeftButton);
        auto* tab = f_->column()->findChild<IrListTab*>();
        QVERIFY(tab);
        QTRY_VERIFY(tab->isVisible());
        for (int slot = 0; slot < IrListTab::kSlots; ++slot)
            QCOMPARE(tab->row(slot)->name(), pedalIrName(*f_->pedal, slot));
        IrListRow* row = tab->row(6);
        QTest::mouseClick(row, Qt::RightButton, Qt::NoModifier, row->rect().center());
        QVERIFY(chooseMenuEntry(QStringLiteral("Rename IR")));
        QVERIFY(enterName("irRenameAlert", QStringLiteral("Hall 2")));
        QTRY_COMPARE(pedalIrName(*f_->pedal, 6), QStringLiteral("Hall 2"));
        QTRY_COMPARE(tab->row(6)->name(), QStringLiteral("Hall 2"));

        // "Import IR" warns first; confirmed, the IR manager asks for the WAV files.
        const auto asked = chooser_->requests.size();
        QTest::mouseClick(row, Qt::RightButton, Qt::NoModifier, row->rect().center());
        QVERIFY(chooseMenuEntry(QStringLiteral("Import IR")));
        QCOMPARE(topDialogMessage(window()),
                 QStringLiteral("This operation will overwrite the currently selected IR file. Do you "
                                "want to continue?"));
        QVERIFY(clickInTopDialog(window(), QStringLiteral("confirm")));
        QTRY_COMPARE(chooser_->requests.size(), asked + 1);
        QVERIFY(chooser_->requests.last().extensions.contains(QStringLiteral("wav")));
        QTRY_VERIFY(openDialogs(window()).isEmpty());  // cancelled: nothing more
        QTest::mouseClick(window()->findChild<QWidget*>(QStringLiteral("presetTabButton")), Qt::LeftButton);
    }

    // Unplugged while the rename dialog is open: the dialog goes, nothing is sent, and after
    // replugging the list shows the pedal's own names.
    void unplugDuringRename() {
        manageMode(true);
        f_->click(12);
        QTest::mouseClick(toolbarButton("toolbarRename"), Qt::LeftButton);
        auto* alert = window()->findChild<QWidget*>(QStringLiteral("presetRenameAlert"));
        QVERIFY(alert);
        QVERIFY(unplugAndReplug());
        QTRY_VERIFY(listShowsPedal());
    }

    // Unplugged while an export waits for the pedal: the progress closes, the files already
    // written stay, and the list comes back whole.
    void unplugDuringExport() {
        QTemporaryDir folder;
        manageMode(true);
        f_->click(40);
        f_->click(41);
        f_->click(42);
        QVERIFY(f_->pedal->control({"delay", "1500"}));
        chooser_->answers.push_back({folder.path()});
        QTest::mouseClick(toolbarButton("toolbarExport"), Qt::LeftButton);
        QTRY_VERIFY(window()->findChild<QWidget*>(QStringLiteral("progressAlert")));
        QVERIFY(unplugAndReplug());
        QVERIFY(prstFiles(folder.path()).size() < 3);
        QTRY_VERIFY(listShowsPedal());
    }

    // Unplugged while the system file dialog of the export or the import is open: the dialog
    // closes with the pedal, and nothing opens after it.
    void unplugWhileChoosing_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("export folder") << QStringLiteral("toolbarExport");
        QTest::newRow("import files") << QStringLiteral("toolbarImport");
    }
    void unplugWhileChoosing() {
        QFETCH(QString, button);
        manageMode(true);
        f_->click(60);
        RvDialogFileChooser::install();
        QAbstractButton* open = toolbarButton(button.toLatin1().constData());
        QVERIFY(open);
        QTest::mouseClick(open, Qt::LeftButton);
        const bool shown = QTest::qWaitFor([] { return openFileDialog() != nullptr; }, 10000);
        const bool unplugged = shown && unplugAndReplug();
        const bool closed = QTest::qWaitFor([] { return openFileDialog() == nullptr; }, 10000);
        if (QFileDialog* left = openFileDialog()) left->reject();
        chooser_ = &CannedFileChooser::install();
        QVERIFY(shown);
        QVERIFY(unplugged);
        QVERIFY(closed);
        QVERIFY(openDialogs(window()).isEmpty());
        QTRY_VERIFY(listShowsPedal());
    }

    // Unplugged during an import: no crash, the dialogs close, and the list shows what the
    // pedal really holds (the slots written before the unplug, the rest as they were).
    void unplugDuringImport() {
        QTemporaryDir folder;
        manageMode(true);
        f_->click(50);
        f_->click(51);
        f_->click(52);
        chooser_->answers.push_back({folder.path()});
        QTest::mouseClick(toolbarButton("toolbarExport"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(prstFiles(folder.path()).size(), 3, 20000);
        QTRY_VERIFY(openDialogs(window()).isEmpty());

        manageMode(false);
        manageMode(true);
        f_->click(55);
        f_->click(56);
        f_->click(57);
        QVERIFY(f_->pedal->control({"delay", "1500"}));
        chooser_->answers.push_back(prstFiles(folder.path()));
        QTest::mouseClick(toolbarButton("toolbarImport"), Qt::LeftButton);
        QWidget* alert = nullptr;
        QTRY_VERIFY((alert = window()->findChild<QWidget*>(QStringLiteral("presetImportAlert"))));
        auto* import = alert->findChild<QAbstractButton*>(QStringLiteral("import"));
        QVERIFY(import);
        QTest::mouseClick(import, Qt::LeftButton);
        QTRY_VERIFY(operations()->importJob() && operations()->importJob()->running());
        QVERIFY(unplugAndReplug());
        QTRY_VERIFY(listShowsPedal());
    }
};

QTEST_MAIN(PresetOpsWindowTest)
#include "preset_ops_window_test.moc"
