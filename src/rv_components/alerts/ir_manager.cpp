// The IR manager: choose WAV files, check them, tick a user IR slot for each and import them.
#include "rv_components/alerts/ir_manager.h"

#include <QDebug>
#include <QFileInfo>

#include <memory>

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/files/rv_file_chooser.h"
#include "common/files/rv_user_file.h"
#include "common/l10n/rv_translator.h"
#include "common/task/ir_import/ir_import_task.h"
#include "common/task/ir_import/wav_ir_data.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "rv_components/alerts/name_rules.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "rv_components/alerts/slot_choice_alert.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/loading_dialog.h"
#include "widgets/common/toast.h"
#include "widgets/common/warning_dialog.h"

namespace {

constexpr int kMaxFiles = 20;

const char* const kWrongType = "Wrong file type";
const char* const kTooMany = "The number of files imported into IR cannot exceed 20";
const char* const kBadName =
    "The audio file name you selected contains unsupported characters. please try again.";

std::optional<QByteArray> readWhole(const QString& path) {
    auto bytes = readUserFile(path, kMaxIrFileBytes);
    if (!bytes)
        qDebug().noquote() << "IR file not read:" << path
                           << "(not a regular file, unreadable or too large)";
    return bytes;
}

void warn(const QString& englishText) {
    DialogHelper::showWarningDialog(rvTr(englishText), {}, QString(),
                                    WarningDialogOptions().withConfirmTitle(rvTr("OK")));
}

// The catalogue's import progress as observables, for the progress alert; lives as long as
// the IR manager.
class ImportProgress : public QObject {
public:
    explicit ImportProgress(QObject* owner) : QObject(owner) {
        auto& center = RvModelManagerCenter::sharedInstance();
        percent.set(center.irImportProgress());
        text.set(center.irImportProgressText());
        connect(&center, &RvModelManagerCenter::irImportProgressChanged, this,
                [this](double p) { percent.set(p); });
        connect(&center, &RvModelManagerCenter::irImportProgressTextChanged, this,
                [this](const QString& t) { text.set(t); });
    }
    Observable<double> percent;
    Observable<QString> text;
};

void startImport(SlotChoiceAlert& manager, const IrChosenFiles& files) {
    // Without a pedal the import would end at once and leave its progress alert, which only
    // the import closes, on the window for good.
    if (!RvDeviceManager::instance().getCurrentDevice()) {
        qDebug() << "IR import not started: no device";
        manager.closeRoute();
        return;
    }
    auto& center = RvModelManagerCenter::sharedInstance();
    center.setIrImportProgress(0);
    center.setIrImportProgressText(QStringLiteral("0/%1").arg(files.paths.size()));
    auto* progress = new ImportProgress(&manager);
    // Opened before the import starts, so that a second press lands on the progress alert.
    RvAlert* alert = RvAlertWidget::getProgressAlert(&manager, rvTr("Import IR"), progress->text,
                                                     progress->percent);
    IR_ImportTask::MODELMNAGE_StartIrImport(manager.selection().getSelectLocation(), files.paths,
                                            files.contents, files.names,
                                            irImportUi(alert, &manager));
}

void showManager(QWidget* window, const IrChosenFiles& files) {
    const QList<RvUserIR>& irs = RvModelManagerCenter::sharedInstance().userIRs();
    QStringList titles;
    for (const RvUserIR& ir : irs) titles << ir.name;
    SlotChoiceAlert::Look look;
    look.title = rvTr("Import IR");
    look.countText = rvTr("Select Location");
    look.refusedText =
        rvTr("The selected locations are already more than the IR files your selected.");
    look.cardWidth = 450;
    look.box = QSize(400, 400);
    look.rowWidth = 300;
    look.rowGap = 1;
    look.scrollBarWidth = 4;
    auto* manager = new SlotChoiceAlert(
        window, {RvAlert::Entrance::growIn, true}, look,
        SlotSelection(QList<bool>(irs.size(), false), int(files.paths.size()), true), titles,
        [files](SlotChoiceAlert& self) { startImport(self, files); });
    manager->setObjectName(QStringLiteral("irManager"));
    manager->open();
}

}  // namespace

IrFileCheck checkIrFiles(const QStringList& paths) {
    IrChosenFiles files;
    for (const QString& path : paths) files.names << QFileInfo(path).fileName();
    if (!name_rules::checkFileLegality(files.names, QStringLiteral("wav"))) return {{}, kWrongType};
    if (files.names.size() > kMaxFiles) return {{}, kTooMany};
    if (files.names.isEmpty()) return {};
    for (const QString& name : files.names)
        if (!name_rules::isValidString(name)) return {{}, kBadName};
    for (const QString& path : paths) {
        // What the content holds is the import's to judge: it asks about a file it cannot
        // read, so that the user can go on with the others.
        const auto bytes = readWhole(path);
        if (!bytes) return {{}, kBadName};
        files.contents << *bytes;
    }
    files.paths = paths;
    return {files, {}};
}

IrImportUi irImportUi(QPointer<RvAlert> progressAlert, QPointer<RvAlert> manager) {
    IrImportUi ui;
    // The file-error question on screen, if any: an import that ends while it is asked (the
    // pedal went away) closes it with the other alerts, unanswered.
    auto question = std::make_shared<QPointer<WarningDialog>>();
    ui.closeAlerts = [progressAlert, manager, question] {
        if (*question) (*question)->closeRoute();
        if (progressAlert) progressAlert->closeRoute();
        if (manager) manager->closeRoute();
    };
    ui.askFileError = [question](const QString& title, const QString& message,
                                 std::function<void()> onContinue, std::function<void()> onCancel) {
        WarningDialogOptions options;
        options.withCancel(onCancel).withClose(onCancel);
        *question = DialogHelper::showWarningDialog(message, onContinue, title, options);
        if (!*question && onCancel) onCancel();
    };
    ui.showTimeout = [](const QString& title, const QString& message, const QString& okText,
                        std::function<void()> onOk) {
        WarningDialogOptions options;
        options.withConfirmTitle(okText).withClose(onOk);
        if (!DialogHelper::showWarningDialog(message, onOk, title, options) && onOk) onOk();
    };
    ui.showSuccess = [](const QString& text) { ExToast::showToast(text); };
    return ui;
}

void RvAlertWidget::getIrManageView() {
    QPointer<QWidget> window = RvAlert::windowFor(nullptr);
    if (!window) return;
    QPointer<LoadingDialog> spinner = DialogHelper::showLoading(window);
    RvFileRequest request;
    request.kind = RvFileRequest::Kind::OpenFiles;
    request.title = rvTr("Import IR");
    // Both cases, for file dialogs that match patterns case by case.
    request.extensions = {QStringLiteral("wav"), QStringLiteral("WAV")};
    // Lives while the chooser is open, and ends when the pedal goes: the chooser closes with
    // it, and files chosen after that open nothing, since no import could run.
    QPointer<QObject> choosing = new QObject(window);
    GlobalEventBus::instance().subscribe<RvDeviceStateChangeEvent>(
        choosing, [choosing](const RvDeviceStateChangeEvent& e) {
            if (e.status == ConnectionStatus::notConnected) delete choosing.data();
        });
    fileChooser().chooseWithin(
        choosing, request, [spinner, window, choosing](const QStringList& paths) {
            // Only the spinner closes: whatever else is open stays.
            if (spinner) spinner->closeRoute();
            if (!choosing) {
                if (!paths.isEmpty()) qDebug() << "IR files chosen after the pedal went: ignored";
                return;
            }
            delete choosing.data();
            if (!window || paths.isEmpty()) return;
            qDebug().noquote() << "Chose file:" << paths.join(QStringLiteral(", "));
            const IrFileCheck check = checkIrFiles(paths);
            if (!check.refusal.isEmpty()) {
                warn(check.refusal);
                return;
            }
            if (check.files) showManager(window, *check.files);
        });
}
