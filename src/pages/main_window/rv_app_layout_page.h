#pragma once

#include <QWidget>

// The main layout shown while a pedal is connected: the top bar, the preset column, the
// effect chain and the model editor. For now the frame alone, on the page background.
class RvAppLayoutPage : public QWidget {
    Q_OBJECT
public:
    explicit RvAppLayoutPage(QWidget* parent = nullptr);
};
