#pragma once

#include "widgets/common/overlay_route.h"

#include <QPointer>
#include <functional>

class SelectionWidget;
class QVariantAnimation;

// The popup of a drop-down: a dark card with the list, anchored under its field in the
// window's overlay stack. A click beside it or Escape closes it; it has no veil. The card fades
// in and unfolds as it opens.
class DropdownPopup : public OverlayRoute {
    Q_OBJECT
public:
    // `place` gives the card's geometry for the window's size; it is asked again on resize.
    DropdownPopup(QWidget* window, SelectionWidget* list, std::function<QRect(QSize)> place);

    SelectionWidget* list() const { return list_; }
    QWidget* card() const { return card_; }

    // Puts the card in place and plays the opening.
    void startOpening();

    static constexpr int kOpenMs = 300;

protected:
    QWidget* content() const override { return card_; }
    void tappedOutside() override { closeRoute(); }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showProgress(double t);

    SelectionWidget* list_;
    QWidget* card_;
    std::function<QRect(QSize)> place_;
    QRect target_;
    double progress_ = 1.0;
    QPointer<QVariantAnimation> animation_;
};
