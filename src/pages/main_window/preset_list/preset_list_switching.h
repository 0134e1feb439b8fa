#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class ListSelectedController;
class PresetListSourceController;
class QKeyEvent;
class WarningDialog;

// How clicks and the arrow keys on the preset list become switches of the pedal's preset.
//
// A plain click switches at once (after the save warning when the current preset has unsaved
// changes); further clicks are ignored until 200 ms after the new preset's data arrives, and a
// click made while waiting frees the list one second later, so a pedal that never answers
// cannot hold the list, nor the view of the old preset, which waits as long. Holding Up or Down
// walks the selection one row per 500 ms without sending; the release sends one switch, to the
// row where the walk stopped. A walk that ends where it began, or a save warning closed by its
// close picture, sends nothing and frees the list.
class PresetListSwitching : public QObject {
    Q_OBJECT
public:
    static constexpr int kClickWaitMs = 1000;
    static constexpr int kStepMs = 500;
    static constexpr int kSettleMs = 200;

    PresetListSwitching(PresetListSourceController& source, ListSelectedController* tabs,
                        QObject* parent = nullptr);

    // A tap on the row of a model index at a filtered index; the modifiers of the mouse event.
    void tap(int modelIndex, int filteredIndex, Qt::KeyboardModifiers modifiers);
    // Key events of the list; true when the event was one of the list's keys.
    bool keyPress(QKeyEvent* event);
    bool keyRelease(QKeyEvent* event);
    // The pedal's data of the (new) current preset was announced.
    void presetDataArrived();
    // The save warning of a click was closed without an answer.
    void clickSwitchAbandoned();

    bool readyForChange() const { return readyForChange_; }
    bool keyNavigating() const { return keyNavigating_; }
    // An active timer of a click made while waiting or of an arrow step.
    bool timerRunning() const { return listTimer_ && listTimer_->isActive(); }
    // While a walk or a switch is under way the list keeps the keyboard focus.
    bool holdsFocus() const { return keyNavigating_ || !readyForChange_; }

signals:
    void rebuildRequested();
    void focusRequested();

private:
    void arrowWithSaveWarning(bool down);
    void arrowStep(bool down);
    void stepAndSend(bool down);
    void startTimer(int ms, bool freesList);
    void settled();
    bool onPresetTab() const;

    PresetListSourceController& source_;
    QPointer<ListSelectedController> tabs_;
    bool readyForChange_ = true;
    bool keyNavigating_ = false;
    QPointer<QTimer> listTimer_;
    QTimer settle_;  // 200 ms after the preset's data: the list is free again
    QPointer<WarningDialog> keyAlert_;
    bool stepPending_ = false;  // saved; the step follows after the wait
};
