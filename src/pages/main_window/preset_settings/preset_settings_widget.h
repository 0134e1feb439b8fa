#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class OverlayRoute;
class QLabel;
class QPushButton;
class RvSlider;

// The bar above the effect chain: "Preset Settings" (opens the Preset Settings window with the
// current preset), the current preset's volume and tempo, and "Save As". It shows what the
// device model holds: a slider's change goes to the pedal, and the value comes back with the
// pedal's answer, whose notice updates the bar in place.
class RvPresetSettingWidget : public QWidget {
    Q_OBJECT
public:
    explicit RvPresetSettingWidget(QWidget* parent = nullptr);

    // The save-as dialog: shows the title, the preset's name and index, and calls back with the
    // chosen position and name; returns the dialog shown, if any. Replaceable for tests.
    using SaveAsDialog = std::function<OverlayRoute*(
        QWidget* context, const QString& title, const QString& name, int index,
        std::function<void(int, const QString&)> onSave)>;
    static void setSaveAsDialog(SaveAsDialog dialog);

    // Opens the dialog for the current preset. It closes, saving nothing, when the current
    // preset becomes another one while it is open: it would store that one over the slot.
    void openSaveAs();
    // What "Save" in the dialog does: stores the current preset at `position` under `name`,
    // renames the list entry, tells the preset list and, 100 ms later, makes that slot the
    // pedal's current preset. A name the pedal could not give back is refused: nothing is
    // sent or changed. True when the save was sent.
    bool saveAs(int position, const QString& name);
    void openPresetSettings();

    RvSlider* volumeSlider() const { return volume_; }
    RvSlider* tempoSlider() const { return tempo_; }
    QPushButton* presetSettingsButton() const { return settings_; }
    QPushButton* saveAsButton() const { return saveAs_; }
    int updateCount() const { return updates_; }

    // The notice codes that update the bar.
    static bool updatesOn(std::int64_t code);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scheduleUpdate();
    void updateFromModel();
    void retranslate();

    QPushButton* settings_ = nullptr;
    RvSlider* volume_ = nullptr;
    RvSlider* tempo_ = nullptr;
    QPushButton* saveAs_ = nullptr;
    // The preset whose volume and tempo the bar shows (the model's preset generation); what is
    // typed for it is not sent to another.
    std::uint64_t shownPreset_ = 0;
    bool updateScheduled_ = false;
    bool opening_ = false;
    int updates_ = 0;
};
