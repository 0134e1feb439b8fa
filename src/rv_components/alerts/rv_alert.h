#pragma once

#include <QString>

#include <functional>

#include "widgets/common/overlay_route.h"

class QVariantAnimation;

// A feature alert: a dark card above the window's page, modal on the window's overlay stack
// and closed by its own handle (`closeRoute`). The builders of RvAlertWidget fill `card()`.
class RvAlert : public OverlayRoute {
    Q_OBJECT
public:
    enum class Entrance {
        slideUp,  // rises from the bottom edge to the centre (400 ms)
        growIn,   // grows from a smaller card at the centre (300 ms)
    };
    struct Behaviour {
        Entrance entrance = Entrance::slideUp;
        // A tap beside the card and Escape close the alert (as "Cancel" would); off for an
        // alert that only its owner may close.
        bool userMayClose = true;
    };

    // Made in the window of `context` (the navigator's window when `context` is null); not
    // shown until `open`. `window` must not be null.
    RvAlert(QWidget* window, Behaviour behaviour);

    // The window for `context`: its top window, else the navigator's; null without either.
    static QWidget* windowFor(QWidget* context);

    QWidget* card() const { return card_; }
    // Run by Return or Enter when no field of the card takes the key itself.
    void setEnterAction(std::function<void()> action) { enterAction_ = std::move(action); }
    // Pushes the alert onto its window's stack and starts its entrance.
    void open();

    // Where the card comes to rest, in the alert's coordinates.
    QRect restingGeometry() const;

protected:
    QWidget* content() const override { return card_; }
    void backRequested() override;
    void tappedOutside() override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCard();

    Behaviour behaviour_;
    QWidget* card_;
    QVariantAnimation* entrance_;
    double shown_ = 1.0;  // 0 at the start of the entrance, 1 at rest
    std::function<void()> enterAction_;
};
