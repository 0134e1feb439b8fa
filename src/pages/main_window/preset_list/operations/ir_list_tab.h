#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;

// One row of the IR tab: the slot's two-digit number and its user IR name, painted by the row
// (two labels a row made the tab the dearest part of the main layout to build). A right click
// asks the tab for the slot's menu.
class IrListRow : public QWidget {
    Q_OBJECT
public:
    IrListRow(int slot, QWidget* parent);
    int slot() const { return slot_; }
    void setName(const QString& name);
    QString name() const;

signals:
    void menuRequested(int slot, const QPoint& globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int slot_;
    bool hovered_ = false;
    QString number_;
    QString name_;
};

// The "IR(20)" tab of the preset column: a header ("No.", "IR Name") and the pedal's 20 user
// IR slots with their names, each with a menu to replace the slot's IR (through the IR
// manager) or rename it. The names follow the pedal's user IR list whenever it is read.
class IrListTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 20;
    static constexpr int kRowHeight = 30;
    static constexpr int kHeaderHeight = 32;

    explicit IrListTab(QWidget* parent = nullptr);

    IrListRow* row(int slot) const { return rows_.value(slot); }

    // Shows the names the catalogue holds now.
    void refresh();

    // The menu entries' actions.
    void importIr(int slot);
    void renameIr(int slot);

    // The slot number as shown: 01 to 20.
    static QString slotNumber(int slot);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showMenu(int slot, const QPoint& globalPos);
    void retranslate();

    QLabel* numberTitle_;
    QLabel* nameTitle_;
    QScrollArea* scroll_;
    QList<IrListRow*> rows_;
};
