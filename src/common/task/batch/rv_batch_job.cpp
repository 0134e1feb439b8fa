#include "common/task/batch/rv_batch_job.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/task/batch/rv_batch_kinds.h"

#include <QDebug>

RvBatchJob::RvBatchJob(std::vector<int> numbers, std::chrono::milliseconds timeout)
    : presetNumbers(std::move(numbers)) {
    timeoutTimer.setSingleShot(true);
    timeoutTimer.setInterval(timeout);
    connect(&timeoutTimer, &QTimer::timeout, this, [this] {
        qDebug() << "batch step timed out at position" << jobIndex;
        fail(RvJobStatus::timedOut);
    });
    // A job never continues on another connection: its answers would never come.
    GlobalEventBus::instance().subscribe<RvDeviceStateChangeEvent>(
        this, [this](const RvDeviceStateChangeEvent& e) {
            if (e.status == ConnectionStatus::notConnected) fail(RvJobStatus::timedOut);
        });
}

RvBatchJob::~RvBatchJob() = default;

void RvBatchJob::keepAliveUntilEnded() {
    if (running()) self_ = shared_from_this();
}

void RvBatchJob::settle(int status) {
    if (running()) jobStatus = status;
    timeoutTimer.stop();
    // Let go on the next turn: the job may be inside its own listener or timer right now.
    if (self_) QTimer::singleShot(0, [keep = std::move(self_)] {});
}

void RvBatchJob::fail(int status) {
    if (!running()) return;
    settle(status);
    announce();
}
