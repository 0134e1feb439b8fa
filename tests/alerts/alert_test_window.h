#pragma once

// A shown main-window stand-in for the alert tests: the navigator's window, animations off,
// toasts recorded.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "common/files/rv_file_chooser.h"
#include "common/l10n/rv_translator.h"
#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/slot_choice_alert.h"
#include "widgets/check_box_row/list_check_box.h"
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

// The file chooser of a test: answers every request with `answer`, as the user would pick.
class CannedChooser : public RvFileChooser {
public:
    QStringList answer;
    QList<RvFileRequest> requests;
    void choose(const RvFileRequest& request, Done done) override {
        requests << request;
        done(answer);
    }
    // Installs a fresh chooser for the run and gives it.
    static CannedChooser& install() {
        auto chooser = std::make_unique<CannedChooser>();
        CannedChooser& ref = *chooser;
        setFileChooser(std::move(chooser));
        return ref;
    }
};

inline void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Taps row `slot` of a slot list on its text, as a user does.
inline void tapRow(SlotChoiceAlert* alert, int slot) {
    List_checkBox* row = alert->rows().at(slot);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->titleRect().topLeft() + QPoint(8, 20));
}

}  // namespace alerttest
