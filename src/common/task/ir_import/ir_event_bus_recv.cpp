/*
 * Turns bus events into task-machine inputs and ends imports when the pedal disconnects, through
 * three subscriptions made once by a singleton that is never deleted.
 */
#include "common/task/ir_import/ir_event_bus_recv.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/task/ir_import/ir_import_task.h"
#include "common/task/rv_task_manager.h"
#include "model/rv_model_events.h"
#include "model/rv_protocol_codes.h"

#include <QDebug>

IREventBusRecv& IREventBusRecv::instance() {
    static IREventBusRecv* recv = new IREventBusRecv();  // lives to the end of the run
    return *recv;
}

IREventBusRecv::IREventBusRecv() {
    auto& bus = GlobalEventBus::instance();
    bus.subscribe<RvOperateEvent>(this, [](const RvOperateEvent& e) {
        // Other operate events, such as the batch acknowledgements of the preset jobs, are ignored
        // here.
        if (e.code != RvAddress::userIrAck) return;
        qDebug().noquote() << "[IR]" + irLogTime() + " Recieve IR write finish rsp.";
        RvTaskMangager::instance().InputEvent(IR_INPUT_NEXT);
    });
    bus.subscribe<RvMessageNoticeEvent>(this, [](const RvMessageNoticeEvent& e) {
        if (e.code == RvAddress::userIrList)
            RvTaskMangager::instance().InputEvent(IR_INPUT_LIST_RECEIVED);
    });
    bus.subscribe<RvDeviceStateChangeEvent>(this, [](const RvDeviceStateChangeEvent& e) {
        // Only the not-connected status ends the imports; other state changes pass through.
        if (e.status == ConnectionStatus::notConnected) IR_ImportTask::endAllImports();
    });
}
