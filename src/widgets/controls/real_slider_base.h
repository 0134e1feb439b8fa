#pragma once

#include <QRectF>
#include <QWidget>

#include <optional>

// A horizontal slider over a real range, drawn by its subclass. A press on the track and every
// move with the left button held report the position under the pointer; with divisions the
// position snaps to them. Setting the value never reports.
//
// While the user holds the slider, its owner's values are kept rather than shown, so that the
// thumb stays under the pointer; the last one kept comes back at the release, so that the
// control then shows what its owner last gave without being moved again.
class RealSliderBase : public QWidget {
    Q_OBJECT
public:
    explicit RealSliderBase(QWidget* parent = nullptr);

    void setRange(double min, double max);
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    // 0: continuous.
    void setDivisions(int divisions);
    int divisions() const { return divisions_; }
    void setValue(double value);
    double value() const { return value_; }

    bool isDragging() const { return dragging_; }

    // The value to show for one the owner gives: `given`, or while the user holds the slider
    // `current`, with `given` kept for the release.
    double ownerValue(double current, double given);
    // A value the user sends during the hold replaces what was kept: the device then holds
    // the user's value.
    void dropKeptValue() { kept_.reset(); }

    QSize sizeHint() const override { return QSize(160, 24); }
    QSize minimumSizeHint() const override { return QSize(40, 24); }

    // The position that a pointer at local x stands for.
    double positionAt(double x) const;
    // The local x of the thumb's centre for a value.
    double xFor(double value) const;

signals:
    void dragStarted();
    void positionReported(double position);
    // At the release, before `dragFinished`, when an owner's value was kept during the hold.
    void keptValueReleased(double value);
    void dragFinished();

protected:
    // Horizontal room kept at each end of the track for half the thumb.
    virtual double thumbHalfWidth() const = 0;
    virtual void paintSlider(QPainter& painter) = 0;
    QRectF trackSpan() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void finishDrag();

    double min_ = 0;
    double max_ = 1;
    double value_ = 0;
    int divisions_ = 0;
    bool dragging_ = false;
    std::optional<double> kept_;
};
