#pragma once

#include "pages/main_window/effect_chain/effect_drop_target.h"

#include <QWidget>

// The layer over the model editor while a chain module is dragged: translucent red with a
// delete icon and "Delete" at its bottom centre. It takes only drags of chain modules (not new
// modules from the menu bar); a drop removes the module where it is now, and nothing when it
// has left the chain meanwhile.
class RvDeleteDropArea : public QWidget, public EffectDropTarget {
    Q_OBJECT
public:
    explicit RvDeleteDropArea(QWidget* parent = nullptr);

    // Where the icon and the text are drawn: centred, their bottom 16 above the lower edge.
    QRect iconRect() const;
    QRect textRect() const;

signals:
    // After a drop that removed a module.
    void moduleRemoved();

protected:
    bool effectDragEnter(const EffectDragingData& data) override;
    void effectDrop(const EffectDragingData& data, QPoint pictureTopLeft, QPoint pointer) override;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;
    QString text_;
};
