#pragma once

#include <QRect>
#include <QSize>

// Where a drop-down's popup goes in its window: under the field, its left edge at the field's
// left edge, or its right edge at the field's right edge when the field lies nearer the right
// side; then kept inside the window, moved up over the field when it would pass the bottom.
// `popup` is capped at the window's size first.
QRect dropdownPopupGeometry(const QRect& field, QSize popup, QSize window,
                            bool rightToLeft = false);
