#pragma once

#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>

class DragMoveBox;
class RvGlobalEQModel;

// The response graph of the Global EQ page: the grid picture, the axis labels, the curve of
// the record it is given and one drag point per switched-on stage. The low and high cut move
// sideways in a strip across the middle; the four bands move over the whole graph. Everything
// is laid out in fractional coordinates, as the grid is drawn.
class RvEQGraph : public QWidget {
    Q_OBJECT
public:
    explicit RvEQGraph(QWidget* parent = nullptr);

    // Shows `record`: the curve, and the points of the stages that are on, at their values.
    // A point the user is dragging stays where the drag has put it.
    void showRecord(std::shared_ptr<const RvGlobalEQModel> record);

    DragMoveBox* point(int stage) const { return points_[stage]; }

    static constexpr double kWidth = 673.2;
    static constexpr double kHeight = 285.6;

signals:
    void pointMoved(int stage, QPointF translation);
    void pointDropped(int stage, QPointF translation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBackground();

    std::shared_ptr<const RvGlobalEQModel> record_;
    QPixmap background_;
    std::array<DragMoveBox*, 6> points_{};
};
