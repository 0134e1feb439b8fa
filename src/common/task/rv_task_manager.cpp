#include "common/task/rv_task_manager.h"

#include <QDebug>

RvTaskMangager& RvTaskMangager::instance() {
    static RvTaskMangager manager;
    return manager;
}

RvTaskMangager::RvTaskMangager() {
    qDebug().noquote() << "[FSM] RvTaskManager init.";
}

bool RvTaskMangager::AddNewTask(std::shared_ptr<RvTask> task) {
    bool replaced = false;
    if (taskQueue_.size() >= 2) {
        qDebug().noquote() << "[FSM] task full, replace last.";
        taskQueue_.pop_back();
        replaced = true;
    }
    qDebug().noquote() << QStringLiteral("[FSM] Add new task , ret:%1")
                              .arg(replaced ? QStringLiteral("true") : QStringLiteral("false"));
    taskQueue_.push_back(std::move(task));
    return replaced;
}

void RvTaskMangager::InputEvent(int inputNumber, std::optional<std::any> data) {
    if (taskQueue_.empty()) {
        qDebug().noquote() << "[FSM] No task now.";
        return;
    }
    // The stepped task is held for the whole step: its action may send inputs of its own, finish
    // it, or empty the queue, and none of that may free it or make us remove another task.
    const std::shared_ptr<RvTask> task = taskQueue_.front();
    const TASK_RET ret = task->FsmRun(inputNumber, data ? *data : task->input);
    if (data) task->input = *data;
    // A nested input may already have removed a finished task (and started the next one).
    if (ret == TASK_RET::FINISH && !taskQueue_.empty() && taskQueue_.front() == task) {
        qDebug().noquote() << "[FSM] Task finished.";
        taskQueue_.erase(taskQueue_.begin());
        if (!taskQueue_.empty()) {
            qDebug().noquote() << "[FSM] Auto start next task.";
            InputEvent(IR_INPUT_START, taskQueue_.front()->input);
        }
    }
    qDebug().noquote() << "[FSM]Input run finished.";
}

void RvTaskMangager::cancelalltask() {
    taskQueue_.clear();
}
