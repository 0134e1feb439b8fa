#pragma once

#include <QWidget>

// The layer over the model editor while a chain module is dragged: translucent red with a
// delete icon and "Delete" at its bottom centre. It takes only chain-module drags of this run;
// a drop removes the module, when it is still in the chain.
class RvDeleteDropArea : public QWidget {
    Q_OBJECT
public:
    explicit RvDeleteDropArea(QWidget* parent = nullptr);

    // Where the icon and the text are drawn: centred, their bottom 16 above the lower edge.
    QRect iconRect() const;
    QRect textRect() const;

signals:
    // After a drop that removed a module.
    void moduleRemoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;
    QString text_;
};
