#pragma once

#include "pages/main_window/effect_chain/effect.h"

#include <QPixmap>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <optional>

class QMimeData;

// What a drag over the chain carries. A drag from the module menu bar brings a new module
// (`insertNew` and `appendNew`); a drag of a chain module moves it (`moveExisting`) and names
// it by its slot id and the chain generation of its start, so that a drop finds the module
// wherever the pedal has put it meanwhile, and finds nothing once it is gone.
struct EffectDragingData {
    QPixmap picture;         // the drop placeholder: the module view, or the category's picture
    QPixmap pointerPicture;  // the picture under the pointer
    QPoint hotSpot;          // where the pointer grabbed `pointerPicture`
    Effect effect;
    bool insertNew = false;
    bool appendNew = false;
    bool moveExisting = false;
    int slotId = -1;  // chain module: its slot
    int module = -1;  // the module number dragged
    std::uint64_t chainGeneration = 0;
};

// The mime type of a chain drag. A payload of this type names a drag of this process by a
// random token; anything else, or a token of another process or of a drag that has ended,
// names nothing.
inline constexpr const char* effectDragMimeType = "application/x-velmora-effect-drag";

// Makes `data` findable through mime payloads until `endEffectDragMime`; gives the payload.
std::unique_ptr<QMimeData> beginEffectDragMime(const EffectDragingData& data);
void endEffectDragMime(const QMimeData* mime);
// The drag a payload names, or none.
std::optional<EffectDragingData> effectDragFromMime(const QMimeData* mime);
