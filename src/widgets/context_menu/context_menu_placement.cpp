/*
 * Pure geometry helpers that compute card rectangles in window coordinates, with no widget state.
 */
#include "widgets/context_menu/context_menu_placement.h"

#include <algorithm>

QRect contextMenuGeometry(QPoint pointer, int width, int height, QSize window) {
    const int h = std::min(height, window.height());
    int left = pointer.x();
    const int right = window.width() - pointer.x() - width;
    // For example, with an 800-wide window, the pointer at x 700 and a width of 200, right is
    // -100, so left becomes 600.
    if (right < 0) left += right;
    int top = pointer.y();
    const int bottom = window.height() - pointer.y() - h;
    if (bottom < 0) top += bottom;
    // A pointer above or left of the window (a grab that left it) still opens the menu inside.
    return QRect(std::max(0, left), std::max(0, top), width, h);
}

QRect submenuGeometry(const QRect& card, const QRect& entry, QSize size, int topPadding,
                      QSize window) {
    const int h = std::min(size.height(), window.height());
    int left = card.x() + card.width();
    // For example, a card at x 600 and 200 wide, with a 150-wide submenu in an 800-wide window:
    // 800 + 150 > 800, so the submenu flips to x 450.
    if (left + size.width() > window.width()) left = card.x() - size.width();
    left = std::clamp(left, 0, std::max(0, window.width() - size.width()));
    // Going up by the top padding sets the submenu's first entry level with `entry`.
    int top = entry.y() - topPadding;
    if (top + h > window.height()) top = window.height() - h;
    return QRect(left, std::max(0, top), size.width(), h);
}
