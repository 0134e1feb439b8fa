#pragma once

#include <QColor>
#include <QList>
#include <QListWidget>
#include <QString>

// The model editor's list of a category's models: rows 32 high, names cut on one line, the
// shown model's row highlighted, the scroll bar always there. A tap on a row reports its place.
class RvAlgorithmModelList : public QListWidget {
    Q_OBJECT
public:
    struct Row {
        QString name;
        int fxid = 0;
        bool operator==(const Row&) const = default;
    };

    static constexpr int rowHeight = 32;

    explicit RvAlgorithmModelList(QWidget* parent = nullptr);

    // Shows `rows` with the row of `highlightedFxid` highlighted in `accent`. Rows that did not
    // change keep their place and the scroll position.
    void present(const QList<Row>& rows, int highlightedFxid, const QColor& accent);

    const QList<Row>& rows() const { return rows_; }
    // The highlighted row, -1 for none.
    int highlightedRow() const;

signals:
    void rowTapped(int index);

private:
    QList<Row> rows_;
};
