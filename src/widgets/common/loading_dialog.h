#pragma once

#include <QString>
#include <QVariantAnimation>

#include "widgets/common/overlay_route.h"

class QLabel;

// The fading-circle spinner: twelve dots around a circle, each fading out after its turn,
// one full round per period.
class FadingCircleSpinner : public QWidget {
    Q_OBJECT
public:
    FadingCircleSpinner(int size, int periodMs, QColor color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QVariantAnimation turn_;
};

// The wait indicator: a spinner with an optional text under it, in a box centred in the
// window. It has no button and refuses Escape: only its handle or a dismiss closes it. The text
// is given in its English wording and shown in the current language, anew at each change.
class LoadingDialog : public OverlayRoute {
    Q_OBJECT
public:
    LoadingDialog(QWidget* window, const QString& text);

protected:
    QWidget* content() const override { return box_; }
    void backRequested() override {}
    void retranslate() override;

private:
    QString text_;
    QWidget* box_;
    QLabel* label_;
};
