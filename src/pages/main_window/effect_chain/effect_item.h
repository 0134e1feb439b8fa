#pragma once

#include "pages/main_window/effect_chain/effect.h"
#include "pages/main_window/effect_chain/effect_drop_target.h"

#include <QPointer>
#include <QWidget>

class EffectController;
class QVariantAnimation;

// One module of the chain: its switch picture, its module picture (on or off) and its model
// name, with a placeholder on each side that opens while a drag hovers beside it. A click
// selects it, a click on the switch switches it, a right click opens its menu (Copy, Paste,
// Delete), dragging the picture moves it. Made anew at every rebuild of the chain.
class EffectItem : public QWidget, public EffectDropTarget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 90;
    static constexpr int pictureMargin = 10;
    static constexpr int gap = 10;
    static constexpr int nameWidth = 80;
    static constexpr int animationMs = 200;
    // A full chain leaves little room: a gap still opens this wide.
    static constexpr int minimumPlaceholder = 24;

    EffectItem(const Effect& effect, EffectController* controller, bool selected,
               QWidget* parent = nullptr);

    const Effect& effect() const { return effect_; }
    EffectOnWillAccptState dropSide() const { return dropSide_; }
    bool dragHovers() const { return hovered_; }
    // The feedback of a drag (a gap opening or closing, the lift) is still on its way.
    bool isAnimating() const;

    // In this widget's coordinates, without the placeholders' room.
    QRect switchRect() const;
    QRect pictureRect() const;
    QRect nameRect() const;
    // The view's left edge in window coordinates where it rests, measured once after its first
    // frame; (0, 0) before. A drag's side is judged against it, so the gaps that open and close
    // as the drag moves, and move the row, do not move the sides.
    QPoint globalOffset() const { return globalOffset_; }
    // Measures the resting place again after the chain panel's size changed with no drag
    // running; a view not yet measured waits for its first frame.
    void restingPlaceMoved();
    // The model name as drawn (cut to its room).
    QString shownName() const;
    // The widest a placeholder may open, so that the chain keeps within its area.
    void setPlaceholderLimit(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    bool effectDragEnter(const EffectDragingData& data) override;
    void effectDragMove(const EffectDragingData& data, QPoint pictureTopLeft,
                        QPoint pointer) override;
    void effectDragLeave() override;
    void effectDrop(const EffectDragingData& data, QPoint pictureTopLeft, QPoint pointer) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int placeholderRoom() const;
    int leftRoom() const;
    int rightRoom() const;
    void measureGlobalOffset();
    void setSide(EffectOnWillAccptState side, bool hovered);
    void animateTo(QVariantAnimation* animation, double value);
    void openMenu(QPoint windowPosition);
    void startDrag(QPoint globalPointer);

    Effect effect_;
    QPointer<EffectController> controller_;
    bool selected_;
    EffectOnWillAccptState dropSide_ = EffectOnWillAccptState::middle;
    bool hovered_ = false;
    QPoint globalOffset_;
    bool measured_ = false;
    QPixmap placeholder_;
    int placeholderLimit_ = 1 << 20;
    QVariantAnimation* leftGrow_;
    QVariantAnimation* rightGrow_;
    QVariantAnimation* lift_;
    QPoint pressPoint_;
    bool pressedOnPicture_ = false;
    bool pressed_ = false;
};
