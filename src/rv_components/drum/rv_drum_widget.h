#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

class DropdownSearch;
class QLabel;
class QMenu;
class QToolButton;
class RvSlider;

// The drum strip of the top bar: the footswitch mode, and the drum box with play/stop, the
// rhythm menu, volume and tempo, and the tempo sync. Each control sends one global setting;
// what the strip shows comes from the main window's global record and current preset, read
// again whenever the pedal's answer to one of them has been decoded. Only the sync toggle
// writes into the record first, so that the tempo slider changes its source at once.
class RvDrumWidget : public QWidget {
    Q_OBJECT
public:
    explicit RvDrumWidget(QWidget* parent = nullptr);

    // Whether the strip redraws on the notice with this code: the footswitch mode, the preset
    // tempo, the preset data, the drum record and every drum single setting (0x8xxx).
    static bool redrawsOn(std::int64_t code);

    // The controls, for tests.
    DropdownSearch* footswitchField() const { return footswitch_; }
    QToolButton* playButton() const { return play_; }
    QToolButton* styleButton() const { return style_; }
    // The rhythm menu, built on its first use: its eight lists would cost more than the rest
    // of the top bar at every connection.
    QMenu* styleMenu();
    RvSlider* volumeSlider() const { return volume_; }
    RvSlider* tempoSlider() const { return tempo_; }
    QToolButton* syncButton() const { return sync_; }
    // The rhythm's name shown in the style field, "Error" when the pedal's numbers name none.
    QString shownStyle() const { return shownStyle_; }

    // Reads the record and the current preset and updates every control in place.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildFootswitchBox();
    QWidget* buildDrumBox();
    void buildStyleMenu();
    void retranslate();
    void scheduleRefresh();
    void toggleStyleMenu();
    void toggleSync();

    DropdownSearch* footswitch_ = nullptr;
    QLabel* footswitchLabel_ = nullptr;
    QLabel* drumLabel_ = nullptr;
    QToolButton* play_ = nullptr;
    QToolButton* style_ = nullptr;
    QMenu* styleMenu_ = nullptr;
    RvSlider* volume_ = nullptr;
    RvSlider* tempo_ = nullptr;
    QToolButton* sync_ = nullptr;
    QString shownStyle_;
    std::optional<int> shownGroup_;  // the footswitch entry last given to the field
    // What the tempo shown is for: 0 for the drum's own tempo, or while sync is on the current
    // preset's generation, since the pedal then writes a tempo sent into that preset.
    std::uint64_t shownTempoTarget_ = 0;
    bool refreshQueued_ = false;
};
