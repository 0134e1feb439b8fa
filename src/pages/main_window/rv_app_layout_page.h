#pragma once

#include <QWidget>

// The main layout shown while a pedal is connected, top to bottom: the 70 px top bar, a 1 px
// accent line, then the preset column (300 wide, its list inset by 10), a 2 px separator and
// the right column (inset by 8) of the preset settings bar, the 250 px effect chain and the
// model editor filling the rest. Each piece comes from its page's folder (main_layout_pieces.h).
class RvAppLayoutPage : public QWidget {
    Q_OBJECT
public:
    explicit RvAppLayoutPage(QWidget* parent = nullptr);

    static constexpr int appBarHeight = 70;
    static constexpr int presetColumnWidth = 300;
    static constexpr int presetColumnInset = 10;
    static constexpr int separatorWidth = 2;
    static constexpr int separatorMargin = 10;
    static constexpr int rightColumnInset = 8;
    static constexpr int effectChainHeight = 250;
};
