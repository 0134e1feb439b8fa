#pragma once

#include <QWidget>

// The bar of the progress alert: a bordered 10-high track filled to the value (0 to 100) in
// the accent colour, the value with "%" under it. The user cannot move it.
class ProgressAlertBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressAlertBar(QWidget* parent);
    void setValue(double percent);
    double value() const { return value_; }
    // "50%": the value as a whole number, as the bar shows it.
    QString valueText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_ = 0;
};
