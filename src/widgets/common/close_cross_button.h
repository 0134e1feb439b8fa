#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

// The close control of a dialog's title: a picture when the bundle has it, else a drawn cross.
class CloseCrossButton : public QAbstractButton {
    Q_OBJECT
public:
    CloseCrossButton(int size, QColor color, const QPixmap& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QPixmap picture_;
};
