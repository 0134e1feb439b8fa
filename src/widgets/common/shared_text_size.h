#pragma once

#include <functional>

// The shared text sizes of the run (12 to 26 plus the run's offset). The application installs
// the provider; without one a size is its base value, as in a settings window.
class SharedTextSize {
public:
    static std::function<int(int base)>& provider() {
        static std::function<int(int)> p;
        return p;
    }
    static int of(int base) { return provider() ? provider()(base) : base; }
};
