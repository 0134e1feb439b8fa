#pragma once

#include <QPixmap>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include "widgets/common/toast.h"

// The animated holder of one toast. It lies over its whole window, lets every input through,
// and draws the pill horizontally centred at the current vertical alignment (1.0 the bottom
// edge, 0.8 its resting place) with the current opacity. It runs its animation forward once,
// then in reverse.
class ToastWidget : public QWidget {
    Q_OBJECT
public:
    ToastWidget(QWidget* window, const QString& text, ToastMessageType kind, int animationMs);

    QString text() const { return text_; }
    ToastMessageType kind() const { return kind_; }
    // The icon asset of the kind.
    QString iconPath() const;
    static QString iconPathFor(ToastMessageType kind);

    QRect pillRect() const;
    double opacity() const { return opacity_; }
    double alignment() const { return alignment_; }
    bool isReversing() const { return animation_.direction() == QAbstractAnimation::Backward; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize pillSize() const;

    QString text_;
    ToastMessageType kind_;
    QPixmap icon_;
    QVariantAnimation animation_;
    double opacity_ = 0;
    double alignment_ = 1;
};
