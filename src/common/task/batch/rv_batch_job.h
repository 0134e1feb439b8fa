#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

// What the export, delete and import jobs share: the presets they work on, the position of the
// step in flight, the one-shot guard of that step and the outcome. A job sends one request at
// a time and moves on when the pedal answers; it announces itself on the event bus after every
// step, at its end and on failure (the derived job fires its own shared pointer).
//
// A running job keeps itself alive, so a caller may drop it; it lets go once it has ended. It
// ends with the time-out status when the device goes away, and ignores everything after its end.
class RvBatchJob : public QObject, public std::enable_shared_from_this<RvBatchJob> {
    Q_OBJECT
public:
    ~RvBatchJob() override;

    // Target preset numbers 0 to 239, each once, in the order given.
    std::vector<int> presetNumbers;
    // Position in `presetNumbers` of the step in flight (0 at the start).
    int jobIndex = 0;
    // RvJobStatus: 0 running, 1 done, -1 timed out, -2 an import file refused.
    int jobStatus = 0;
    // The guard of the step in flight; runs only while the job waits for the pedal.
    QTimer timeoutTimer;

    // Time allowed for one step; tests shorten it.
    void setStepTimeout(std::chrono::milliseconds timeout) { timeoutTimer.setInterval(timeout); }
    bool running() const { return jobStatus == 0; }

protected:
    RvBatchJob(std::vector<int> numbers, std::chrono::milliseconds timeout);

    // Called once the job is owned by a shared pointer, before its first request.
    void keepAliveUntilEnded();
    // Sets a final status (only while running), stops the guard and lets go of the job; the
    // caller announces.
    void settle(int status);
    // Ends a running job with a failure status and announces it.
    void fail(int status);

    virtual void announce() = 0;

private:
    std::shared_ptr<RvBatchJob> self_;
};
