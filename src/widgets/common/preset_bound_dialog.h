#pragma once

#include <functional>

class OverlayRoute;

// Closes `dialog` when the current preset becomes another one while the dialog is open (switched
// on the pedal, or loaded again): a dialog that acts on the current preset when confirmed must
// not act on the one that came after. `onClosed` runs once it closed so; owners that wait for an
// answer pass the action of the dialog's own close picture.
void closeWhenThePresetChanges(OverlayRoute* dialog, std::function<void()> onClosed = {});
