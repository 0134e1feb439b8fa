#pragma once

// A private X server (Xvfb) for editor runs that need real windows, and what a window manager
// does to them: find a shown top-level window by its title and ask it to close, as the title
// bar's close button does (WM_DELETE_WINDOW).
//
//   XDisplay x;
//   EditorRun editor(pedal, runtime, x.name());
//   x.askToClose(x.windowsTitled("Velmora").front());

#include <QProcess>
#include <QString>

#include <vector>

class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Empty when the server could not be started.
    QString name() const { return display_ ? name_ : QString(); }

    // The shown top-level windows whose title is `title`.
    std::vector<unsigned long> windowsTitled(const QString& title) const;

    // The window manager's close request: the title bar's close button.
    void askToClose(unsigned long window) const;

    // The window manager's ping (_NET_WM_PING), which the window's event loop answers: the
    // milliseconds until the answer came, or -1 when none came within `timeoutMs`.
    int ping(unsigned long window, int timeoutMs) const;

private:
    QProcess server_;
    QString name_;
    // The Xlib connection (a Display*), kept out of this header: Xlib's macros clash with Qt's.
    void* display_ = nullptr;
};
