#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class EffectController;

// One category's button of the module menu bar: its picture, a double click appends a new
// module of the category, dragging it brings one into the chain.
class EffectMenuButton : public QWidget {
    Q_OBJECT
public:
    EffectMenuButton(int module, EffectController* controller, QWidget* parent = nullptr);

    int module() const { return module_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int module_;
    QPointer<EffectController> controller_;
    QPixmap picture_;
    QPoint pressPoint_;
    bool pressed_ = false;
};

// The module menu bar under the chain: one button per category in module-number order,
// spread over the bar's width.
class EffectMenuWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 80;

    explicit EffectMenuWidget(EffectController* controller, QWidget* parent = nullptr);

    QList<EffectMenuButton*> buttons() const { return buttons_; }

private:
    QList<EffectMenuButton*> buttons_;
};
