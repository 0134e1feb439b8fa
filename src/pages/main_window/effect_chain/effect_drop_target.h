#pragma once

#include <QPoint>

struct EffectDragingData;

// A widget that takes chain drags implements this beside QWidget. While a drag runs, the
// widget under the pointer (or its nearest ancestor that is a target) is asked first whether
// it takes the drag; a target that refuses gets nothing more, and the drag does not fall
// through to the targets around it. Points are in the coordinates of the drag's window:
// `pictureTopLeft` is the dragged picture's top-left corner, `pointer` the pointer.
class EffectDropTarget {
public:
    virtual ~EffectDropTarget() = default;

    virtual bool effectDragEnter(const EffectDragingData& data) = 0;
    virtual void effectDragMove(const EffectDragingData& data, QPoint pictureTopLeft,
                                QPoint pointer) {
        (void)data;
        (void)pictureTopLeft;
        (void)pointer;
    }
    virtual void effectDragLeave() {}
    virtual void effectDrop(const EffectDragingData& data, QPoint pictureTopLeft,
                            QPoint pointer) = 0;
};
