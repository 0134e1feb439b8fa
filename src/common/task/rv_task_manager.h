#pragma once

#include "common/task/rv_task.h"

#include <any>
#include <memory>
#include <optional>
#include <vector>

// Runs multi-step jobs one at a time: the head of the queue runs, one more task may wait.
// Every input (from a listener, a timer or a dialog button) goes to the head task.
class RvTaskMangager {
public:
    static RvTaskMangager& instance();

    // Queues the task. With two tasks queued already the waiting one is dropped (without
    // notice) and the result is true; otherwise false, and the caller then starts the queue
    // with `InputEvent(IR_INPUT_START)`.
    bool AddNewTask(std::shared_ptr<RvTask> task);

    // Runs one step of the head task with the data given, or with the task's own input when
    // none is given; given data becomes the task's input. A finished task leaves the queue and
    // the next one is started with IR_INPUT_START and its own input.
    void InputEvent(int inputNumber, std::optional<std::any> data = std::nullopt);

    // Empties the queue; the tasks get no notice and their callers stop their own timers.
    void cancelalltask();

    const std::vector<std::shared_ptr<RvTask>>& taskQueue() const { return taskQueue_; }

private:
    RvTaskMangager();

    std::vector<std::shared_ptr<RvTask>> taskQueue_;
};
