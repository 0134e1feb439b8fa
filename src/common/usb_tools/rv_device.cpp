#include "common/usb_tools/rv_device.h"

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/usb_tools/device_manager.h"
#include "common/usb_tools/device_model_hooks.h"
#include "common/usb_tools/rv_device_manager.h"
#include "common/usb_tools/rv_message_manager.h"
#include "platform/message_port.h"

#include <QDateTime>
#include <QDebug>

#include <chrono>
#include <cstdlib>

namespace {

constexpr std::chrono::milliseconds kNormalTick{50};  // mode 0
constexpr int kUpdateTickMs = 500;                     // mode 2, while a firmware transfer runs
constexpr int kReadType = 17;
constexpr int kWriteType = 18;

// "2024-05-01 12:34:56.789012": local time with the microseconds.
QString nowText() {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.")) +
           QStringLiteral("%1").arg(micros % 1000000, 6, 10, QLatin1Char('0'));
}

}  // namespace

RvDevice::RvDevice() : receivePort_(std::make_unique<MessagePort>()) {}

RvDevice::~RvDevice() = default;

RvMIDIMessageTask RvDevice::sendMessage(std::uint32_t address, const RvParamMap& params) {
    return sendMIDIMessage(address, params, kWriteType);
}

RvMIDIMessageTask RvDevice::requestMessage(std::uint32_t address,
                                           std::optional<RvParamMap> params) {
    if (!params) params = RvParamMap{{QStringLiteral("data"), RvMapDataEle::chars({}, 0)}};
    return sendMIDIMessage(address, *params, kReadType);
}

RvMIDIMessageTask RvDevice::sendMIDIMessage(std::uint32_t address, const RvParamMap& params,
                                            int type) {
    // A message to the same address and of the same type as the last record replaces it.
    if (!taskList_.empty()) {
        const RvMIDIMessageTask& last = taskList_.back();
        if (last.address == address && last.messageType == type) taskList_.pop_back();
    } else {
        startJuceCallbackTimer(0, false);
    }

    RvMIDIMessageTask task;
    task.address = address;
    task.params = params;
    task.messageType = type;

    const std::vector<std::int64_t> payload = RvMessageManager::instance().makeDataList(params);
    // The buffer passes to the library, which may keep it; malloc'd so that it can free it.
    auto* buffer = static_cast<std::uint8_t*>(std::calloc(payload.empty() ? 1 : payload.size(), 1));
    for (std::size_t i = 0; i < payload.size() && buffer; ++i)
        buffer[i] = static_cast<std::uint8_t>(payload[i] & 0xFF);

    qDebug().noquote() << nowText() + QStringLiteral("-上位机发送的请求命令地址：") +
                              QString::number(address, 16);

    if (deviceHandle_ && buffer) {
        task.id = DeviceManager::instance().sendMidiMessage(
            deviceHandle_, address, buffer, static_cast<std::int32_t>(payload.size()), type);
    } else {
        // A device that was never connected or has been disposed has nothing to send with.
        std::free(buffer);
    }
    taskList_.push_back(task);
    return task;
}

void RvDevice::receiveMessage(std::uint32_t address, const std::uint8_t* bytes,
                              std::uint32_t length) {
    // The library's buffer is valid during the callback only.
    std::vector<std::uint8_t> copy;
    if (bytes && length > 0) copy.assign(bytes, bytes + length);
    if (auto& decode = DeviceModelHooks::analysisData()) decode(address, copy);
    GlobalEventBus::instance().fire(RvMessageNoticeEvent{static_cast<std::int64_t>(address)});
}

void RvDevice::sendMessageOver(int id) {
    // Only writes leave the list this way; reads leave it by replacement.
    auto it = std::find_if(taskList_.begin(), taskList_.end(), [id](const RvMIDIMessageTask& t) {
        return t.id == id && t.messageType != kReadType;
    });
    if (it != taskList_.end()) taskList_.erase(it);
}

// | call       | effect                                                      |
// | (0, start) | when no 50 ms tick runs, start one                          |
// | (0, stop)  | stop the 50 ms tick                                         |
// | (2, start) | stop the 50 ms tick; when no 500 ms tick runs, start one    |
// | (2, stop)  | stop the 500 ms tick, then (0, start)                       |
void RvDevice::startJuceCallbackTimer(int mode, bool stop) {
    if (mode == 0) {
        if (stop)
            stopNormalTick();
        else
            startNormalTick();
    } else if (mode == 2) {
        if (stop) {
            if (updateTimer_) updateTimer_->stop();
            startNormalTick();
        } else {
            stopNormalTick();
            if (!updateTimer_) {
                updateTimer_ = std::make_unique<QTimer>();
                updateTimer_->setInterval(kUpdateTickMs);
                QObject::connect(updateTimer_.get(), &QTimer::timeout, this, [this] { tick(2); });
            }
            if (!updateTimer_->isActive()) updateTimer_->start();
        }
    }
}

// The 50 ms tick runs on the wakes of the 20 ms pump, at the pump call nearest to each 50 ms
// step (40 and 60 ms apart in turn, 50 on average), so that it costs the thread no wake of its
// own: a timer of its own would wake it 10 to 20 more times a second, as its phase against the
// pump fell.
void RvDevice::startNormalTick() {
    if (normalTick_) return;
    ++normalTickStarts_;
    normalTickDue_ = std::chrono::steady_clock::now() + kNormalTick;
    normalTick_ = QObject::connect(&RvDeviceManager::instance(), &RvDeviceManager::pumped, this,
                                   [this] { normalTickOnPump(); });
}

void RvDevice::stopNormalTick() {
    if (!normalTick_) return;
    QObject::disconnect(normalTick_);
    normalTick_ = {};
}

void RvDevice::normalTickOnPump() {
    const auto now = std::chrono::steady_clock::now();
    if (now < normalTickDue_ - RvDeviceManager::kPumpInterval / 2) return;
    // Steps keep their 50 ms rhythm; after a held thread the rhythm starts again from now.
    normalTickDue_ += kNormalTick;
    if (normalTickDue_ <= now) normalTickDue_ = now + kNormalTick;
    tick(0);
}

void RvDevice::tick(int mode) {
    if (!deviceHandle_) return;
    GlobalEventBus::instance().flush();
    DeviceManager::instance().timerCallback(deviceHandle_, mode);
    // What the library called back during the tick is announced before the next event.
    GlobalEventBus::instance().flush();
}

int RvDevice::startUpdateFirmware(const QString& path) {
    return DeviceManager::instance().deviceStartUpdateFirmware(deviceHandle_, path);
}

void RvDevice::dispose() {
    qDebug().noquote() << "RvDevice disposed";
    deviceHandle_ = nullptr;
    stopNormalTick();
    if (updateTimer_) updateTimer_->stop();
    receivePort_->close();
}

bool RvDevice::normalTickRunning() const {
    return bool(normalTick_);
}

bool RvDevice::updateTickRunning() const {
    return updateTimer_ && updateTimer_->isActive();
}
