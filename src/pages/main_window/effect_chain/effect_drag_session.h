#pragma once

#include "pages/main_window/effect_chain/effect_draging_data.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>

class EffectController;
class QLabel;
class QMimeData;
class QWidget;

// One drag of a module inside its window, driven by the ordinary mouse events (so that it
// runs the same under any platform, the offscreen one included, and no other program can drop
// anything on the chain): the picture follows the pointer on a layer above the window, the
// drop targets under the pointer are told as it moves, and the release drops on the target
// under it. Escape, a release with no target, the loss of the window or of the mouse button
// end it without a drop. A chain module's drag sets the controller's dragging flag for its
// whole run.
class EffectDragSession : public QObject {
    Q_OBJECT
public:
    // Starts a drag from `source` with the pointer at `globalPointer`; nullptr when another
    // drag is running or there is no window.
    static EffectDragSession* start(QWidget* source, EffectDragingData data,
                                    QPoint globalPointer, EffectController* controller);
    // The drag running in this process, or nullptr.
    static EffectDragSession* active();

    ~EffectDragSession() override;

    const EffectDragingData& data() const { return data_; }
    // The layer showing the picture under the pointer.
    QWidget* pictureLayer() const;
    // The target under the pointer that took the drag, or nullptr.
    QWidget* currentTarget() const { return target_; }

    // Ends the drag without a drop.
    void cancel();
    // Asks the targets again at the pointer's last place (after the views under it changed).
    void retarget();

signals:
    void finished(bool dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EffectDragSession(QWidget* window, EffectDragingData data, EffectController* controller);
    void moveTo(QPoint globalPointer);
    void drop(QPoint globalPointer);
    void finish(bool dropped);
    QWidget* targetAt(QPoint windowPoint) const;

    QPointer<QWidget> window_;
    EffectDragingData data_;
    QPointer<EffectController> controller_;
    std::unique_ptr<QMimeData> mime_;
    QPointer<QLabel> picture_;
    QPointer<QWidget> target_;
    bool targetAccepts_ = false;
    QPoint lastPointer_;
    bool done_ = false;
};
