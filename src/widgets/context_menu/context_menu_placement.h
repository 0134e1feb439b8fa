#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a context menu of `width` and `height` opens for a pointer at `pointer`, in window
// coordinates: its top-left corner at the pointer, pushed left so that its right edge meets the
// window's when it would pass it, and pushed up likewise at the bottom. A menu taller than the
// window is cut to the window's height.
QRect contextMenuGeometry(QPoint pointer, int width, int height, QSize window);

// Where a submenu of `size` opens beside the entry `entry` of the menu card `card` (both in
// window coordinates): to the right of the card with its first entry level with `entry`, or to
// the left of the card when there is no room on the right; kept inside the window.
QRect submenuGeometry(const QRect& card, const QRect& entry, QSize size, int topPadding,
                      QSize window);
