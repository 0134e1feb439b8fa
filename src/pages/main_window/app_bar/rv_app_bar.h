#pragma once

#include <QWidget>

class RvDrumWidget;
class RvMenuButton;

// The top bar of the main layout: the logo, then at the right the drum strip and the menu.
class RvAppBar : public QWidget {
    Q_OBJECT
public:
    explicit RvAppBar(QWidget* parent = nullptr);

    RvDrumWidget* drumWidget() const { return drum_; }
    RvMenuButton* menuButton() const { return menu_; }

private:
    RvDrumWidget* drum_;
    RvMenuButton* menu_;
};
