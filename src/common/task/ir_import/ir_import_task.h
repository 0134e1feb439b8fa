#pragma once

#include "common/task/ir_import/ir_import_ui.h"
#include "common/usb_tools/rv_map_data_ele.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QTimer;
class RvTask;

// Inputs and states of an IR import's task.
inline constexpr int IR_INPUT_NEXT = 1;             // the current file is done
inline constexpr int IR_INPUT_FINISH = 2;           // all files sent, or abort
inline constexpr int IR_INPUT_LIST_RECEIVED = 253;  // the user IR list has arrived
inline constexpr int IR_STATE_IDLE = 0;
inline constexpr int IR_STATE_SENDING = 1;
inline constexpr int IR_STATE_LISTING = 2;

// The task's data: the import's lists, the number of files and the file being sent.
struct IRTaskInput {
    QList<int> destList;
    QStringList nameList;
    QList<QByteArray> dataList;
    int total = 0;
    int index = 0;
};

// The waits of an import; tests shorten them.
struct IrImportTimings {
    int startDelayMs = 400;       // before the task is queued
    int resendIntervalMs = 5000;  // between sends of a message that gets no answer
};

// Local date and time as the "[IR]" lines show it.
QString irLogTime();

// One import of WAV files into user IR slots: file k goes to slot destList[k]. Each file is
// one message; the next one is sent when the pedal acknowledges it, an unanswered message is
// sent again three times, 5 s apart, and 5 s after the last resend the import times out. After
// the last file the user IR list is requested (and waited for like a file), then
// "Import Success" is shown, unless every file was skipped. The import ends early when the pedal
// goes away.
class IR_ImportTask : public std::enable_shared_from_this<IR_ImportTask> {
public:
    // Makes the import and, after the start delay, queues it on the task machine. The IR
    // manager calls it once it has opened the progress alert; the import keeps itself alive
    // until it ends.
    static std::shared_ptr<IR_ImportTask> MODELMNAGE_StartIrImport(QList<int> destList,
                                                                   QStringList pathList,
                                                                   QList<QByteArray> dataList,
                                                                   QStringList nameList,
                                                                   IrImportUi ui = {});

    static void setTimings(IrImportTimings timings);
    static IrImportTimings timings();
    // Ends every import at once (the pedal went away): no further send; the alerts close and
    // the time-out notice tells the user.
    static void endAllImports();

    IR_ImportTask(QList<int> destList, QStringList pathList, QList<QByteArray> dataList,
                  QStringList nameList, IrImportUi ui);
    ~IR_ImportTask();
    IR_ImportTask(const IR_ImportTask&) = delete;
    IR_ImportTask& operator=(const IR_ImportTask&) = delete;

    void importIR();
    void StartImportIRTask();

    bool ended() const { return ended_; }
    const IRTaskInput& input() const { return *myIRTaskInput; }

private:
    enum class SendResult { sent, fileError, noDevice };

    void FSM_ImportIrActionNowIndex();
    void FSM_ImportIrActionNext();
    void FSM_ImportIrReqIrnameList();
    void finishSuccess();
    void FSM_ACTImportIR();
    // `bytes` by value: a conversion replaces the entry of the list it came from.
    SendResult beginImportIR(int slot, const QString& fileName, QByteArray bytes);
    QByteArray getWavData(const QByteArray& bytes);
    void getNormWavData();

    void setProgress(int done);
    void logFile(const QString& pattern) const;
    void askFileError(const QString& fileName);
    void abortWithListRequest();
    void requestList();
    void timeOut();
    void endWithoutDevice();
    void endTask();
    void forget();
    void startWaitTimer(bool resendMessage);
    void clearResendTimer();
    void onResendTick();
    bool isHead() const;

    QStringList pathList;
    std::shared_ptr<IRTaskInput> myIRTaskInput;
    IrImportUi ui_;
    std::weak_ptr<RvTask> task_;
    QPointer<QTimer> resendTimer;
    int resendCount_ = 0;
    int skipped_ = 0;  // files passed over by "Continue" after their file error
    bool resendMessage_ = false;
    RvParamMap message_;
    bool ended_ = false;
};
