#pragma once

#include <QWheelEvent>

// Adds up the vertical wheel amounts of a control into whole notches of 120, so that a
// high-resolution wheel or a touchpad moves a control as far per notch as a plain wheel does.
// A turn in the other direction starts counting afresh.
class WheelNotches {
public:
    // Whole notches completed by this amount (positive: away from the user, "up").
    int take(int angleDeltaY) {
        if (angleDeltaY == 0) return 0;
        if ((angleDeltaY > 0) != (pending_ > 0) && pending_ != 0) pending_ = 0;
        pending_ += angleDeltaY;
        const int notches = pending_ / 120;
        pending_ -= notches * 120;
        return notches;
    }
    void reset() { pending_ = 0; }

    // The notches of a wheel event. An event without vertical movement (sideways scrolling, the
    // empty start and end of a touchpad gesture) is passed on to the parent and counts nothing;
    // any other is taken, so the page around the control does not scroll as well.
    int take(QWheelEvent* event) {
        const int dy = event->angleDelta().y();
        if (dy == 0) {
            event->ignore();
            return 0;
        }
        event->accept();
        return take(dy);
    }

private:
    int pending_ = 0;
};
