/*
 * Finds, reads and drives the widgets of a settings window by object-name paths. `widgets` and
 * `dialogs` list what exists together with its text. `click`, `chooseItem`, `clickButton`,
 * `answerFileDialog` and `drag` act on it through synthetic mouse events or dialog calls. A path
 * joins the non-empty object names from a widget up to, but not including, the window, and a query
 * path matches either a whole path or its tail after a "/". Each action gives no value when it was
 * carried out and a message otherwise; `drag` reports the same through its callback once the move
 * has ended.
 */
#include "support/test_windows/settings_window_test_input.h"

#include "widgets/common/dialog_helper.h"
#include "widgets/common/overlay_route.h"
#include "widgets/controls/real_slider_base.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace settings_window_test_input {

namespace {

using Json = nlohmann::ordered_json;

// Unnamed widgets are skipped: "row" holding an unnamed frame holding "field" gives "row/field".
QString pathOf(const QWidget* widget, const QWidget* window) {
    QStringList names;
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
        if (!w->objectName().isEmpty()) names.prepend(w->objectName());
    return names.join(QLatin1Char('/'));
}

// A "shownText" property overrides the widget's own text. Widgets of other kinds without that
// property have no text and are left out of `widgets`.
std::optional<QString> textOf(const QWidget* widget) {
    const QVariant shown = widget->property("shownText");
    if (shown.isValid()) return shown.toString();
    if (auto* field = qobject_cast<const QLineEdit*>(widget)) return field->text();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return std::nullopt;
}

// A visible match wins; when every match is hidden the first hidden one is returned, so callers
// check visibility. "field" matches "row/field" but not "rowfield".
QWidget* find(QWidget* window, const QString& path) {
    QWidget* hidden = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString own = pathOf(w, window);
        if (w->objectName().isEmpty() || !(own == path || own.endsWith(QLatin1Char('/') + path)))
            continue;
        if (w->isVisible()) return w;
        if (!hidden) hidden = w;
    }
    return hidden;
}

void mouse(QWidget* target, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Press and release at a point of `widget`, delivered to whatever lies on top there.
std::optional<QString> clickAt(QWidget* widget, QPoint local) {
    // childAt picks the deepest child at that point of the window, so an overlay covering the
    // widget takes the click; an empty spot falls back to the window itself.
    QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, local);
    QWidget* target = window->childAt(inWindow);
    if (!target) target = window;
    const QPointF at = target->mapFrom(window, inWindow);
    mouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    // No error is ever reported here, whether or not the target reacted.
    return std::nullopt;
}

}  // namespace

// Only named widgets that have a text are listed; hidden ones stay in the list with "visible"
// false.
Json widgets(QWidget* window) {
    Json list = Json::array();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty()) continue;
        const std::optional<QString> text = textOf(w);
        if (!text) continue;
        list.push_back({{"path", pathOf(w, window).toStdString()},
                        {"text", text->toStdString()},
                        {"visible", w->isVisible()}});
    }
    return list;
}

Json dialogs(QWidget* window) {
    Json list = Json::array();
    // One list per open dialog, holding the non-empty texts of its labels and buttons in child
    // order.
    for (OverlayRoute* route : DialogHelper::openDialogs(window)) {
        Json texts = Json::array();
        for (QWidget* w : route->findChildren<QWidget*>())
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
                if (const auto text = textOf(w); text && !text->isEmpty())
                    texts.push_back(text->toStdString());
        list.push_back(texts);
    }
    return list;
}

std::optional<QString> click(QWidget* window, const QString& path, const Json& options) {
    QWidget* widget = find(window, path);
    // A widget that is found but hidden still gives this error.
    if (!widget || !widget->isVisible()) return QStringLiteral("nothing shown at ") + path;
    // The user scrolls the widget into view first.
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(widget, 0, 0);
    QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // "x" is a fraction of the width, so 0.25 on a 200-pixel widget clicks at x 50. On a slider,
    // "value" overrides it with the track's x for that value.
    if (options.contains("x") && options["x"].is_number())
        at.setX(options["x"].get<double>() * widget->width());
    if (auto* slider = qobject_cast<RealSliderBase*>(widget);
        slider && options.contains("value") && options["value"].is_number())
        at.setX(slider->xFor(options["value"].get<double>()));
    return clickAt(widget, at.toPoint());
}

std::optional<QString> chooseItem(QWidget* window, const QString& text) {
    for (QListWidget* list : window->findChildren<QListWidget*>()) {
        if (!list->isVisible()) continue;
        // Exact text only; the first visible list holding the text is used.
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        if (items.isEmpty()) continue;
        list->scrollToItem(items.front());
        return clickAt(list->viewport(), list->visualItemRect(items.front()).center());
    }
    return QStringLiteral("no open list holds ") + text;
}

std::optional<QString> clickButton(QWidget* window, const QString& text) {
    // The topmost dialog's buttons come last in the list of children.
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        if ((*it)->isVisible() && (*it)->text() == text)
            return clickAt(*it, (*it)->rect().center());
    return QStringLiteral("no button ") + text;
}

std::optional<QString> answerFileDialog(const std::optional<QString>& path) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(top);
        if (!dialog || !dialog->isVisible()) continue;
        // Without a path the dialog is cancelled.
        if (!path) {
            dialog->reject();
            return std::nullopt;
        }
        // Typed into the dialog's file name field, as a user may.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(*path);
        else
            dialog->selectFile(*path);
        // As the dialog's own "Open" button does.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        // A dialog still visible after accept refused the name; the error lists what it had
        // selected instead.
        if (dialog->isVisible())
            return QStringLiteral("the file dialog did not take ") + *path + QStringLiteral(": ") +
                   dialog->selectedFiles().join(QLatin1Char(','));
        return std::nullopt;
    }
    return QStringLiteral("no file dialog is open");
}

// Asynchronous: the press is sent now, moves follow every 20 ms from a timer owned by the widget,
// and the release comes once `ms` have passed. `done` runs once.
void drag(QWidget* window, const QString& path, QPointF by, int ms,
          std::function<void(std::optional<QString> error)> done) {
    QWidget* widget = find(window, path);
    if (!widget || !widget->isVisible()) {
        done(QStringLiteral("nothing shown at ") + path);
        return;
    }
    // Positions are kept on the screen: a dragged widget moves under the pointer.
    const QPointF from =
        widget->mapToGlobal(QPointF(widget->width() / 2.0, widget->height() / 2.0));
    mouse(widget, QEvent::MouseButtonPress, widget->mapFromGlobal(from), Qt::LeftButton);
    auto* steps = new QTimer(widget);
    steps->setInterval(20);
    auto began = std::make_shared<QElapsedTimer>();
    began->start();
    QObject::connect(steps, &QTimer::timeout, widget, [=] {
        // The elapsed fraction is clamped to 1, and max(1, ms) keeps ms 0 from dividing by zero,
        // so such a drag ends on the first tick. With ms 200 and 100 ms elapsed, part is 0.5 and
        // the pointer sits at from + by/2.
        const double part = std::min(1.0, double(began->elapsed()) / std::max(1, ms));
        // `from` is kept in screen coordinates and mapped back at each step, so a widget that
        // moves under the pointer still gets positions relative to where it now is.
        const QPointF at = widget->mapFromGlobal(from + by * part);
        mouse(widget, QEvent::MouseMove, at, Qt::LeftButton);
        if (part < 1.0) return;
        mouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
        // deleteLater, since this runs inside the timer's own timeout signal.
        steps->deleteLater();
        done(std::nullopt);
    });
    steps->start();
}

}  // namespace settings_window_test_input
