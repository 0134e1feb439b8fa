#include "widgets/controls/filtered_line_edit.h"

#include "common/conversion/value_precision.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

FilteredLineEdit::FilteredLineEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QLineEdit::textEdited, this, &FilteredLineEdit::onTextEdited);
}

QString FilteredLineEdit::sanitised(const QString& text, int maxLength) {
    QString kept;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            kept += c;
        else if (c == u'.' || c == u'-')
            kept += c;
    }
    return kept.left(maxLength);
}

void FilteredLineEdit::setProgramText(const QString& text) {
    setText(text);
    setCursorPosition(int(text.size()));
    userEdited_ = false;
}

void FilteredLineEdit::onTextEdited(const QString& text) {
    userEdited_ = true;
    const QString kept = sanitised(text, maxInputLength_);
    if (kept == text) return;
    // Keep the cursor where it was, less the characters removed before it.
    const int removedBefore = int(text.left(cursorPosition()).size() -
                                  sanitised(text.left(cursorPosition()), 1 << 20).size());
    const int cursor = std::clamp(cursorPosition() - removedBefore, 0, int(kept.size()));
    setText(kept);
    setCursorPosition(cursor);
}

void FilteredLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // An edit interrupted by switching windows or by a pop-up stays an edit.
    const auto reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    if (!userEdited_) return;
    userEdited_ = false;
    emit committed();
}

void FilteredLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        clearFocus();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

int sliderInputLength(double min, double max, int precision) {
    // Both ends count, written as a step is written and with the decimals the step asks for, so
    // that every value of the range can be typed (0..1 in steps of 0.01 needs "0.25").
    qsizetype core = 0;
    for (double end : {std::abs(max), std::abs(min)}) {
        core = std::max({core, decimalText(end).size(), setValuePrecision(end, precision).size()});
    }
    return int(core) + (min < 0 ? 1 : 0);
}
