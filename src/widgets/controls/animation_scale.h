#pragma once

// One factor over the durations of the controls' animations; tests set it to 0 so that nothing
// waits for an animation.
class AnimationScale {
public:
    static double factor() { return factor_; }
    static void setFactor(double factor) { factor_ = factor < 0 ? 0 : factor; }
    static int scaled(int ms) { return int(ms * factor_); }

private:
    static inline double factor_ = 1.0;
};
