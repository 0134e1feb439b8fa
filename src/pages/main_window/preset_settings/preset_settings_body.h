#pragma once

#include <QWidget>

#include <array>

class CtrlSettingsContent;
class ExpContent;
class FootswitchContent;
class KnobContent;
class QStackedWidget;
class QTabBar;
class RvGlobalSettingWindow;

// The body of the Preset Settings window: six tabs over the window's preset record ("CTRL
// Settings", "Exp - 1A", "Exp - 1B", "Exp - 2", "Knob", "Footswitch"). The pages are made once
// and updated in place whenever the window's record is replaced ("refreshUI"), the user IR
// names change or the catalogue has been read, so that the tab shown and each page's own
// state (the CTRL entry, an open list) survive the pedal's answers.
class PresetSettingsbody : public QWidget {
    Q_OBJECT
public:
    explicit PresetSettingsbody(RvGlobalSettingWindow& window, QWidget* parent = nullptr);

    static constexpr int kTabCount = 6;

    QTabBar* tabBar() const { return tabs_; }
    CtrlSettingsContent* ctrlPage() const { return ctrl_; }
    ExpContent* expPage(int pedal) const { return exp_[pedal]; }
    KnobContent* knobPage() const { return knob_; }
    FootswitchContent* footswitchPage() const { return footswitch_; }
    // Updates done so far (several requests of one turn make one).
    int updateCount() const { return updates_; }
    // When the pages were last updated from a record (steady clock, nanoseconds).
    qint64 lastUpdateNs() const { return lastUpdateNs_; }

protected:
    void changeEvent(QEvent* event) override;
    // Fills the background black; a style sheet of the body's own would bring every control
    // of the pages under Qt's style-sheet engine.
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleUpdate();
    void updatePages();
    void retranslate();

    RvGlobalSettingWindow& window_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    CtrlSettingsContent* ctrl_ = nullptr;
    std::array<ExpContent*, 3> exp_{};
    KnobContent* knob_ = nullptr;
    FootswitchContent* footswitch_ = nullptr;
    bool updateScheduled_ = false;
    int updates_ = 0;
    qint64 lastUpdateNs_ = 0;
};
