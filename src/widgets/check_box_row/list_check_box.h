#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

class QVariantAnimation;

// One row of a slot-choosing list: 20 of space, a check box, then a text area `width` wide
// (20 of space and the title). The row keeps no state of its own: a tap on the box or anywhere
// else on the row asks the owner for the opposite of the shown value through `onChanged`, and
// the row keeps showing its value until the owner sets another with `setValue`.
class List_checkBox : public QAbstractButton {
    Q_OBJECT
public:
    using OnChanged = std::function<void(bool requested)>;

    List_checkBox(bool value, OnChanged onChanged, const QString& title, double width,
                  QWidget* parent = nullptr);

    bool value() const { return value_; }
    // The owner's decision; never reported.
    void setValue(bool value);
    QString title() const { return title_; }
    void setTitle(const QString& title);

    // Where the check box and the title are drawn, in the row's coordinates.
    QRect boxRect() const;
    QRect titleRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fadePress(bool in);

    bool value_;
    OnChanged onChanged_;
    QString title_;
    double width_;
    double pressShade_ = 0;  // 0..1, the press effect's strength
    QVariantAnimation* pressAnimation_;
};

// The check box of the rows and of the dialogs' "All Select": the tick in the accent colour on
// a transparent box with a thin grey border, the same in every state.
void paintListCheckBox(QPainter& painter, const QRectF& box, bool checked);
