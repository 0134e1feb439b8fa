/*
 * Starts a private Xvfb server, reads the display number it reports, and opens an Xlib connection
 * to it for acting like a window manager. Windows are found by their UTF-8 _NET_WM_NAME among the
 * root's visible children, closed with a WM_DELETE_WINDOW client message, and timed with
 * _NET_WM_PING. The connection is stored as an untyped pointer and cast back here. If the server
 * or the connection fails, the name stays empty, and the lookup and the ping return nothing or -1.
 */
#include "startup/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <QElapsedTimer>

namespace {

Display* xdisplay(void* display) {
    return static_cast<Display*>(display);
}

// The window's title as a window manager reads it: _NET_WM_NAME in UTF-8.
QString titleOf(Display* d, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    QString title;
    // The request reads at most 1024 32-bit units, so a longer title comes back cut short.
    if (XGetWindowProperty(d, window, name, 0, 1024, False, utf8, &type, &format, &items, &left,
                           &data) == Success &&
        data) {
        // A title stored under another type, or only in WM_NAME, gives an empty string and so
        // never matches.
        if (type == utf8 && format == 8)
            title = QString::fromUtf8(reinterpret_cast<const char*>(data),
                                      static_cast<qsizetype>(items));
        // Xlib allocated the buffer, so it must be given back to Xlib even when the type did not
        // match.
        XFree(data);
    }
    return title;
}

}  // namespace

XDisplay::XDisplay() {
    // Xvfb writes the number of the display it chose to the descriptor given.
    server_.setProgram(QStringLiteral("Xvfb"));
    // "-displayfd 1" makes Xvfb write the display number to its standard output, which QProcess
    // reads below; the screen is 1600x900 with 24-bit colour.
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                          QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1600x900x24")});
    server_.start();
    if (!server_.waitForStarted(5000)) return;
    // Waits until a whole line has arrived, giving up after 10 s with no new output; a partly
    // written number is never read.
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    const QByteArray number = server_.readLine().trimmed();
    if (number.isEmpty()) return;
    name_ = QStringLiteral(":") + QString::fromLatin1(number);
    // XOpenDisplay may fail and leave display_ null, which makes name() empty and turns the other
    // calls into no-ops.
    display_ = XOpenDisplay(name_.toLatin1().constData());
}

XDisplay::~XDisplay() {
    // The client connection is closed before the server it talks to is stopped.
    if (display_) XCloseDisplay(xdisplay(display_));
    server_.terminate();
    server_.waitForFinished(3000);
}

std::vector<unsigned long> XDisplay::windowsTitled(const QString& title) const {
    std::vector<unsigned long> found;
    if (!display_) return found;
    Display* d = xdisplay(display_);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Only the root's direct children are searched, so a window nested inside another window is
    // not found.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // A window that is created but not mapped, or has been hidden, is skipped even when its
        // title matches.
        if (XGetWindowAttributes(d, children[i], &attributes) &&
            attributes.map_state == IsViewable && titleOf(d, children[i]) == title)
            found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
}

void XDisplay::askToClose(unsigned long window) const {
    Display* d = xdisplay(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
}

int XDisplay::ping(unsigned long window, int timeoutMs) const {
    if (!display_) return -1;
    Display* d = xdisplay(display_);
    const Window root = DefaultRootWindow(d);
    // The answer is sent to the root window for whoever listens there, as a window manager does.
    XSelectInput(d, root, StructureNotifyMask);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom pingAtom = XInternAtom(d, "_NET_WM_PING", False);
    // Shared by all calls, so each ping carries a new number and a late answer to an earlier ping
    // is not mistaken for this one.
    static long stamp = 0;
    const long sent = ++stamp;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(pingAtom);
    event.xclient.data.l[1] = sent;
    event.xclient.data.l[2] = static_cast<long>(window);
    QElapsedTimer clock;
    clock.start();
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
    while (clock.elapsed() < timeoutMs) {
        // Every queued event is read; those that are not this ping's answer are dropped.
        while (XPending(d)) {
            XEvent answer{};
            XNextEvent(d, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                answer.xclient.data.l[0] == static_cast<long>(pingAtom) &&
                answer.xclient.data.l[1] == sent)
                return static_cast<int>(clock.elapsed());
        }
        // Waits up to 5 ms for the connection to become readable, so the deadline is checked about
        // every 5 ms without a busy loop.
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
    }
    return -1;
}
