#pragma once

#include "common/task/batch/rv_batch_kinds.h"
#include "platform/observable.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PresetListSourceController;
class RvModelExport;
class RvModelOperate;
class RvAlert;
class RvModelPresetControl;

// The preset column's operations on the pedal's presets: rename, copy, paste, move, delete,
// export and import, from the rows' menus and from the manage-mode toolbar. Deletes, exports
// and imports run as the batch jobs, under a progress alert that closes when the job ends.
//
// Every index here is a model index (the preset's number 0..239), except the two filtered
// indices a reorder reports. Lives as long as the column; jobs and dialogs that outlast it, or
// its controller, find nothing to call back into.
class PresetListOperations : public QObject {
    Q_OBJECT
public:
    // `column` is the widget the dialogs are shown over.
    PresetListOperations(PresetListSourceController& controller, QWidget* column);
    ~PresetListOperations() override;

    // Percentage 0..100 shown by the progress alerts; back to 0 at every end.
    Observable<double> progressValue{0.0};

    // --- the row menu ---
    // Import and Delete take the selection with the row's preset added, Export the selection or,
    // when nothing is selected, the row's preset; the selection itself stays as it was. Copy and
    // Paste take the row's preset alone.
    void onOperate(PsOperate operation, int modelIndex);

    // --- the manage-mode toolbar ---
    enum class ToolbarButton { Import, Export, Rename, Copy, Paste, Delete };
    // Whether a toolbar button does something with `selectedCount` presets ticked.
    static bool toolbarButtonOpen(ToolbarButton button, int selectedCount, bool somethingCopied);
    bool toolbarButtonOpen(ToolbarButton button) const;
    // Runs a toolbar button; a closed one does nothing.
    void runToolbarButton(ToolbarButton button);
    void toolbarRename();

    // --- operations ---
    void copyPreset(int modelIndex);
    void pastePerset(int target);
    // A finished drag of the list: the row at `oldFiltered` was dropped into the gap before
    // the row at `newGap` (both filtered indices, counted before the row was taken out).
    void reorder(int oldFiltered, int newGap);
    void setMovePreset(int newFiltered, int oldFiltered);
    // Clears the selected presets, and `index` with them when given (the row of a menu).
    void deletePreset(std::optional<int> index = std::nullopt);
    void startExport(const QList<int>& presets);
    // The import dialog starts with the selected presets ticked, and `row` when given.
    void importPreset(std::optional<int> row = std::nullopt);
    // Asks for the files and answers with the accepted paths (empty when none).
    void importPresetPaths(std::function<void(const QStringList&)> done);
    void importFilePaths(const QStringList& paths, std::optional<int> row = std::nullopt);
    void startImport(const QList<int>& targets, const QStringList& paths);

    // The running jobs (the last one of each kind), for the column and tests.
    const std::shared_ptr<RvModelOperate>& importJob() const { return importJob_; }
    const std::shared_ptr<RvModelOperate>& deleteJob() const { return deleteJob_; }
    const std::shared_ptr<RvModelExport>& exportJob() const { return exportJob_; }

signals:
    // The list area should be shown anew (entries changed in place, or the selection).
    void rebuildRequested();

private:
    RvModelPresetControl& model() const;
    bool alive() const { return !controller_.isNull(); }
    QWidget* window() const;
    QList<int> selectedIndexes() const;
    void setSelectedIndexes(const QList<int>& indexes);
    // The selection with `row` added at its end unless it is there; the selection is unchanged.
    QList<int> selectionWithRow(std::optional<int> row) const;
    void classifyAndChoose(const QStringList& paths, std::optional<int> row);
    void exportTo(const QList<int>& presets);
    void onOperateJob(const std::shared_ptr<RvModelOperate>& job);
    void onExportJob(const std::shared_ptr<RvModelExport>& job);
    void endProgress();
    void updateProgress(std::size_t done, std::size_t total);

    // The registry drops the controller when the last pedal goes away, possibly before the
    // column is gone: every step checks that it is still there.
    QPointer<PresetListSourceController> controller_;
    QPointer<QWidget> column_;
    std::shared_ptr<RvModelOperate> importJob_;
    std::shared_ptr<RvModelOperate> deleteJob_;
    std::shared_ptr<RvModelExport> exportJob_;
    QPointer<RvAlert> progressAlert_;
    QPointer<RvAlert> importDialog_;
};
