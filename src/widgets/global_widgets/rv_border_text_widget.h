#pragma once

#include <QString>
#include <QWidget>

// A group of settings rows in a thin white frame, its title laid over the frame's top line on
// a patch of the page's background. The title is shown as given; owners translate it.
class RvBorderTextWidget : public QWidget {
    Q_OBJECT
public:
    RvBorderTextWidget(const QString& title, QWidget* child, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // The child's distance from the frame (14 all round at first); the top keeps clear of the
    // title.
    void setInset(int horizontal, int vertical);
    QString title() const { return title_; }
    QWidget* child() const { return child_; }

    // The frame's top edge lies this far below the widget's top; the title rises above it.
    static constexpr int kFrameTop = 11;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QWidget* child_;
};
