#pragma once

#include "platform/observable.h"

#include <QString>

// The on/off state of the settings pages' switch rows. The run keeps one controller per
// untranslated row title, made by the first row with that title, so two rows with one title
// share one value and a rebuilt row (after a language change, say) finds its value again.
class RvSwitchController {
public:
    // The controller registered under `tag`, registered now when there is none.
    static RvSwitchController& forTag(const QString& tag);
    // Whether a controller is registered under `tag`.
    static bool isRegistered(const QString& tag);

    void toggleSwitch() { value.set(!value()); }

    Observable<bool> value{false};

private:
    RvSwitchController() = default;
};
