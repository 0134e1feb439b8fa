/*
 * Shows a category's models as a non-selectable list whose one highlighted row is drawn by a
 * private delegate. present receives the rows, the fxid to highlight and the accent colour; it
 * stores the rows, reuses items when the count is unchanged, and puts the highlight flag and
 * accent into per-item data roles that the delegate reads when painting. Clicks go out as
 * rowTapped with the row number, and highlightedRow reads the flag back.
 */
#include "pages/main_window/algorithm_model_edit/algorithm_model_list.h"

#include "widgets/common/shared_text_size.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Custom roles above Qt::UserRole, so they never clash with the display text.
constexpr int kHighlightRole = Qt::UserRole + 1;
constexpr int kAccentRole = Qt::UserRole + 2;

// One row: the name cut with an ellipsis between characters where it does not fit, on a
// rounded dark plate in the accent colour when highlighted.
class ModelRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), RvAlgorithmModelList::rowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool highlighted = index.data(kHighlightRole).toBool();
        // The plate is inset 2 px top and bottom and 4 px on the right, leaving gaps between rows
        // and beside the scroll bar.
        const QRect row = option.rect.adjusted(0, 2, -4, -2);
        if (highlighted) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0xFF2B2C2Eu));
            painter->drawRoundedRect(row, 4, 4);
        } else if (option.state & QStyle::State_MouseOver) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0xFF18191Bu));
            painter->drawRoundedRect(row, 4, 4);
        }
        QFont font = option.font;
        font.setPixelSize(SharedTextSize::of(14));
        painter->setFont(font);
        // Text starts 10 px into the plate and stops 6 px before its right edge; elision uses that
        // width.
        const QRect text = row.adjusted(10, 0, -6, 0);
        const QString name = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(),
                                                           Qt::ElideRight, text.width());
        painter->setPen(highlighted ? index.data(kAccentRole).value<QColor>()
                                    : QColor(0xFFCCCCCCu));
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
        painter->restore();
    }
};

}  // namespace

RvAlgorithmModelList::RvAlgorithmModelList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("algorithmModelList"));
    setItemDelegate(new ModelRowDelegate(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With NoSelection the only highlight is the one present sets in the item data.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(
        QStringLiteral("#algorithmModelList { background: transparent; }"
                       "#algorithmModelList QScrollBar:vertical { background: #111214; width: 6px; "
                       "margin: 0; border-radius: 3px; }"
                       "#algorithmModelList QScrollBar::handle:vertical { background: #4A4B4F; "
                       "min-height: 24px; border-radius: 3px; }"
                       "#algorithmModelList QScrollBar::add-line:vertical, #algorithmModelList "
                       "QScrollBar::sub-line:vertical { height: 0; }"
                       "#algorithmModelList QScrollBar::add-page:vertical, #algorithmModelList "
                       "QScrollBar::sub-page:vertical { background: none; }"));
    viewport()->setAutoFillBackground(false);
    // A click outside any item gives an invalid index and emits nothing.
    connect(this, &QListWidget::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit rowTapped(index.row());
    });
}

void RvAlgorithmModelList::present(const QList<Row>& rows, int highlightedFxid,
                                   const QColor& accent) {
    // Equal rows skip all item text work, so repeated refreshes with the same model list cost only
    // the flag checks below.
    if (rows != rows_) {
        rows_ = rows;
        // Same count: the names change in place and the list keeps its scroll position.
        if (count() != rows.size()) {
            clear();
            for (qsizetype i = 0; i < rows.size(); ++i) addItem(new QListWidgetItem);
        }
        for (qsizetype i = 0; i < rows.size(); ++i) item(int(i))->setText(rows[i].name);
    }
    // With fxids 3, 7, 9 and highlightedFxid 7, only row 1 is flagged; an fxid not listed flags
    // none. Data is set only when it differs, so unchanged rows raise no change.
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        QListWidgetItem* row = item(int(i));
        const bool highlighted = rows_[i].fxid == highlightedFxid;
        if (row->data(kHighlightRole).toBool() != highlighted)
            row->setData(kHighlightRole, highlighted);
        if (row->data(kAccentRole).value<QColor>() != accent) row->setData(kAccentRole, accent);
    }
}

// Returns the first flagged row, or -1 when none is flagged or the list is empty.
int RvAlgorithmModelList::highlightedRow() const {
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(kHighlightRole).toBool()) return i;
    return -1;
}
