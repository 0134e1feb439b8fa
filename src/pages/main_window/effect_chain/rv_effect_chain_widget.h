#pragma once

#include "pages/main_window/effect_chain/effect.h"
#include "pages/main_window/effect_chain/effect_drop_target.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class EffectController;
class EffectItem;
class EffectMenuWidget;
class QHBoxLayout;

// The framed chain area: the signal line across its middle and the modules in a centred row.
// Outside the modules its left and right halves take drops (a new module first or last, a
// chain module to the first or last place) and open the halves' right-click menus.
class EffectChainArea : public QWidget, public EffectDropTarget {
    Q_OBJECT
public:
    explicit EffectChainArea(EffectController* controller, QWidget* parent = nullptr);

    QWidget* moduleRow() const { return row_; }
    QHBoxLayout* moduleLayout() const { return rowLayout_; }
    bool isLeftHalf(QPoint windowPoint) const;

    bool effectDragEnter(const EffectDragingData& data) override;
    void effectDrop(const EffectDragingData& data, QPoint pictureTopLeft, QPoint pointer) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<EffectController> controller_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
};

// The effect chain panel of the main window: the chain area above the module menu bar,
// rebuilt from the effect chain controller whenever it changes.
class RvEffectChainWidget : public QWidget {
    Q_OBJECT
public:
    explicit RvEffectChainWidget(QWidget* parent = nullptr);

    EffectChainArea* chainArea() const { return area_; }
    EffectMenuWidget* menuBar() const { return menu_; }
    // The module views, in chain order.
    QList<EffectItem*> items() const { return items_; }
    // Whether the first module has been selected, once, after the panel's first frame.
    bool firstModuleSelected() const { return firstModuleSelected_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void limitPlaceholders();

    QPointer<EffectController> controller_;
    EffectChainArea* area_;
    EffectMenuWidget* menu_;
    QList<EffectItem*> items_;
    QList<Effect> shownList_;
    int shownIndex_ = -2;
    bool firstSelectionQueued_ = false;
    bool firstModuleSelected_ = false;
};
