/*
 * Places a drop-down popup directly below its field, capped to the window's size. It lines up with
 * the field's right edge when more room lies left of the field, else with its left edge, then is
 * clamped inside the window.
 */
#include "widgets/dropdown_search/popup_placement.h"

#include <algorithm>

QRect dropdownPopupGeometry(const QRect& field, QSize popup, QSize window, bool rightToLeft) {
    popup = popup.boundedTo(window);
    const int leftDistance = field.left();
    const int rightEdge = field.left() + field.width();
    const int rightDistance = window.width() - rightEdge;
    // A tie goes right only for right-to-left layouts; e.g. window 800 wide, field at x 300 and
    // 200 wide leaves 300 on each side.
    const bool alignRight =
        leftDistance > rightDistance || (leftDistance == rightDistance && rightToLeft);
    int x = alignRight ? rightEdge - popup.width() : field.left();
    if (x < 0) x = 0;
    if (x + popup.width() > window.width()) x = window.width() - popup.width();
    int y = field.top() + field.height();
    if (y < 0) y = 0;
    if (y + popup.height() > window.height()) y = window.height() - popup.height();
    return QRect(QPoint(x, y), popup);
}
