#include "pages/main_window/preset_list/operations/preset_list_operations.h"

#include "common/common/rv_preset_number.h"
#include "common/event_bus/global_event_bus.h"
#include "common/files/rv_file_chooser.h"
#include "common/l10n/rv_translator.h"
#include "common/task/batch/rv_model_export.h"
#include "common/task/batch/rv_model_operate.h"
#include "common/task/batch/rv_model_upload_center.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/preset_list/operations/preset_import_files.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/loading_dialog.h"
#include "widgets/common/preset_bound_dialog.h"
#include "widgets/common/toast.h"
#include "widgets/common/warning_dialog.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kPasteRefreshMs = 100;
constexpr int kImportStartMs = 400;

QString wrongFileText() {
    return rvTr(QStringLiteral("Wrong preset file. Please check the preset file type or make "
                               "sure this file is compatible with your device. "));
}

QString timeoutText() {
    return rvTr(QStringLiteral("Data transfer timeout. Please try again."));
}

std::vector<int> toVector(const QList<int>& list) {
    return {list.begin(), list.end()};
}

}  // namespace

PresetListOperations::PresetListOperations(PresetListSourceController& controller, QWidget* column)
    : QObject(column), controller_(&controller), column_(column) {
    auto& bus = GlobalEventBus::instance();
    bus.subscribe<std::shared_ptr<RvModelOperate>>(
        this, [this](const std::shared_ptr<RvModelOperate>& job) { onOperateJob(job); });
    bus.subscribe<std::shared_ptr<RvModelExport>>(
        this, [this](const std::shared_ptr<RvModelExport>& job) { onExportJob(job); });
}

PresetListOperations::~PresetListOperations() = default;

RvModelPresetControl& PresetListOperations::model() const {
    return controller_->model();
}

QWidget* PresetListOperations::window() const {
    return column_ ? column_->window() : nullptr;
}

QList<int> PresetListOperations::selectedIndexes() const {
    return alive() ? controller_->selectedIndexes() : QList<int>();
}

void PresetListOperations::setSelectedIndexes(const QList<int>& indexes) {
    if (alive()) controller_->selectedIndexes.set(indexes);
}

QList<int> PresetListOperations::selectionWithRow(std::optional<int> row) const {
    QList<int> presets = selectedIndexes();
    if (row && !presets.contains(*row)) presets.append(*row);
    return presets;
}

// ---------------------------------------------------------------------------------------------
// Row menu and toolbar

void PresetListOperations::onOperate(PsOperate operation, int modelIndex) {
    if (!alive()) return;
    // The row is not put into the selection: it would stay there after the operation, and the
    // next row's menu would act on it too.
    switch (operation) {
        case ImportPreset:
            importPreset(modelIndex);
            break;
        case ExportPreset: {
            const QList<int> selected = selectedIndexes();
            startExport(selected.isEmpty() ? QList<int>{modelIndex} : selected);
            break;
        }
        case DeletePreset:
            deletePreset(modelIndex);
            break;
        case ::copyPreset:
            copyPreset(modelIndex);
            break;
        case ::pastePreset:
            pastePerset(modelIndex);
            break;
    }
}

bool PresetListOperations::toolbarButtonOpen(ToolbarButton button, int selectedCount,
                                             bool somethingCopied) {
    switch (button) {
        case ToolbarButton::Import:
        case ToolbarButton::Export:
        case ToolbarButton::Delete:
            return selectedCount > 0;
        case ToolbarButton::Rename:
        case ToolbarButton::Copy:
            return selectedCount == 1;
        case ToolbarButton::Paste:
            return selectedCount == 1 && somethingCopied;
    }
    return false;
}

bool PresetListOperations::toolbarButtonOpen(ToolbarButton button) const {
    if (!alive()) return false;
    return toolbarButtonOpen(button, int(selectedIndexes().size()), controller_->copiedIndex() != -1);
}

void PresetListOperations::runToolbarButton(ToolbarButton button) {
    if (!alive()) return;
    if (!toolbarButtonOpen(button)) return;
    const QList<int> selected = selectedIndexes();
    switch (button) {
        case ToolbarButton::Import:
            importPreset();
            break;
        case ToolbarButton::Export:
            startExport(selected);
            break;
        case ToolbarButton::Rename:
            toolbarRename();
            break;
        case ToolbarButton::Copy:
            copyPreset(selected.first());
            break;
        case ToolbarButton::Paste:
            pastePerset(selected.first());
            break;
        case ToolbarButton::Delete:
            deletePreset();
            break;
    }
}

void PresetListOperations::toolbarRename() {
    if (!alive()) return;
    const QList<int> selected = selectedIndexes();
    if (selected.size() != 1) return;
    const int s = selected.first();
    const auto entry = controller_->entryAt(s);
    if (!entry) return;
    RvAlertWidget::showReNameAlert(
        column_, getPresetNumberWithIndex(s), rvTr(QStringLiteral("Rename")), entry->name,
        entry->style, [guard = QPointer(this), s](const QString& name, const QString& style) {
            if (!guard || !guard->alive()) return;
            auto& list = *guard->model().presetList;
            if (s >= list.size()) return;
            // The list shows the new name only when the pedal was told: a name the model
            // refuses (one the pedal could not give back) changes nothing.
            if (guard->model().presetRename(s, name)) list[s].name = name;
            if (guard->model().editPresetStyle(s, style)) list[s].style = style;
            guard->controller_->refreshListModels();
            emit guard->rebuildRequested();
        });
}

// ---------------------------------------------------------------------------------------------
// Copy, paste, move

void PresetListOperations::copyPreset(int modelIndex) {
    if (!alive()) return;
    // Remembered by its id: moving presets afterwards does not change what a paste takes.
    controller_->setCopiedPreset(modelIndex);
    model().copiedIndex = controller_->copiedIndex();
    ExToast::showToast(rvTr(QStringLiteral("Copy Success")));
    emit rebuildRequested();
}

void PresetListOperations::pastePerset(int target) {
    DialogHelper::showWarningDialog(
        rvTr(QStringLiteral("Are you sure to overwrite the selected preset?")),
        [guard = QPointer(this), target] {
            if (!guard || !guard->alive()) return;
            // Where the copied preset is now, found by its id.
            const int source = guard->controller_->copiedIndex();
            if (source < 0) return;
            guard->model().copiedIndex = source;
            guard->model().copyPreset(target, source);
            guard->controller_->refreshListModels();
            ExToast::showToast(rvTr(QStringLiteral("Paste Success")));
            emit guard->rebuildRequested();
            // The pedal is asked which preset is current, so that a switch made meanwhile is
            // not undone by a reload of the preset shown before it.
            QTimer::singleShot(kPasteRefreshMs, guard, [guard] {
                if (guard && guard->alive()) guard->model().requestCurretPerset(false);
            });
        },
        rvTr(QStringLiteral("Paste")),
        WarningDialogOptions().withContext(window()).withCancel([] {}));
}

void PresetListOperations::reorder(int oldFiltered, int newGap) {
    if (oldFiltered < newGap) --newGap;
    if (newGap == oldFiltered) return;  // dropped where it was
    setMovePreset(newGap, oldFiltered);
}

void PresetListOperations::setMovePreset(int newFiltered, int oldFiltered) {
    if (!alive()) return;
    const int to = controller_->getListModelsIndexForFilteredItems(newFiltered);
    const int from = controller_->getListModelsIndexForFilteredItems(oldFiltered);
    if (to < 0 || from < 0) return;
    model().movePreset(to, from);
    model().copiedIndex = controller_->copiedIndex();
    setSelectedIndexes({});
    controller_->refreshListModels();
    // The selection follows the current preset to its new place; no switch is sent.
    controller_->updateSelectedIndex(model().currentIndex, false);
    emit rebuildRequested();
}

// ---------------------------------------------------------------------------------------------
// Delete

void PresetListOperations::deletePreset(std::optional<int> index) {
    DialogHelper::showWarningDialog(
        rvTr(QStringLiteral("Are you sure to clear the selected preset?")),
        [guard = QPointer(this), index] {
            if (!guard || !guard->alive()) return;
            // The job takes its own copy: ticking rows meanwhile does not change what it clears.
            const QList<int> targets = guard->selectionWithRow(index);
            auto& list = *guard->model().presetList;
            for (int t : targets)
                if (t >= 0 && t < list.size()) list[t].style = QString();
            guard->deleteJob_ = RvModelUploadCenter::sharedInstance().addOperateTask(
                toVector(targets), RvModelOperate::kDeleteAddress);
            guard->deleteJob_->startOperate();
            guard->progressAlert_ = RvAlertWidget::getProgressAlert(
                guard->column_, rvTr(QStringLiteral("Delete")),
                rvTr(QStringLiteral("Deleting presets, please wait...")), guard->progressValue);
        },
        rvTr(QStringLiteral("Delete")),
        WarningDialogOptions().withContext(window()).withCancel([] {}));
}

// ---------------------------------------------------------------------------------------------
// Export

void PresetListOperations::startExport(const QList<int>& presets) {
    if (!alive()) return;
    if (presets.isEmpty()) return;
    if (!controller_->isCurrentPresetModified()) {
        exportTo(presets);
        return;
    }
    WarningDialog* question = DialogHelper::showWarningDialog(
        rvTr(QStringLiteral("Previous preset has been changed, do you want to save the preset?")),
        [guard = QPointer(this), presets] {
            if (!guard || !guard->alive()) return;
            auto& m = guard->model();
            if (m.currentPreset) m.savePreset(m.currentIndex, m.currentPreset->info.name);
            guard->exportTo(presets);
        },
        rvTr(QStringLiteral("Save")),
        WarningDialogOptions().withContext(window()).withCancel([] {}));
    // The question is about the preset shown when it was asked; after a switch it would save
    // the next preset over its slot. Nothing is exported then either.
    closeWhenThePresetChanges(question);
}

void PresetListOperations::exportTo(const QList<int>& presets) {
    QPointer<LoadingDialog> spinner = DialogHelper::showLoading(window());
    RvFileRequest request{RvFileRequest::Kind::Folder, rvTr(QStringLiteral("Export Preset")), {}};
    // The controller goes with the pedal, and the chooser closes with it.
    fileChooser().chooseWithin(
        controller_, request, [guard = QPointer(this), spinner, presets](const QStringList& paths) {
            if (!guard || !guard->alive()) return;
            if (paths.isEmpty()) {
                if (spinner) spinner->closeRoute();
                return;
            }
            DialogHelper::dismiss(guard->window());
            auto job = RvModelUploadCenter::sharedInstance().addUploadTask(toVector(presets));
            guard->exportJob_ = job;
            job->savePath = paths.first();
            job->startGetPresets();
            guard->progressAlert_ = RvAlertWidget::getProgressAlert(
                guard->column_, rvTr(QStringLiteral("Export Preset")),
                rvTr(QStringLiteral("Exporting presets, please wait...")), guard->progressValue);
        });
}

// ---------------------------------------------------------------------------------------------
// Import

void PresetListOperations::importPreset(std::optional<int> row) {
    importPresetPaths([guard = QPointer(this), row](const QStringList& paths) {
        if (!guard || !guard->alive() || paths.isEmpty()) return;
        if (paths.size() > preset_import_files::kMaxFiles) {
            DialogHelper::textPromptDialog(
                {}, rvTr(QStringLiteral("The number of files imported into preset cannot exceed 240")),
                rvTr(QStringLiteral("Warning")));
            return;
        }
        guard->classifyAndChoose(paths, row);
    });
}

void PresetListOperations::importPresetPaths(std::function<void(const QStringList&)> done) {
    QPointer<LoadingDialog> spinner = DialogHelper::showLoading(window());
    RvFileRequest request{RvFileRequest::Kind::OpenFiles, rvTr(QStringLiteral("Import Preset")),
                          {QStringLiteral("prst")}};
    // As for the export: the chooser closes when the pedal goes.
    fileChooser().chooseWithin(
        controller_, request,
        [guard = QPointer(this), spinner, done = std::move(done)](const QStringList& chosen) {
            if (!guard || !guard->alive()) return;
            DialogHelper::dismiss(guard->window());
            if (chosen.isEmpty()) {
                done({});
                return;
            }
            QString refused;
            const auto accepted = preset_import_files::acceptChosenFiles(chosen, &refused);
            if (!accepted) {
                qDebug().noquote() << "import: wrong preset file" << refused;
                DialogHelper::textPromptDialog({}, wrongFileText(),
                                               rvTr(QStringLiteral("Warning")));
                done({});
                return;
            }
            done(*accepted);
        });
}

void PresetListOperations::classifyAndChoose(const QStringList& paths, std::optional<int> row) {
    const auto classified = preset_import_files::classify(paths);
    if (!classified.failed.isEmpty()) {
        // A file that cannot be read again stops the whole import, rather than importing the
        // files before it and dropping the rest unsaid.
        qDebug().noquote() << "import: could not read" << classified.failed;
        DialogHelper::textPromptDialog({}, wrongFileText(), rvTr(QStringLiteral("Warning")));
        return;
    }
    const QString title = rvTr(QStringLiteral("Import Preset"));
    if (classified.good.isEmpty() && classified.userIr.isEmpty()) {
        DialogHelper::showWarningDialog(
            wrongFileText(), {}, title,
            WarningDialogOptions().withContext(window()).withConfirmTitle(rvTr(QStringLiteral("OK"))));
        return;
    }
    if (classified.userIr.isEmpty()) {
        importFilePaths(classified.good, row);
        return;
    }
    const QString message =
        rvTr(QStringLiteral("The presets you selected contain 3rd party IR files, which won't be "
                            "imported with the presets.")) +
        rvTr(QStringLiteral("You need to import the IR files manually after importing presets, "
                            "or the unit may be muted."));
    DialogHelper::showWarningDialog(
        message,
        [guard = QPointer(this), classified, row] {
            if (guard && guard->alive())
                guard->importFilePaths(preset_import_files::sortedTogether(classified), row);
        },
        title,
        WarningDialogOptions().withContext(window()).withCancel(
            [guard = QPointer(this), good = classified.good, row] {
                if (!guard || !guard->alive()) return;
                if (good.isEmpty())
                    ExToast::showWarningToast(wrongFileText());
                else
                    guard->importFilePaths(good, row);
            }));
}

void PresetListOperations::importFilePaths(const QStringList& paths, std::optional<int> row) {
    importDialog_ = RvAlertWidget::getImprtAlert(
        selectionWithRow(row), column_, paths, [guard = QPointer(this), paths](const QList<int>& chosen) {
            if (!guard || !guard->alive()) return;
            QList<int> targets = chosen;
            std::sort(targets.begin(), targets.end());
            guard->progressAlert_ = RvAlertWidget::getProgressAlert(
                guard->column_, rvTr(QStringLiteral("Import Preset Tip")),
                rvTr(QStringLiteral("Importing presetes, please wait...")), guard->progressValue);
            QTimer::singleShot(kImportStartMs, guard, [guard, targets, paths] {
                if (guard && guard->alive()) guard->startImport(targets, paths);
            });
        });
}

void PresetListOperations::startImport(const QList<int>& targets, const QStringList& paths) {
    if (!alive()) return;
    auto job = RvModelUploadCenter::sharedInstance().addOperateTask(toVector(targets),
                                                                   RvModelOperate::kImportAddress);
    importJob_ = job;
    job->filePaths = paths;  // the n-th file goes to the n-th target
    job->startOperate();
}

// ---------------------------------------------------------------------------------------------
// Job progress and ends

void PresetListOperations::updateProgress(std::size_t done, std::size_t total) {
    progressValue.set(total ? 100.0 * double(done) / double(total) : 0.0);
}

void PresetListOperations::endProgress() {
    progressValue.set(0.0);
    if (progressAlert_) progressAlert_->closeRoute();
    progressAlert_ = nullptr;
}

void PresetListOperations::onOperateJob(const std::shared_ptr<RvModelOperate>& job) {
    if (!job || (job != deleteJob_ && job != importJob_) || !alive()) return;
    if (job->running()) {
        updateProgress(job->doneMap.size(), job->presetNumbers.size());
        return;
    }
    endProgress();
    const int status = job->jobStatus;
    // A step that timed out may have been carried out or not, and a delete took the styles
    // off all its rows at its start: the list is read again, so that no row keeps what the
    // editor wrote into it and a rename from it writes back nothing the pedal does not hold.
    if (status == RvJobStatus::timedOut) model().startLoadPresetList();
    // The pedal's current preset is another one once its slot was cleared or written: the
    // chain, the editor and the bar show it once it has been read again. A finished import
    // reads it again in any case.
    if (job->reached(model().currentIndex) || (job == importJob_ && status == RvJobStatus::done))
        model().requestCurretPerset();
    if (job == deleteJob_) {
        if (status == RvJobStatus::done)
            ExToast::showDeleteToast(rvTr(QStringLiteral("Delete Preset Finished!")));
        else
            ExToast::showWarningToast(timeoutText());
        // The cleared slots were renamed in place by the job.
        controller_->refreshListModels();
        emit rebuildRequested();
        return;
    }
    if (status == RvJobStatus::done) {
        if (importDialog_) importDialog_->closeRoute();
        importDialog_ = nullptr;
    } else if (status == RvJobStatus::refused) {
        // The import dialog stays open, so that the user can choose again or close it.
        ExToast::showWarningToast(wrongFileText());
    } else {
        ExToast::showWarningToast(timeoutText());
    }
    controller_->refreshListModels();
    emit rebuildRequested();
}

void PresetListOperations::onExportJob(const std::shared_ptr<RvModelExport>& job) {
    if (!job || job != exportJob_ || !alive()) return;
    if (job->running()) {
        updateProgress(job->doneMap.size(), job->presetNumbers.size());
        return;
    }
    endProgress();
    if (job->jobStatus == RvJobStatus::done) {
        // A failed write was told by the job itself; success only for files that exist.
        if (!job->nothingWritten && job->failedFiles.isEmpty())
            ExToast::showToast(rvTr(QStringLiteral("Export Finished.")));
    } else {
        ExToast::showWarningToast(timeoutText());
    }
}
