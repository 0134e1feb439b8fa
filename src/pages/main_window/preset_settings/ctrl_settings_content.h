#pragma once

#include "pages/main_window/preset_settings/preset_settings_entries.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class RvModelPreset;
class FlowLayout;

// The check box of a CTRL card: ticked when the CTRL switch switches the card's module. A click
// reports the wish; the box keeps its look until the owner shows the pedal's answer.
class CtrlCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit CtrlCheckBox(QWidget* parent = nullptr);
    void setTicked(bool ticked);
    bool isTicked() const { return ticked_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool ticked_ = false;
};

// One module of the chain in the CTRL tab: its check box and its picture.
class CtrlCardView : public QWidget {
    Q_OBJECT
public:
    explicit CtrlCardView(QWidget* parent = nullptr);
    void showCard(const preset_settings::CtrlCard& card);
    CtrlCheckBox* checkBox() const { return box_; }
    const preset_settings::CtrlCard& card() const { return card_; }

signals:
    void toggled(int slotId, bool tick);

private:
    preset_settings::CtrlCard card_;
    CtrlCheckBox* box_;
    QLabel* picture_;
};

// The "CTRL Settings" tab: the five CTRL switches (CTRL 1 to CTRL 4 and Preset CTRL) on the
// left, and for the selected one a card per module of the chain, ticked when that switch
// switches the module. A tick is sent to the pedal; the card shows it once the answer is back.
class CtrlSettingsContent : public QWidget {
    Q_OBJECT
public:
    explicit CtrlSettingsContent(QWidget* parent = nullptr);
    ~CtrlSettingsContent() override;

    void setRecord(const RvModelPreset& preset);
    int selectedCtrl() const { return selected_; }
    void selectCtrl(int entry);
    QPushButton* entryButton(int entry) const { return entries_[entry]; }
    // The cards shown now, in chain order.
    QList<CtrlCardView*> cards() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showEntries();
    void showCards();

    int selected_ = 0;
    std::array<QPushButton*, 5> entries_{};
    QWidget* cardArea_ = nullptr;
    FlowLayout* flow_ = nullptr;
    QList<CtrlCardView*> pool_;
    std::unique_ptr<RvModelPreset> record_;
};
