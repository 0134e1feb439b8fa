/*
 * Holds a transition table and steps it. AddRunCallBack fills the table, and FsmRun looks up the
 * current state's entry, moves to its next state and then runs its action.
 */
#include "common/task/rv_task.h"

#include <QDebug>

void RvTask::AddRunCallBack(int fromState, int inputNumber,
                            std::function<void(const std::any&)> action, int nextState) {
    transitions[fromState][inputNumber] = CallAndNextstate{std::move(action), nextState};
}

TASK_RET RvTask::FsmRun(int inputNumber, const std::any& data) {
    qDebug().noquote()
        << QStringLiteral("[FSM] Now state %1, input:%2").arg(state).arg(inputNumber);
    const auto byState = transitions.find(state);
    // An unknown state or input returns FAILED and leaves the state as it was.
    if (byState == transitions.end() || !byState->second.contains(inputNumber)) {
        qDebug().noquote() << "[FSM] Error, undefine state input";
        return TASK_RET::FAILED;
    }
    // A copy: the action may replace its own table entry while it runs.
    const CallAndNextstate entry = byState->second.at(inputNumber);
    state = entry.nextState;
    qDebug().noquote() << QStringLiteral("[FSM] state switch to %1").arg(entry.nextState);
    if (entry.callback) entry.callback(data);
    // This is checked after the action, so an action whose nested inputs reach the done state
    // still reports FINISH.
    if (state == TASK_STATE_DONE) {
        qDebug().noquote() << "Task, finished.";
        return TASK_RET::FINISH;
    }
    return TASK_RET::RUNNING;
}
