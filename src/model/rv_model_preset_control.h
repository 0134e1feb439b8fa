#pragma once

#include "model/rv_notice_waiter.h"
#include "model/rv_preset_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class RvModelPreset;

// What a knob change is sent to: the current preset (by its generation), the slot at the chain
// position selected in the editor, and the module and model in that slot. A value the user typed
// for one target is not sent once the target is another.
struct RvKnobTarget {
    std::uint64_t preset = 0;
    int slot = -1;
    int module = -1;
    int algorithm = -1;
    bool operator==(const RvKnobTarget&) const = default;
};

// The device model: the one owner of what the program knows of the pedal's presets (the
// current preset, the list of 240 entries, the current and copied index, the overload state).
// It turns every reply of the pedal into changes of the shared records and builds every request
// that changes or reads them. Pages learn of a change only through the notices on the event bus.
//
// One instance per run, made on first use. The clean-up after the last device drops it; the
// dropped instance stops its timer and cancels its waits at once, and whoever still holds it
// through `sharedPointer` finds a lifeless object, never freed memory.
class RvModelPresetControl : public QObject {
    Q_OBJECT
public:
    using Done = RvNoticeWaiter::Done;
    using PresetList = QList<RvPresetListModel>;

    static RvModelPresetControl& sharedInstance();
    static std::shared_ptr<RvModelPresetControl> sharedPointer();
    static bool hasInstance();
    // Forgets the instance; the next `sharedInstance` makes a fresh one.
    static void dropInstance();

    // The chain position selected in the effect chain editor; the editor installs it.
    // Without it, no position is selected (-1).
    static std::function<int()>& selectedChainPosition();

    ~RvModelPresetControl() override;

    // --- state ---
    int currentIndex = 0;
    int copiedIndex = -1;
    int overloadState = 0;
    std::shared_ptr<RvModelPreset> currentPreset;
    // Changes whenever the current preset becomes another one: a preset record replaces it or
    // the pedal announces a switch. Never repeats within a run, also across instances.
    std::uint64_t presetGeneration() const { return presetGeneration_; }
    // Counts the current preset as another one and fires RvPresetChangedEvent. The decoder calls
    // it; a settings window calls it when the main window tells it of a switch.
    void markAnotherPreset();
    // Where a knob change goes now.
    RvKnobTarget knobTarget() const;

    // A preset change is on its way: from a switch the editor asked for until the pedal's record
    // of the preset it switched to is taken. The pedal applies whatever arrives meanwhile to the
    // preset it switched to, while the editor still shows the old one: the edits of the current
    // preset (and a save of it) are not sent, and the view of the old preset takes none.
    bool presetChangePending() const { return pendingPreset_.has_value(); }
    // Gives the wait up without the record, as the preset list gives up waiting for a pedal that
    // does not answer a switch.
    void endPresetChangeWait();
    // In a settings window, which sends through a link of its own: the main window says when a
    // preset change's wait begins and ends there, and the edits of the preset shown wait alike.
    void followPresetChangeWait(bool pending);

    // The 240 entries; one list object for the instance's life, refilled in place, so the
    // preset list page may hold it.
    const std::shared_ptr<PresetList> presetList = std::make_shared<PresetList>();

    // --- replies ---
    // Decodes one reply. The device link fires the reply's address notice after it returns.
    void analysisData(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    // Preset sub-command replies (address 0x10000001); fires the sub-command's notice.
    void analysisPersetSingleData(std::span<const std::uint8_t> bytes);
    // Single global settings (address 0x11000001); fires the sub-address notice.
    void analysisGlobalSingleData(std::span<const std::uint8_t> bytes);

    // Completes at the first notice with `code` fired from now on. Cancelled (never called)
    // when the device goes away or the instance is dropped.
    void waitForResult(std::int64_t code, Done done);
    std::uint64_t waitGeneration() const { return waiter_.generation(); }
    std::size_t pendingWaits() const { return waiter_.pendingCount(); }

    // --- reads of the load sequence; each `done` completes at the answer's notice, or at
    // once with false when no device is connected ---
    void requestPresetWithIndex(int index);  // debounced: only the last of one turn is sent
    void requestUserIrList(bool toWait = false, Done done = {});
    void requestGlobalData(Done done = {});
    void requestDrumData(Done done = {});
    void requestGlobalEQ(Done done = {});
    void startLoadPresetList(Done done = {});
    void requestCurretPerset(bool toWait = false, Done done = {});
    void checkPresetIfModified(Done done = {});

    // --- user IRs ---
    // Refuses (false, nothing sent) a name that the pedal's name field could not give back:
    // more than 16 characters or characters outside printable ASCII.
    bool renameUserIr(int id, const QString& name);

    // --- preset sub-commands ---
    bool presetRename(int index, const QString& name);
    bool editPresetStyle(int index, const QString& style);
    bool setKnobModule(int knob, int target);
    bool setKnobParam(int knob, int param);
    bool setFSSettings(std::int32_t code, int index, int function);
    bool resetFS();
    bool changeEffectChain(int oldPos, int newPos, int mod, int alg);
    bool changeAlgro(int slotId, int moduleId, int alg);
    void pasteEffectChain(int oldPos, int newPos, int mod, int alg, const std::vector<double>& para,
                          Done done = {});
    bool algKnobChangeValue(int paramIndex, double value);
    bool effectSwitch(int position, bool on);
    bool setPresetVol(int volume);
    bool setPresetBPM(int tempo);
    bool setExpTarget(int pedal, int column, int target, std::optional<int> param = std::nullopt);
    bool setExpMinValue(int pedal, int column, double value);
    bool setExpMaxValue(int pedal, int column, double value);
    bool setCtrlOnOff(int ctrl, int slotId, int value);
    bool changeCurretIndex(int index);

    // --- preset storage ---
    bool savePreset(int position, const QString& name);
    bool movePreset(int newIndex, int oldIndex);
    bool deletePreset(int index);
    bool copyPreset(int targetIndex, int copiedIndex);
    bool importPreset(const QString& path, int index);
    bool requestPresetExportWithIndex(int index);

    // A name the pedal's 16- and 17-byte name fields give back unchanged.
    static bool isStorableName(const QString& name);

private:
    RvModelPresetControl();

    void cancelPending();
    void awaitAfterSend(bool sent, std::int64_t code, Done done);
    void decodePresetData(std::span<const std::uint8_t> bytes);
    void decodeDrumData(std::span<const std::uint8_t> bytes);
    void decodeUserIrNames(std::span<const std::uint8_t> bytes);
    void decodeFactoryReset(std::span<const std::uint8_t> bytes);
    void decodePresetList(std::span<const std::uint8_t> bytes);
    void decodePasteEcho(std::span<const std::uint8_t> bytes);
    void decodeSettingsPush(std::span<const std::uint8_t> bytes);
    int slotIdAtPosition(int position) const;
    // The current preset when `index` is the list slot that holds it, else none.
    RvModelPreset* currentPresetAt(int index) const;

    RvNoticeWaiter waiter_;
    QTimer requestTimer_;
    std::uint64_t presetGeneration_;
    int requestedPresetIndex_ = 0;
    // The preset whose record ends the wait of a preset change: the one asked for, or the one
    // the pedal then said it switched to.
    std::optional<int> pendingPreset_;  // set and cleared through setPendingPreset
    void setPendingPreset(std::optional<int> preset);
    bool alive_ = true;
};
