#include "common/task/ir_import/ir_import_task.h"

#include "common/files/rv_user_file.h"
#include "common/l10n/rv_translator.h"
#include "common/task/ir_import/ir_converted_copy.h"
#include "common/task/ir_import/ir_event_bus_recv.h"
#include "common/task/ir_import/ir_message.h"
#include "common/task/ir_import/wav_ir_data.h"
#include "common/task/rv_task_manager.h"
#include "common/usb_tools/device_manager.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/rv_model_preset_control.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

IrImportTimings& currentTimings() {
    static IrImportTimings t;
    return t;
}

// Imports that have not ended, for the end of all of them when the pedal goes away.
std::vector<std::weak_ptr<IR_ImportTask>>& liveImports() {
    static std::vector<std::weak_ptr<IR_ImportTask>> imports;
    return imports;
}

// Resends of an unanswered message before the import times out on the next tick.
constexpr int kResends = 3;

void log(const QString& line) {
    qDebug().noquote() << line;
}

}  // namespace

QString irLogTime() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void IR_ImportTask::setTimings(IrImportTimings timings) {
    currentTimings() = timings;
}

IrImportTimings IR_ImportTask::timings() {
    return currentTimings();
}

std::shared_ptr<IR_ImportTask> IR_ImportTask::MODELMNAGE_StartIrImport(QList<int> destList,
                                                                       QStringList pathList,
                                                                       QList<QByteArray> dataList,
                                                                       QStringList nameList,
                                                                       IrImportUi ui) {
    auto import =
        std::make_shared<IR_ImportTask>(std::move(destList), std::move(pathList),
                                        std::move(dataList), std::move(nameList), std::move(ui));
    liveImports().push_back(import);
    QTimer::singleShot(currentTimings().startDelayMs, [import] {
        if (!import->ended_) import->importIR();
    });
    return import;
}

void IR_ImportTask::endAllImports() {
    auto imports = std::exchange(liveImports(), {});
    for (const auto& weak : imports)
        if (auto import = weak.lock()) import->endWithoutDevice();
}

IR_ImportTask::IR_ImportTask(QList<int> destList, QStringList paths, QList<QByteArray> dataList,
                             QStringList nameList, IrImportUi ui)
    : pathList(std::move(paths)),
      myIRTaskInput(std::make_shared<IRTaskInput>()),
      ui_(std::move(ui)) {
    myIRTaskInput->destList = std::move(destList);
    myIRTaskInput->nameList = std::move(nameList);
    myIRTaskInput->dataList = std::move(dataList);
}

IR_ImportTask::~IR_ImportTask() {
    clearResendTimer();
}

void IR_ImportTask::importIR() {
    myIRTaskInput->index = 0;
    // The lists must agree; a file without a slot, name or bytes is not sent.
    myIRTaskInput->total = static_cast<int>(
        std::min({pathList.size(), myIRTaskInput->destList.size(), myIRTaskInput->nameList.size(),
                  myIRTaskInput->dataList.size()}));
    StartImportIRTask();
}

void IR_ImportTask::StartImportIRTask() {
    IREventBusRecv::instance();
    auto task = std::make_shared<RvTask>(std::any(myIRTaskInput));
    // The task owns the import through its actions, so the import lives as long as its task.
    auto self = shared_from_this();
    task->AddRunCallBack(
        IR_STATE_IDLE, IR_INPUT_START,
        [self](const std::any&) { self->FSM_ImportIrActionNowIndex(); }, IR_STATE_SENDING);
    task->AddRunCallBack(
        IR_STATE_SENDING, IR_INPUT_NEXT,
        [self](const std::any&) { self->FSM_ImportIrActionNext(); }, IR_STATE_SENDING);
    task->AddRunCallBack(
        IR_STATE_SENDING, IR_INPUT_FINISH,
        [self](const std::any&) { self->FSM_ImportIrReqIrnameList(); }, IR_STATE_LISTING);
    task->AddRunCallBack(
        IR_STATE_LISTING, IR_INPUT_LIST_RECEIVED,
        [self](const std::any&) { self->finishSuccess(); }, TASK_STATE_DONE);
    task_ = task;
    auto& manager = RvTaskMangager::instance();
    if (!manager.AddNewTask(std::move(task))) manager.InputEvent(IR_INPUT_START);
}

bool IR_ImportTask::isHead() const {
    const auto& queue = RvTaskMangager::instance().taskQueue();
    const auto task = task_.lock();
    return !ended_ && task && !queue.empty() && queue.front() == task;
}

void IR_ImportTask::setProgress(int done) {
    auto& center = RvModelManagerCenter::sharedInstance();
    const int total = myIRTaskInput->total;
    center.setIrImportProgress(total > 0 ? done * 100.0 / total : 100.0);
    center.setIrImportProgressText(QStringLiteral("%1/%2").arg(done).arg(total));
}

// The "[IR]" line of the file about to be sent: `pattern` takes index, total, name and slot.
void IR_ImportTask::logFile(const QString& pattern) const {
    const auto& in = *myIRTaskInput;
    log("[IR]" + irLogTime() +
        pattern.arg(in.index).arg(in.total).arg(in.nameList[in.index]).arg(in.destList[in.index]));
}

// ---------------------------------------------------------------------------------------------
// Actions of the transition table

void IR_ImportTask::FSM_ImportIrActionNowIndex() {
    const auto& in = *myIRTaskInput;
    setProgress(in.index);
    if (in.total == 0) {
        RvTaskMangager::instance().InputEvent(IR_INPUT_FINISH);
        return;
    }
    logFile(QStringLiteral(" import now:%1, total:%2, irname:%3, dest-location:%4"));
    FSM_ACTImportIR();
}

void IR_ImportTask::FSM_ImportIrActionNext() {
    clearResendTimer();
    auto& in = *myIRTaskInput;
    log("[IR]" + irLogTime() + QStringLiteral(" import next, now index:%1").arg(in.index));
    in.index += 1;
    if (in.index >= in.total) {
        log("[IR]import ir finished. next.....");
        RvTaskMangager::instance().InputEvent(IR_INPUT_FINISH);
        return;
    }
    logFile(QStringLiteral(" import next:%1, total:%2, irname:%3, dest-location:%4"));
    FSM_ACTImportIR();
    setProgress(in.index);
}

void IR_ImportTask::FSM_ImportIrReqIrnameList() {
    clearResendTimer();
    requestList();
    if (ended_) return;
    // The list reply is waited for like an acknowledgement, so a lost reply cannot leave the
    // progress alert open for good.
    startWaitTimer(false);
}

void IR_ImportTask::finishSuccess() {
    clearResendTimer();
    forget();
    if (ui_.closeAlerts) ui_.closeAlerts();
    auto& center = RvModelManagerCenter::sharedInstance();
    center.setIrImportProgress(0);
    center.setIrImportProgressText(QString());
    // Every file skipped after its file error: nothing reached the pedal, so no success is
    // claimed. The user was told about each file.
    if (skipped_ >= myIRTaskInput->total) {
        log("[IR]Import IR finished, no file imported.");
        return;
    }
    log("[IR]Import IR and request IR list all success.");
    if (ui_.showSuccess) ui_.showSuccess(rvTr("Import Success"));
}

// Sets the progress to all files and asks for the user IR list, without waiting for it.
void IR_ImportTask::requestList() {
    setProgress(myIRTaskInput->total);
    log("[IR]request ir name list.");
    if (!RvDeviceManager::instance().getCurrentDevice()) {
        endWithoutDevice();
        return;
    }
    RvModelPresetControl::sharedInstance().requestUserIrList();
}

void IR_ImportTask::FSM_ACTImportIR() {
    // Sent from the event loop, once the machine's step that asked for it has finished.
    std::weak_ptr<IR_ImportTask> weak = weak_from_this();
    const int index = myIRTaskInput->index;
    QTimer::singleShot(0, [weak, index] {
        auto self = weak.lock();
        if (!self || !self->isHead() || self->myIRTaskInput->index != index) return;
        const auto& in = *self->myIRTaskInput;
        switch (self->beginImportIR(in.destList[index], in.nameList[index], in.dataList[index])) {
            case SendResult::sent:
                break;
            case SendResult::noDevice:
                self->endWithoutDevice();
                break;
            case SendResult::fileError:
                self->askFileError(in.nameList[index]);
                break;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// One file

IR_ImportTask::SendResult IR_ImportTask::beginImportIR(int slot, const QString& fileName,
                                                       QByteArray bytes) {
    const QByteArray samples = getWavData(bytes);
    if (samples.isEmpty()) return SendResult::fileError;
    const QString irName = irNameForFile(fileName);
    log("nameArr: " + irName);
    log(QStringLiteral("ImportIR: nameArr --- %1 -- addrLength: %2")
            .arg(irName)
            .arg(irName.size()));
    log(QStringLiteral("ImportIR: irname ---- %1 -- addrLength: %2")
            .arg(fileName)
            .arg(fileName.size()));
    RvDevice* device = RvDeviceManager::instance().getCurrentDevice();
    if (!device) return SendResult::noDevice;
    message_ = irMessageParams(slot, irName, samples);
    device->sendMessage(kIrDataAddress, message_);
    log("[IR]" + irLogTime() + " Send IR data finished.");
    startWaitTimer(true);
    return SendResult::sent;
}

QByteArray IR_ImportTask::getWavData(const QByteArray& bytes) {
    const auto header = getFileWavHdr(bytes);
    if (!header) return {};
    if (!needsConversion(*header)) return wavSampleList(bytes);
    getNormWavData();
    // The converted copy is taken as it is: it is not checked for 24 bits and 44100 Hz again.
    return wavSampleList(myIRTaskInput->dataList[myIRTaskInput->index]);
}

void IR_ImportTask::getNormWavData() {
    const int index = myIRTaskInput->index;
    const QString source = pathList.value(index);
    const QString converted = DeviceManager::instance().getNormalWav(source);
    QByteArray bytes;
    if (!converted.isEmpty()) {
        // The library's copy, or the user's file itself should a library give that back.
        if (auto read = readUserFile(converted, kMaxIrFileBytes))
            bytes = std::move(*read);
        else
            log("readByteError: " + converted + " is not a regular file, unreadable or too large");
        if (isTemporaryCopy(converted, source)) QFile::remove(converted);
    }
    myIRTaskInput->dataList[index] = bytes.isEmpty() ? QByteArray() : alignFormatChunk(bytes);
}

// ---------------------------------------------------------------------------------------------
// Failures

void IR_ImportTask::askFileError(const QString& fileName) {
    log("[IR]read wav file[" + fileName + "] failed, empty.");
    auto self = shared_from_this();
    auto onContinue = [self] {
        // As if the pedal had acknowledged the file: the slot stays as it was.
        if (!self->isHead()) return;
        ++self->skipped_;
        RvTaskMangager::instance().InputEvent(IR_INPUT_NEXT);
    };
    auto onCancel = [self] {
        if (self->ended_) return;
        if (self->ui_.closeAlerts) self->ui_.closeAlerts();
        self->abortWithListRequest();
    };
    if (!ui_.askFileError) {
        onCancel();
        return;
    }
    ui_.askFileError(rvTr("Import IR"), fileName + rvTr(" file error, will it continue?"),
                     std::move(onContinue), std::move(onCancel));
}

// Ends the import and reloads the user IR names, so that the IR manager shows what the pedal
// holds after the files that did reach it; no toast follows.
void IR_ImportTask::abortWithListRequest() {
    auto self = shared_from_this();
    clearResendTimer();
    requestList();
    endTask();
}

void IR_ImportTask::timeOut() {
    auto self = shared_from_this();
    // The import ends before the notice is shown: an acknowledgement that comes late finds no
    // import to advance, and nothing is left to time out again.
    endTask();
    if (ui_.closeAlerts) ui_.closeAlerts();
    auto onOk = [self] { self->requestList(); };
    if (!ui_.showTimeout) {
        onOk();
        return;
    }
    ui_.showTimeout(rvTr("Import IR"), rvTr("Data transfer timeout. Please try again."), rvTr("OK"),
                    std::move(onOk));
}

// The pedal went away: the import ends, its alerts (and any question) close, and the user is
// told that the transfer did not complete. The notice comes on the next turn of the loop, after
// the connection page has closed the window's dialogs for the same loss.
void IR_ImportTask::endWithoutDevice() {
    if (ended_) return;
    auto self = shared_from_this();
    endTask();
    if (ui_.closeAlerts) ui_.closeAlerts();
    if (!ui_.showTimeout) return;
    QTimer::singleShot(0, [ui = ui_] {
        ui.showTimeout(rvTr("Import IR"), rvTr("Data transfer timeout. Please try again."),
                       rvTr("OK"), [] {});
    });
}

void IR_ImportTask::forget() {
    ended_ = true;
    std::erase_if(liveImports(), [this](const auto& w) {
        auto p = w.lock();
        return !p || p.get() == this;
    });
}

void IR_ImportTask::endTask() {
    if (ended_) return;
    auto self = shared_from_this();
    clearResendTimer();
    forget();
    const auto task = task_.lock();
    const auto& queue = RvTaskMangager::instance().taskQueue();
    if (task && std::find(queue.begin(), queue.end(), task) != queue.end())
        RvTaskMangager::instance().cancelalltask();
}

// ---------------------------------------------------------------------------------------------
// Resends

void IR_ImportTask::startWaitTimer(bool resendMessage) {
    clearResendTimer();
    resendCount_ = 0;
    resendMessage_ = resendMessage;
    auto* timer = new QTimer();
    timer->setInterval(currentTimings().resendIntervalMs);
    std::weak_ptr<IR_ImportTask> weak = weak_from_this();
    QObject::connect(timer, &QTimer::timeout, timer, [weak] {
        if (auto self = weak.lock()) self->onResendTick();
    });
    resendTimer = timer;
    timer->start();
}

void IR_ImportTask::clearResendTimer() {
    if (!resendTimer) return;
    resendTimer->stop();
    // Deleted later: this may run inside the timer's own tick.
    resendTimer->deleteLater();
    resendTimer = nullptr;
}

void IR_ImportTask::onResendTick() {
    auto self = shared_from_this();
    if (!isHead()) {
        // Someone else emptied the queue; this import is over.
        endTask();
        return;
    }
    if (resendCount_ >= kResends) {
        timeOut();
        return;
    }
    ++resendCount_;
    if (!resendMessage_) return;
    RvDevice* device = RvDeviceManager::instance().getCurrentDevice();
    if (!device) {
        endWithoutDevice();
        return;
    }
    device->sendMessage(kIrDataAddress, message_);
    log("[IR]" + irLogTime() + " Send IR data finished.");
}
