#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class OverlayRoute;

// The stack of modal layers of one window (dialogs, alerts, pop-up lists), above the window's
// page. Each window has its own, made on first use.
class OverlayStack : public QObject {
    Q_OBJECT
public:
    // The stack of the window that holds `context`; nullptr when `context` is.
    static OverlayStack* of(QWidget* context);

    QWidget* window() const { return window_; }
    // Open routes, bottom first.
    QList<OverlayRoute*> routes() const;
    OverlayRoute* top() const;

    // Shows `route` above the others.
    void push(OverlayRoute* route);
    // Closes one route, wherever it lies; does nothing for a route that is not open.
    void close(OverlayRoute* route);
    // Closes routes from the top down while the top route has no name or the name "/": every
    // dialog and alert above the page goes at once, a named route stops it.
    void dismiss();

    // A layer that stays above every route (the toast).
    void setTopLayer(QWidget* layer);

signals:
    void changed();

private:
    explicit OverlayStack(QWidget* window);

    QWidget* window_;
    QList<QPointer<OverlayRoute>> routes_;
    QPointer<QWidget> topLayer_;
};
