#include "pages/main_window/algorithm_model_edit/algorithm_ctl.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"

#include <QTimer>

RvAlgorithmController::RvAlgorithmController() = default;

RvAlgorithmController::~RvAlgorithmController() {
    onClose();
}

bool RvAlgorithmController::isWatchedNotice(std::int64_t code) {
    switch (code) {
        case 0x01050001:  // a parameter of the current preset changed (the echo of a knob)
        case 0x01050008:  // knobs turned on the pedal
        case 0x01050009:  // knobs moved by an expression pedal
        case 0x14000000:  // the user IR list: the IR models' names
        case 0x14000002:  // a user IR renamed
            return true;
        default:
            return false;
    }
}

void RvAlgorithmController::onInit() {
    if (subscription_) return;
    // The subscription lives as long as this context object: deleting it cancels it.
    subscription_ = new QObject(this);
    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
        subscription_, [this](const RvMessageNoticeEvent& e) {
            if (isWatchedNotice(e.code)) notify();
        });
}

void RvAlgorithmController::onClose() {
    delete subscription_.data();
}

void RvAlgorithmController::pointAtModel(int module, int fxid, int index,
                                         const std::optional<QString>& filter, bool notifyNow) {
    moduleId = module;
    modelFxid = fxid;
    listIndex = index;
    if (filter) classify = *filter;
    if (notifyNow) notify();
}

void RvAlgorithmController::selectItem(int index) {
    listIndex = index;
    if (index >= 0) notify();
}

void RvAlgorithmController::selectedClassic(const QString& text) {
    classify = text;
    notify();
}

void RvAlgorithmController::notify() {
    if (notifyPending_) return;
    notifyPending_ = true;
    QTimer::singleShot(0, this, [this] {
        notifyPending_ = false;
        emit changed();
    });
}
