#pragma once

#include <any>
#include <functional>
#include <map>

// Result of one step of a task.
enum class TASK_RET { RUNNING = 0, FAILED = 1, FINISH = 2 };

// The state a task reaches when its job is over; the manager then removes it.
inline constexpr int TASK_STATE_DONE = 1000;
// The input the manager sends to start a task; jobs use it for their first transition.
inline constexpr int IR_INPUT_START = 128;

// One transition target: the action to run (given the task's input data) and the next state.
struct CallAndNextstate {
    std::function<void(const std::any&)> callback;
    int nextState = 0;
};

// One multi-step job: a state, its input data and a table from (state, input) to a transition.
// An input with no entry under the current state is refused and changes nothing.
class RvTask {
public:
    RvTask() = default;
    explicit RvTask(std::any taskInput) : input(std::move(taskInput)) {}

    // Stores (or replaces) the transition for the pair (state, input number).
    void AddRunCallBack(int fromState, int inputNumber, std::function<void(const std::any&)> action,
                        int nextState);

    // One step. The state changes before the action runs, so an input the action sends itself
    // is looked up under the new state; the result is judged by the state once the action
    // returns.
    TASK_RET FsmRun(int inputNumber, const std::any& data);

    int state = 0;
    std::any input;
    std::map<int, std::map<int, CallAndNextstate>> transitions;
};
