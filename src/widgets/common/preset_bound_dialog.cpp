/*
 * Subscribes, with the dialog as owner, to preset changes; on one it closes the dialog if still
 * open and then runs the optional callback.
 */
#include "widgets/common/preset_bound_dialog.h"

#include "common/event_bus/global_event_bus.h"
#include "model/rv_model_events.h"
#include "widgets/common/overlay_route.h"

#include <QPointer>

void closeWhenThePresetChanges(OverlayRoute* dialog, std::function<void()> onClosed) {
    if (!dialog) return;
    QPointer<OverlayRoute> guard(dialog);
    GlobalEventBus::instance().subscribe<RvPresetChangedEvent>(
        dialog, [guard, onClosed = std::move(onClosed)](const RvPresetChangedEvent&) {
            // A deleted or already closed dialog is left alone.
            if (!guard || !guard->isOpen()) return;
            // Copied: the dialog, and this listener with it, may be gone once closed.
            const std::function<void()> then = onClosed;
            guard->closeRoute();
            if (then) then();
        });
}
