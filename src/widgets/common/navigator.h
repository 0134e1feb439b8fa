#pragma once

#include <QPointer>
#include <QWidget>

// The window through which every dialog and toast without a context of its own is shown: the
// run's top window. The application sets it once its window exists; until then such dialogs
// and toasts are not shown.
class Navigator {
public:
    static void setNavigatorKey(QWidget* window) { key() = window; }
    static QWidget* navigatorKey() { return key().data(); }
    // The context for dialogs: the top window itself.
    static QWidget* navigatorContext() { return navigatorKey(); }

private:
    static QPointer<QWidget>& key() {
        static QPointer<QWidget> window;
        return window;
    }
};
