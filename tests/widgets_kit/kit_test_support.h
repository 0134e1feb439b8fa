#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

// Helpers for the kit's widget tests under the offscreen platform.
namespace kit_test {

// A shown, active top window of the program's minimum size, dark as the program's.
inline std::unique_ptr<QWidget> makeWindow(QSize size = QSize(1400, 740)) {
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("testWindow"));
    window->setStyleSheet(QStringLiteral("#testWindow { background: #050505; }"));
    window->setAttribute(Qt::WA_StyledBackground);
    window->resize(size);
    return window;
}

inline bool showAndActivate(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowExposed(window) && QTest::qWaitForWindowActive(window);
}

// The colour drawn at a point of a widget.
inline QColor pixelAt(QWidget* widget, QPoint local) {
    const QImage picture = widget->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    return picture.pixelColor(QPoint(int(local.x() * ratio), int(local.y() * ratio)));
}

}  // namespace kit_test

namespace kit_test {

// The widget a pointer at `windowPos` of `window` reaches, and the point in its coordinates.
inline std::pair<QWidget*, QPoint> widgetAt(QWidget* window, QPoint windowPos) {
    QWidget* target = window->childAt(windowPos);
    if (!target) target = window;
    return {target, target->mapFrom(window, windowPos)};
}

// A click of `button` at a point of the window, delivered to whatever lies there.
inline void clickAt(QWidget* window, QPoint windowPos, Qt::MouseButton button = Qt::LeftButton) {
    auto [target, local] = widgetAt(window, windowPos);
    QTest::mouseClick(target, button, {}, local);
}

}  // namespace kit_test
