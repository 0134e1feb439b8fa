#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the user's input from a view of the current preset while a preset change is on its way
// (RvModelPresetControl::presetChangePending): the view still shows the old preset, and an edit
// made on it would reach the preset switched to. Presses, wheel turns, key presses and menu
// requests on the view are dropped meanwhile; a press that was dropped takes its moves and its
// release with it, so no control sees half a click. Nothing changes in what the view shows, so a
// switch of a few tens of milliseconds does not flicker. Input that began before the change goes
// on; what it would send, the device model holds back.
//
// Watches the application's events for the life of the view it is made for. The main window's
// right column has one, and so has the Preset Settings window, whose model follows the main
// window's wait (RvModelPresetControl::followPresetChangeWait).
class PresetChangeInputGate : public QObject {
    Q_OBJECT
public:
    explicit PresetChangeInputGate(QWidget* view);
    ~PresetChangeInputGate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inView(QObject* watched) const;

    QPointer<QWidget> view_;
    Qt::MouseButtons dropped_;  // pressed on the view during a change; their releases go too
};
