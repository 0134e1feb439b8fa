/*
 * Owns the current preset and routes each reply the pedal sends, by address, to a decoder here or
 * to the global, drum, IR and EQ models. Requests go out through recordRequestMessage or
 * recordSendMessage. When a caller passes a Done callback, it is handed to waiter_ under the
 * awaited code, or called with false at once when the send fails. One shared instance lives in a
 * process-wide slot; dropping it, or losing the connection, cancels the coalescing timer, the
 * waits and the pending preset. Each accepted preset record takes a fresh generation from a
 * process-wide counter and fires RvPresetChangedEvent, and changes to the pending preset fire
 * RvPresetChangeWaitEvent.
 */
#include "model/rv_model_preset_control.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "model/records/global_data_struct.h"
#include "model/records/preset_slot_operations.h"
#include "model/records/record_sender.h"
#include "model/records/rv_base_define.h"
#include "model/records/rv_global_eq_model.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_dialogs.h"
#include "model/rv_model_events.h"
#include "model/rv_protocol_codes.h"
#include "model/rv_user_ir_names.h"

#include <QDebug>

namespace {

// Read and written by sharedPointer, hasInstance and dropInstance; empty until first use and again
// after a drop.
std::shared_ptr<RvModelPresetControl>& instanceSlot() {
    static std::shared_ptr<RvModelPresetControl> instance;
    return instance;
}

QString hex(std::int64_t value) {
    return QString::number(value, 16);
}

void fireNotice(std::int64_t code) {
    GlobalEventBus::instance().fire(RvMessageNoticeEvent{code});
}

// Process-wide, so that a new instance after a reconnection never repeats an old generation.
std::uint64_t nextPresetGeneration() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

// Creates the instance on first use; the reference stays valid only while the slot or another
// holder keeps the object.
RvModelPresetControl& RvModelPresetControl::sharedInstance() {
    return *sharedPointer();
}

std::shared_ptr<RvModelPresetControl> RvModelPresetControl::sharedPointer() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new RvModelPresetControl());
    return slot;
}

bool RvModelPresetControl::hasInstance() {
    return instanceSlot() != nullptr;
}

void RvModelPresetControl::dropInstance() {
    // The slot is emptied before cancelPending runs. A handler reached from it that calls
    // sharedInstance therefore gets a new instance, not the one being dropped.
    auto old = std::move(instanceSlot());
    instanceSlot().reset();
    if (old) old->cancelPending();
    // `old` is freed here unless someone still holds it; then it lives on, inert.
}

// Empty until assigned; knobTarget then asks for position -1.
std::function<int()>& RvModelPresetControl::selectedChainPosition() {
    static std::function<int()> f;
    return f;
}

// The generation comes from the process-wide counter, so a new instance starts above every
// generation an earlier one handed out.
RvModelPresetControl::RvModelPresetControl() : presetGeneration_(nextPresetGeneration()) {
    requestTimer_.setSingleShot(true);
    // A zero-interval single shot sends on the next pass of the event loop. Requests for presets 3
    // and then 7 in the same pass therefore produce one message, for 7.
    requestTimer_.setInterval(0);
    connect(&requestTimer_, &QTimer::timeout, this, [this] {
        recordRequestMessage(RvAddress::presetData,
                             RvParamMap{{"index", RvMapDataEle::integer(requestedPresetIndex_)}});
    });
    // A wait armed on one connection must never continue on the next one.
    GlobalEventBus::instance().subscribe<RvDeviceStateChangeEvent>(
        this, [this](const RvDeviceStateChangeEvent& e) {
            // Only notConnected cancels; other status changes leave the waits in place.
            if (e.status == ConnectionStatus::notConnected) cancelPending();
        });
}

RvModelPresetControl::~RvModelPresetControl() {
    cancelPending();
}

// Stops the coalesced request first, then cancels the waits, then clears the pending preset, which
// fires RvPresetChangeWaitEvent only if a wait was pending.
void RvModelPresetControl::cancelPending() {
    requestTimer_.stop();
    waiter_.cancelAll();
    setPendingPreset(std::nullopt);
}

void RvModelPresetControl::waitForResult(std::int64_t code, Done done) {
    waiter_.wait(code, std::move(done));
}

// Without a callback nothing is waited for, even after a successful send. A failed send reports
// false at once instead of waiting for a reply that will not come.
void RvModelPresetControl::awaitAfterSend(bool sent, std::int64_t code, Done done) {
    if (!done) return;
    if (!sent) {
        done(false);
        return;
    }
    waitForResult(code, std::move(done));
}

// ---------------------------------------------------------------------------------------------
// Reply dispatch

void RvModelPresetControl::analysisData(std::uint32_t address,
                                        const std::vector<std::uint8_t>& bytes) {
    qDebug().noquote() << QStringLiteral("analysisData：") + hex(address);
    // The answer to the connection probe: the pedal is in firmware-update mode.
    if (address == RvAddress::probe) return;

    const ByteSpan data(bytes);
    // Logs the first four bytes as a sub-address only when the reply has them; the dispatch below
    // does not use this value.
    if (auto sub = ReplyReader(data).int4()) qDebug().noquote() << "subAddr:" + hex(*sub);

    switch (address) {
        case RvAddress::factoryReset:
            decodeFactoryReset(data);
            break;
        case RvAddress::presetData:
            decodePresetData(data);
            break;
        case RvAddress::presetCommand:
            analysisPersetSingleData(data);
            break;
        case RvAddress::presetTransfer: {
            ReplyReader r(data);
            const auto index = r.int4();
            if (!index) {
                qDebug() << "export reply too short:" << data.size();
                break;
            }
            qDebug().noquote() << "export presetIndex: " + QString::number(*index);
            // The first int4 is the preset index and the rest is its chunk stream; the successful
            // int4 guarantees the four bytes skipped by the copy exist.
            GlobalEventBus::instance().fire(RvPresetExportEvent{
                *index, std::vector<std::uint8_t>(bytes.begin() + 4, bytes.end())});
            break;
        }
        case RvAddress::globalRecord:
            GlobalDataStruct::sharedInstance()->readGlobalRecord(data);
            break;
        case RvAddress::globalSingle:
            analysisGlobalSingleData(data);
            break;
        case RvAddress::drumData:
            decodeDrumData(data);
            break;
        case RvAddress::userIrList:
            decodeUserIrNames(data);
            break;
        case RvAddress::userIrRename:
            break;  // already announced by renameUserIr
        case RvAddress::userIrAck:
        case RvAddress::batchAck:
            // Both acknowledgements are passed on unchanged, with the address as code, for the
            // bulk jobs to match.
            GlobalEventBus::instance().fire(RvOperateEvent{address, bytes});
            break;
        case RvAddress::globalEQ:
            RvGlobalEQModel::sharedInstance()->readValuesReply(data);
            break;
        case RvAddress::globalEQSwitch:
            RvGlobalEQModel::sharedInstance()->readSwitchReply(data);
            break;
        case RvAddress::globalEQValue:
            RvGlobalEQModel::sharedInstance()->readValueReply(data);
            break;
        default:
            qDebug().noquote() << "未处理的地址1:0x " + hex(address);
            break;
    }
}

void RvModelPresetControl::decodePresetData(std::span<const std::uint8_t> bytes) {
    ReplyReader r(bytes);
    const auto index = r.int4();
    // Records for indexes outside 0..239 are dropped before anything changes.
    if (!index || *index < 0 || *index > 239) {
        qDebug() << "preset data ignored: no valid preset index";
        return;
    }
    // An empty stream would parse as an empty preset; a reply without preset bytes is not a
    // preset and must not replace the current one.
    if (r.remaining() == 0) {
        qDebug() << "preset data ignored: no preset bytes for preset" << *index;
        return;
    }
    auto preset = RvModelPreset::fromBytes(r.rest());
    if (!preset) {
        qDebug() << "preset data rejected for preset" << *index;
        return;
    }
    auto made = std::make_shared<RvModelPreset>(std::move(*preset));
    // The new record starts with isModified 0, so the flag of the preset being replaced is carried
    // over.
    if (currentPreset) made->isModified = currentPreset->isModified;
    // The dimensions are made program-wide before the preset is installed and the sync pass runs
    // over it.
    setProgramPresetDimensions(made->dims());
    currentIndex = *index;
    currentPreset = std::move(made);
    runSyncPass(currentPreset.get());
    // The preset switched to is shown from now on: its edits go to the pedal again.
    if (pendingPreset_ == *index) setPendingPreset(std::nullopt);
    // A new generation is fired for every accepted record, even one for the same index, after any
    // matching wait has been cleared.
    markAnotherPreset();
}

void RvModelPresetControl::decodeDrumData(std::span<const std::uint8_t> bytes) {
    auto global = GlobalDataStruct::sharedInstance();
    // A rejected record is only logged; the logging below runs only after a successful read.
    if (!global->readDrumRecord(bytes, currentPreset.get())) {
        qDebug() << "drum reply too short:" << bytes.size();
        return;
    }
    const GlobalDataDrum& d = global->globalDataDrum;
    qDebug().noquote() << QStringLiteral("drum:%1,%2,%3,%4,%5")
                              .arg(d.drumState)
                              .arg(d.drumstyle)
                              .arg(d.drumBPM)
                              .arg(d.drumSync)
                              .arg(d.drumVol);
}

void RvModelPresetControl::decodeUserIrNames(std::span<const std::uint8_t> bytes) {
    auto names = readUserIrNames(bytes);
    if (!names) {
        qDebug() << "user IR list too short:" << bytes.size();
        return;
    }
    applyUserIrNames(*names);
}

void RvModelPresetControl::decodeFactoryReset(std::span<const std::uint8_t> bytes) {
    const auto progress = ReplyReader(bytes).int4();
    if (!progress) return;
    qDebug().noquote() << "prog int:" + QString::number(*progress);
    // Progress 0 opens the wait indicator and 100 closes it and starts the reload; other values
    // are only logged. Each hook is checked first because it is empty until installed.
    if (*progress == 0) {
        if (RvModelDialogs::showLoading())
            RvModelDialogs::showLoading()(QStringLiteral("恢复出厂设置"));
    } else if (*progress == 100) {
        if (RvModelDialogs::dismiss()) RvModelDialogs::dismiss()();
        // Reload what the reset changed, one step after the other; the chain stops when a step
        // cannot be sent or the device goes away (its waits are then cancelled).
        startLoadPresetList([this](bool ok) {
            if (!ok) return;
            requestUserIrList(true, [this](bool ok) {
                if (!ok) return;
                requestGlobalData([this](bool ok) {
                    if (!ok) return;
                    requestDrumData([this](bool ok) {
                        // The EQ read is the last step, and its result is ignored.
                        if (ok) requestGlobalEQ([](bool) {});
                    });
                });
            });
        });
    }
}

void RvModelPresetControl::analysisGlobalSingleData(std::span<const std::uint8_t> bytes) {
    const GlobalSingleSettingResult result =
        GlobalDataStruct::sharedInstance()->applySingleSetting(bytes, currentPreset.get());
    // The overload state changes only when the setting carried one.
    if (result.overloadState) overloadState = *result.overloadState;
    if (!result.handled) {
        qDebug().noquote() << "全局数据子命令为处理";
        qDebug().noquote() << "未处理的地址3:0x" + hex(result.subAddress.value_or(0));
    }
    // A notice fires for any sub-address found, whether or not the setting was handled.
    if (result.subAddress) fireNotice(*result.subAddress);
}

// ---------------------------------------------------------------------------------------------
// Reads of the load sequence

void RvModelPresetControl::requestPresetWithIndex(int index) {
    requestedPresetIndex_ = index;
    requestTimer_.start();  // restarting drops the pending request: only the last one is sent
}

void RvModelPresetControl::requestUserIrList(bool toWait, Done done) {
    const bool sent = recordRequestMessage(RvAddress::userIrList);
    // Without toWait the request is still sent, but its outcome is ignored and done is dropped.
    if (toWait) awaitAfterSend(sent, RvAddress::userIrList, std::move(done));
}

void RvModelPresetControl::requestGlobalData(Done done) {
    // GlobalDataStruct sends the global reads itself; the wait is keyed on the global record
    // address.
    awaitAfterSend(GlobalDataStruct::requestGlobalRecordReads(), RvAddress::globalRecord,
                   std::move(done));
}

void RvModelPresetControl::requestDrumData(Done done) {
    awaitAfterSend(recordRequestMessage(RvAddress::drumData), RvAddress::drumData, std::move(done));
}

void RvModelPresetControl::requestGlobalEQ(Done done) {
    awaitAfterSend(recordRequestMessage(RvAddress::globalEQ), RvAddress::globalEQ, std::move(done));
}

void RvModelPresetControl::startLoadPresetList(Done done) {
    const bool sent =
        recordRequestMessage(RvAddress::presetCommand,
                             RvParamMap{{"type", RvMapDataEle::integer(RvPresetCmd::presetList)}});
    // The wait is keyed on the sub-command code, not on the address the request went to;
    // checkPresetIfModified does the same.
    awaitAfterSend(sent, RvPresetCmd::presetList, std::move(done));
}

void RvModelPresetControl::requestCurretPerset(bool toWait, Done done) {
    const bool sent = recordRequestMessage(
        RvAddress::presetCommand,
        RvParamMap{{"type", RvMapDataEle::integer(RvPresetCmd::currentPreset)}});
    // The answer names the current preset, whose data the decoder then asks for.
    if (toWait) awaitAfterSend(sent, RvAddress::presetData, std::move(done));
}

void RvModelPresetControl::checkPresetIfModified(Done done) {
    const bool sent =
        recordRequestMessage(RvAddress::globalSingle,
                             RvParamMap{{"type", RvMapDataEle::integer(RvGlobalSub::modified)}});
    awaitAfterSend(sent, RvGlobalSub::modified, std::move(done));
}

// ---------------------------------------------------------------------------------------------
// User IRs

bool RvModelPresetControl::renameUserIr(int id, const QString& name) {
    // Only ids 0..19 and names that pass isStorableName are sent; a refused call sends nothing and
    // returns false.
    if (id < 0 || id > 19 || !isStorableName(name)) {
        qDebug() << "renameUserIr refused:" << id << name;
        return false;
    }
    const bool sent = recordSendMessage(
        RvAddress::userIrRename,
        RvParamMap{{"id", RvMapDataEle::integer(id)}, {"name", RvMapDataEle::text(name, 16)}});
    if (!sent) return false;
    // The notice fires when the rename is sent, which is why analysisData ignores the rename
    // reply. The list is then read again without waiting.
    fireNotice(RvAddress::userIrRename);
    requestUserIrList();
    return true;
}

bool RvModelPresetControl::isStorableName(const QString& name) {
    // size() counts UTF-16 units, and each unit must be printable ASCII, so 16 units fill at most
    // the 16 bytes of the field. Example: "Hall 2" passes; a tab or "é" fails.
    if (name.size() > 16) return false;
    for (QChar c : name)
        if (c.unicode() < 32 || c.unicode() > 126) return false;
    return true;
}

int RvModelPresetControl::slotIdAtPosition(int position) const {
    return ::slotIdAtPosition(currentPreset.get(), position);
}

void RvModelPresetControl::markAnotherPreset() {
    // Generations only grow, process-wide, so an old one is never issued again.
    presetGeneration_ = nextPresetGeneration();
    GlobalEventBus::instance().fire(RvPresetChangedEvent{presetGeneration_});
}

void RvModelPresetControl::endPresetChangeWait() {
    // Does nothing when no wait is pending.
    if (!pendingPreset_) return;
    qDebug() << "preset change given up without the record of preset" << *pendingPreset_;
    setPendingPreset(std::nullopt);
}

void RvModelPresetControl::followPresetChangeWait(bool pending) {
    // No record ends this wait (-1 is no preset's number): the main window says when it is over.
    setPendingPreset(pending ? std::optional<int>(-1) : std::nullopt);
}

void RvModelPresetControl::setPendingPreset(std::optional<int> preset) {
    // The event fires only when a wait starts or ends; switching from one pending index to another
    // stays silent.
    const bool was = pendingPreset_.has_value();
    pendingPreset_ = preset;
    if (was != pendingPreset_.has_value())
        GlobalEventBus::instance().fire(RvPresetChangeWaitEvent{pendingPreset_.has_value()});
}

RvKnobTarget RvModelPresetControl::knobTarget() const {
    const auto& selected = selectedChainPosition();
    // The generation and the slot are taken together, so a consumer can tell a target made for an
    // earlier preset.
    RvKnobTarget target{presetGeneration_, slotIdAtPosition(selected ? selected() : -1)};
    const RvModelPreset* preset = currentPreset.get();
    // Module and algorithm are looked up by slot id, not by chain position, and keep their
    // defaults when the id lies past either list.
    if (preset && target.slot >= 0) {
        const auto at = static_cast<std::size_t>(target.slot);
        const auto& modules = preset->slot.effectSlotModule;
        const auto& algorithms = preset->slot.effectSlotAlgro;
        if (at < modules.size()) target.module = modules[at];
        if (at < algorithms.size()) target.algorithm = algorithms[at];
    }
    return target;
}

RvModelPreset* RvModelPresetControl::currentPresetAt(int index) const {
    // Returns the preset only for the index it was read from; any other index gives null.
    return index == currentIndex ? currentPreset.get() : nullptr;
}
