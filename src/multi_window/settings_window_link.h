#pragma once

#include <QObject>
#include <QTimer>

class RvDevice;

// A settings window run's link to the pedal. The run sends with the handle that the main
// window sent it: the device library joins the main window's session with it in the
// background, and what is sent waits in the library until the pedal takes it. The link is
// started as soon as the handle arrives, so that the first change does not wait for it, and
// checked every second while the run has a device. The link keeps no verdict of its own on a
// pedal that is slow or stalled: only the main window's session decides that the pedal is gone,
// and the main window then closes the run. The library reports the link ended only when the
// pedal ended it (the main window's session is over, the pedal refused the handle or went
// away); the run's devices are dropped then, so that nothing more goes out through it, and
// `ended` tells the run.
class SettingsWindowLink : public QObject {
    Q_OBJECT
public:
    explicit SettingsWindowLink(QObject* parent = nullptr);

    // Wraps a handle in a device of the run and starts its link. Every send of the run goes
    // to the first device made; a later one carries the main window's handle again.
    RvDevice* adopt(void* handle);
    // Whether the run has a device whose link has not ended, as the library says now; a link
    // found ended is dropped at once, as the check does.
    bool up();

signals:
    void ended();

private:
    QTimer check_;
    bool adopted_ = false;  // a handle arrived: the run has a device manager
};
