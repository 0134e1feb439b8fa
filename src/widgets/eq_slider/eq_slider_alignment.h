#pragma once

// How an equaliser slider places its value field.
enum class EQSliderAlignment {
    UpAndDown = 0,     // the slider above, the field below
    LeftAndRight = 1,  // the slider on the left, the field on its right
};
