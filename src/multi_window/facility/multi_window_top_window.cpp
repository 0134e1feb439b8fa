#include "multi_window/facility/multi_window_top_window.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace multi_window_top_window {

void attach(MultiWindowClient& client, QWidget* window) {
    QPointer<QWidget> target(window);
    client.setControlHandler([target](MultiWindowClient::Control control, const QRect& frame) {
        if (!target) return;
        switch (control) {
            case MultiWindowClient::Control::Frame:
                target->resize(frame.size());
                target->move(frame.topLeft());
                break;
            case MultiWindowClient::Control::Center:
                // Centres the client area: its frame is not known before the window is first
                // shown, and decorations are symmetric enough that the frame ends up centred too.
                if (const QScreen* screen = target->screen()) {
                    QRect placed(QPoint(), target->size());
                    placed.moveCenter(screen->availableGeometry().center());
                    target->setGeometry(placed);
                }
                break;
            case MultiWindowClient::Control::Show:
                target->showNormal();
                target->raise();
                target->activateWindow();
                break;
            case MultiWindowClient::Control::Close:
                target->close();
                QCoreApplication::quit();
                break;
        }
    });
}

}  // namespace multi_window_top_window
