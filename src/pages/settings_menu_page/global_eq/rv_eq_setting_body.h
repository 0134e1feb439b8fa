#pragma once

#include <QPointF>
#include <QWidget>

#include <array>
#include <memory>

class EQSliderWidget;
class GlobalSwitchRow;
class QLabel;
class RvEQGraph;
class RvGlobalEQModel;
class RvGlobalSettingWindow;

// The page of the Global EQ window: the overall switch and the volume, the response graph with
// a drag point per switched-on stage, and a column of sliders per stage. Every change is
// written into the window's record, sent, and shown at once; when the main window brings the
// pedal's record back, the page updates in place, leaving alone what the user is dragging or
// typing.
class RvEQSettingBody : public QWidget {
    Q_OBJECT
public:
    explicit RvEQSettingBody(RvGlobalSettingWindow& window);
    ~RvEQSettingBody() override;

    // The controls, for tests.
    GlobalSwitchRow* switchRow() const { return switch_; }
    EQSliderWidget* volumeSlider() const { return volume_; }
    RvEQGraph* graph() const { return graph_; }
    // Slider 0 (frequency), 1 (Q) or 2 (gain) of a stage; null where the stage has none.
    EQSliderWidget* stageSlider(int stage, int which) const { return sliders_[stage][which]; }

    // A drag position of a stage's point to its values: stored, sent when `send`, shown.
    void setGlobalEQValue(int stage, QPointF translation, bool send = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    RvGlobalEQModel& record();
    QWidget* buildTopRow();
    QWidget* buildSliderPanel();
    void setStageValue(int number, double value);
    void refresh();
    void retranslate();

    RvGlobalSettingWindow& window_;
    GlobalSwitchRow* switch_ = nullptr;
    EQSliderWidget* volume_ = nullptr;
    RvEQGraph* graph_ = nullptr;
    std::array<std::array<EQSliderWidget*, 3>, 6> sliders_{};
    std::array<QLabel*, 6> stageTitles_{};
    std::array<QLabel*, 3> rowTitles_{};
    QWidget* focusSink_ = nullptr;
};
