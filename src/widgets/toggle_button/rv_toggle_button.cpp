/*
 * Draws one tab header that reads and writes a shared TabSelection. Every change of tabIndex makes
 * each button measure and repaint again. A tap writes this button's index and then notifies.
 * Layout always reserves the height of the shown title (base 16) plus the gap and the bar, and
 * centres that block. The title's centre line and the bar stay in place while the font drops to
 * base 14 when the tab is not shown. Sizes pass through SharedTextSize::of, so the block follows
 * the shared text scale.
 */
#include "widgets/toggle_button/rv_toggle_button.h"

#include "widgets/common/shared_text_size.h"
#include "widgets/toggle_button/tab_selection.h"

#include <QPainter>

#include <algorithm>

namespace {
const QColor kTitleColour(0xFFCCCCCCu);
const QColor kAccent(0xFFF4B755u);
constexpr int kShownSize = 16;
constexpr int kOtherSize = 14;
}  // namespace

RvToggleButton::RvToggleButton(int index, const QString& title, TabSelection* selection,
                               QWidget* parent)
    : QAbstractButton(parent), index_(index), selection_(selection) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setText(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &RvToggleButton::onTapped);
    if (selection_) {
        // The new index is ignored here; paint and sizing ask isShown again.
        selection_->tabIndex.listen(this, [this](int) {
            updateGeometry();
            update();
        });
    }
}

bool RvToggleButton::isShown() const {
    // selection_ is a QPointer, so a deleted selection reads as null and the tab counts as not
    // shown.
    return selection_ && selection_->tabIndex.value() == index_;
}

void RvToggleButton::setTitle(const QString& title) {
    setText(title);
    updateGeometry();
    update();
}

QFont RvToggleButton::fontAt(int baseSize) const {
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(SharedTextSize::of(baseSize));
    return f;
}

QFont RvToggleButton::titleFont() const {
    return fontAt(isShown() ? kShownSize : kOtherSize);
}

QSize RvToggleButton::sizeHint() const {
    // Sized for the larger, shown title, so the row does not move when the tab changes.
    const QFontMetrics large(fontAt(kShownSize));
    // For example, a title 40 px wide in the large font gives a hint 55 wide; the height is one
    // large line plus 6 plus 2.
    const int w = large.horizontalAdvance(text()) + kUnderlineExtra;
    const int h = large.height() + kUnderlineGap + kUnderlineHeight;
    return QSize(w, h);
}

QRect RvToggleButton::underlineRect() const {
    const QFontMetrics fm(titleFont());
    const int w = fm.horizontalAdvance(text()) + kUnderlineExtra;
    const QFontMetrics large(fontAt(kShownSize));
    // The title keeps its centre line; the bar lies 6 below the larger title's box.
    const int top = (height() - (large.height() + kUnderlineGap + kUnderlineHeight)) / 2 +
                    large.height() + kUnderlineGap;
    // The bar's width follows the current font and is centred, so it is narrower when the tab is
    // not shown, though it is drawn only when shown.
    return QRect((width() - w) / 2, top, w, kUnderlineHeight);
}

void RvToggleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont f = titleFont();
    p.setFont(f);
    p.setPen(kTitleColour);
    const QFontMetrics large(fontAt(kShownSize));
    const int blockTop = (height() - (large.height() + kUnderlineGap + kUnderlineHeight)) / 2;
    // The box always has the large line's height, and AlignCenter centres the smaller title inside
    // it.
    const QRect titleBox(0, blockTop, width(), large.height());
    p.drawText(titleBox, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (isShown()) p.fillRect(underlineRect(), kAccent);
}

void RvToggleButton::onTapped() {
    if (!selection_) return;
    // Kept alive across the listeners: one of them may rebuild the row that holds this button.
    QPointer<TabSelection> selection = selection_;
    selection->tabIndex.set(index_);
    // This is checked again because the QPointer turns null if a tabIndex listener deleted the
    // selection. The separate notify lets the tab body hear a tap on the tab already shown.
    if (selection) selection->notifyListeners();
}
