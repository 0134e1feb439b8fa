/*
 * Tests for RvTask, whose transitions are looked up by (state, input) pairs, and for the
 * RvTaskMangager singleton, which queues tasks and feeds each input to the head task. Trace shows
 * which actions ran, in what order, with what data and under what state. PrintedLines checks the
 * exact debug lines the machine prints. The manager is process-wide, so the fixture cancels every
 * task before and after each test; otherwise queued tasks from one test would receive the next
 * test's inputs.
 */
#include "common/task/rv_task_manager.h"
#include "printed_lines.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

// Every action appends "<task name>:<state seen>:<data>" so that a test sees what ran, in which
// order, with which data and under which state.
struct Trace {
    QStringList steps;
};

// Builds a three-step task: state 0 on IR_INPUT_START goes to 1, 1 on input 1 goes to 2, and 2 on
// input 2 goes to TASK_STATE_DONE, which the table below expects to read as state 1000. The task's
// own `input` is the data its actions see unless InputEvent passes other data.
std::shared_ptr<RvTask> makeTask(const QString& name, int input, Trace& trace) {
    auto task = std::make_shared<RvTask>(std::any(input));
    // The lambda holds a raw pointer, so it owns nothing of the task. It reads `raw->state` when
    // it runs, so the trace shows the state in force at that moment. `trace` is captured by
    // reference and must outlive every run of the task.
    auto record = [name, &trace, raw = task.get()](const std::any& data) {
        trace.steps.append(
            QStringLiteral("%1:%2:%3").arg(name).arg(raw->state).arg(std::any_cast<int>(data)));
    };
    task->AddRunCallBack(0, IR_INPUT_START, record, 1);
    task->AddRunCallBack(1, 1, record, 2);
    task->AddRunCallBack(2, 2, record, TASK_STATE_DONE);
    return task;
}

class TaskMachine : public ::testing::Test {
protected:
    // `printed` is a member, so it starts recording before SetUp; clearing it here drops the lines
    // printed by cancelalltask.
    void SetUp() override {
        manager().cancelalltask();
        printed.clear();
    }
    void TearDown() override { manager().cancelalltask(); }
    static RvTaskMangager& manager() { return RvTaskMangager::instance(); }

    Trace trace;
    tasktest::PrintedLines printed;
};

// The transition table of one task: (state before, input) -> result, state after, action run.
struct StepCase {
    int stateBefore;
    int input;
    TASK_RET result;
    int stateAfter;
    bool actionRan;
};

class TaskStep : public ::testing::TestWithParam<StepCase> {};

// Each row forces a state directly, so every (state, input) pair can be tried without walking the
// task there first.
TEST_P(TaskStep, FollowsTheTable) {
    const StepCase c = GetParam();
    Trace trace;
    tasktest::PrintedLines printed;
    auto task = makeTask(QStringLiteral("T"), 7, trace);
    task->state = c.stateBefore;
    // Data 3 is passed in, so a recorded step ends in ":3" rather than the task's own 7.
    EXPECT_EQ(task->FsmRun(c.input, std::any(3)), c.result);
    EXPECT_EQ(task->state, c.stateAfter);
    EXPECT_EQ(trace.steps.size(), c.actionRan ? 1 : 0);
    // The state and input are printed once on every call, including refused ones.
    EXPECT_EQ(printed.count(
                  QStringLiteral("[FSM] Now state %1, input:%2").arg(c.stateBefore).arg(c.input)),
              1);
    EXPECT_EQ(printed.count(QStringLiteral("[FSM] Error, undefine state input")),
              c.actionRan ? 0 : 1);
    // Comparing with a bool counts true as 1, so exactly one "Task, finished." line is expected
    // for the finishing step and none otherwise.
    EXPECT_EQ(printed.count(QStringLiteral("Task, finished.")), c.result == TASK_RET::FINISH);
    if (c.actionRan) {
        // The action already sees the new state.
        EXPECT_EQ(trace.steps.front(), QStringLiteral("T:%1:3").arg(c.stateAfter));
        EXPECT_EQ(printed.count(QStringLiteral("[FSM] state switch to %1").arg(c.stateAfter)), 1);
    }
}

// Rows one to three are the defined steps. The remaining rows are pairs the task lacks, including
// the unknown state 5; each of these returns FAILED and leaves the state as it was.
INSTANTIATE_TEST_SUITE_P(Transitions, TaskStep,
                         ::testing::Values(StepCase{0, IR_INPUT_START, TASK_RET::RUNNING, 1, true},
                                           StepCase{1, 1, TASK_RET::RUNNING, 2, true},
                                           StepCase{2, 2, TASK_RET::FINISH, 1000, true},
                                           StepCase{0, 1, TASK_RET::FAILED, 0, false},
                                           StepCase{1, IR_INPUT_START, TASK_RET::FAILED, 1, false},
                                           StepCase{2, 1, TASK_RET::FAILED, 2, false},
                                           StepCase{5, 2, TASK_RET::FAILED, 5, false}));

// Both the action and the target state come from the second entry: the first would have set `ran`
// to 1 and moved to state 9.
TEST(TaskTable, ALaterEntryForThePairReplacesTheEarlierOne) {
    RvTask task;
    int ran = 0;
    task.AddRunCallBack(
        0, 4, [&](const std::any&) { ran = 1; }, 9);
    task.AddRunCallBack(
        0, 4, [&](const std::any&) { ran = 2; }, 10);
    EXPECT_EQ(task.FsmRun(4, {}), TASK_RET::RUNNING);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(task.state, 10);
}

// With nothing queued, the input produces this single line and nothing else.
TEST_F(TaskMachine, AnEmptyQueueIgnoresInput) {
    manager().InputEvent(IR_INPUT_START);
    EXPECT_EQ(printed.lines(), QStringList{QStringLiteral("[FSM] No task now.")});
}

TEST_F(TaskMachine, RunsAJobToItsEndAndRemovesIt) {
    // AddNewTask returns false for a plain add; only a replacement returns true (see the third-job
    // test). The task waits in the queue until IR_INPUT_START arrives.
    EXPECT_FALSE(manager().AddNewTask(makeTask(QStringLiteral("A"), 7, trace)));
    EXPECT_EQ(printed.count(QStringLiteral("[FSM] Add new task , ret:false")), 1);
    manager().InputEvent(IR_INPUT_START);
    manager().InputEvent(1);
    manager().InputEvent(2, std::any(9));  // given data reaches the action and is kept
    EXPECT_EQ(trace.steps, (QStringList{"A:1:7", "A:2:7", "A:1000:9"}));
    EXPECT_TRUE(manager().taskQueue().empty());
    EXPECT_EQ(printed.count(QStringLiteral("[FSM] Task finished.")), 1);
    // Three inputs, so three "Input run finished" lines, even though the last one also finished
    // the task.
    EXPECT_EQ(printed.count(QStringLiteral("[FSM]Input run finished.")), 3);
}

// B is queued behind a running A. Inputs reach only the head, so a start meant for B is refused by
// A, which has no entry for (1, IR_INPUT_START). Once A finishes, the manager starts B by itself
// with B's own data 8, giving "B:1:8".
TEST_F(TaskMachine, ASecondJobWaitsThenStartsWithItsOwnInput) {
    manager().AddNewTask(makeTask(QStringLiteral("A"), 7, trace));
    manager().InputEvent(IR_INPUT_START);
    EXPECT_FALSE(manager().AddNewTask(makeTask(QStringLiteral("B"), 8, trace)));
    printed.clear();
    manager().InputEvent(IR_INPUT_START);  // the running head refuses the start
    EXPECT_EQ(printed.count(QStringLiteral("[FSM] Error, undefine state input")), 1);
    EXPECT_EQ(manager().taskQueue().size(), 2u);
    EXPECT_EQ(manager().taskQueue().front()->state, 1);

    manager().InputEvent(1);
    manager().InputEvent(2);
    EXPECT_EQ(trace.steps, (QStringList{"A:1:7", "A:2:7", "A:1000:7", "B:1:8"}));
    EXPECT_EQ(printed.count(QStringLiteral("[FSM] Auto start next task.")), 1);
    ASSERT_EQ(manager().taskQueue().size(), 1u);
    EXPECT_EQ(manager().taskQueue().front()->state, 1);
}

// The queue holds at most the running head and one waiting task. A third add replaces the waiting
// one, so B never runs and C is the task started after A.
TEST_F(TaskMachine, AThirdJobReplacesTheWaitingOne) {
    manager().AddNewTask(makeTask(QStringLiteral("A"), 7, trace));
    manager().InputEvent(IR_INPUT_START);
    manager().AddNewTask(makeTask(QStringLiteral("B"), 8, trace));
    auto third = makeTask(QStringLiteral("C"), 9, trace);
    EXPECT_TRUE(manager().AddNewTask(third));
    EXPECT_EQ(printed.count(QStringLiteral("[FSM] task full, replace last.")), 1);
    EXPECT_EQ(printed.count(QStringLiteral("[FSM] Add new task , ret:true")), 1);
    ASSERT_EQ(manager().taskQueue().size(), 2u);
    EXPECT_EQ(manager().taskQueue().back(), third);
    manager().InputEvent(1);
    manager().InputEvent(2);
    EXPECT_EQ(trace.steps.last(), QStringLiteral("C:1:9"));
    EXPECT_FALSE(trace.steps.join(' ').contains('B'));
}

// The outer action calls InputEvent while it is still running. Since the state is already 1 by
// then, the nested input 2 matches (1, 2). It runs "nested" and moves the task to 3 before the
// outer action returns.
TEST_F(TaskMachine, AnActionsOwnInputRunsUnderTheNewState) {
    auto task = std::make_shared<RvTask>(std::any(0));
    QStringList order;
    task->AddRunCallBack(
        0, IR_INPUT_START,
        [&](const std::any&) {
            order.append("outer");
            manager().InputEvent(2);  // looked up under state 1, reached just before this action
            order.append("outer done");
        },
        1);
    task->AddRunCallBack(
        1, 2, [&](const std::any&) { order.append("nested"); }, 3);
    manager().AddNewTask(task);
    manager().InputEvent(IR_INPUT_START);
    EXPECT_EQ(order, (QStringList{"outer", "nested", "outer done"}));
    EXPECT_EQ(task->state, 3);
    EXPECT_EQ(manager().taskQueue().size(), 1u);  // a nested move to 3 leaves the job running
}

// The first task finishes through an input it sends from inside its own start action. The manager
// must remove only that task and start `second` once. When the outer run returns, it must neither
// remove `second` nor start it again, hence exactly one "B:1:8".
TEST_F(TaskMachine, ANestedFinishRemovesOnlyTheFinishedJob) {
    auto first = std::make_shared<RvTask>(std::any(1));
    first->AddRunCallBack(
        0, IR_INPUT_START,
        [](const std::any&) {
            RvTaskMangager::instance().InputEvent(5);  // finishes this same job from inside
        },
        1);
    first->AddRunCallBack(
        1, 5, [](const std::any&) {}, TASK_STATE_DONE);
    auto second = makeTask(QStringLiteral("B"), 8, trace);
    manager().AddNewTask(first);
    manager().AddNewTask(second);
    manager().InputEvent(IR_INPUT_START);
    // The waiting job was started once and is still queued.
    ASSERT_EQ(manager().taskQueue().size(), 1u);
    EXPECT_EQ(manager().taskQueue().front(), second);
    EXPECT_EQ(trace.steps, QStringList{"B:1:8"});
}

// The action empties the whole queue, including the waiting task, while its own run is still in
// progress. Afterwards B must not have been started, and a later input finds no task.
TEST_F(TaskMachine, CancellingInsideAnActionIsSafe) {
    auto task = std::make_shared<RvTask>(std::any(1));
    task->AddRunCallBack(
        0, IR_INPUT_START, [](const std::any&) { RvTaskMangager::instance().cancelalltask(); },
        TASK_STATE_DONE);
    auto waiting = makeTask(QStringLiteral("B"), 8, trace);
    manager().AddNewTask(task);
    manager().AddNewTask(waiting);
    manager().InputEvent(IR_INPUT_START);
    EXPECT_TRUE(manager().taskQueue().empty());
    EXPECT_TRUE(trace.steps.isEmpty());
    printed.clear();
    manager().InputEvent(1);
    EXPECT_EQ(printed.lines(), QStringList{QStringLiteral("[FSM] No task now.")});
}

}  // namespace
