#pragma once

// A shown main-window stand-in for the alert tests: the navigator's window, animations off,
// toasts recorded.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "common/l10n/rv_translator.h"
#include "rv_components/alerts/rv_alert.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/navigator.h"
#include "widgets/common/overlay_route.h"
#include "widgets/common/toast.h"
#include "widgets/controls/animation_scale.h"

namespace alerttest {

struct Window {
    std::unique_ptr<QWidget> window;
    QLineEdit* page = nullptr;
    QStringList toasts;  // "kind|text"
    QMetaObject::Connection toastWatch;

    Window() {
        AnimationScale::setFactor(0);
        RvTranslator::instance().setLocale(QStringLiteral("en_US"));
        window = std::make_unique<QWidget>();
        window->resize(1400, 740);
        page = new QLineEdit(window.get());
        (new QVBoxLayout(window.get()))->addWidget(page, 0, Qt::AlignTop);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) qWarning("window not active");
        page->setFocus();
        Navigator::setNavigatorKey(window.get());
        toastWatch = QObject::connect(&Toast::events(), &Toast::shown,
                                      [this](ToastMessageType kind, const QString& text) {
                                          toasts << toString(kind) + u'|' + text;
                                      });
    }
    ~Window() {
        QObject::disconnect(toastWatch);
        window.reset();
        QCoreApplication::processEvents();
    }

    QList<OverlayRoute*> open() const { return DialogHelper::openDialogs(window.get()); }
    QWidget* top() const { return open().isEmpty() ? nullptr : open().last(); }

    // A press and release beside every card, at the window's top-left corner.
    void tapBeside() const {
        if (QWidget* t = top()) QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(5, 5));
    }
};

template <class T = QWidget>
T* child(QWidget* in, const char* name) {
    return in ? in->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

inline void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace alerttest
