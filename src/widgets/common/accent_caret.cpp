#include "widgets/common/accent_caret.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QTextEdit>

namespace {

bool isTextEditor(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// The application's style with a caret of no width: QTextLayout then draws nothing for it.
// Every widget passes through `polish` before it is first shown (style sheets hand it on to
// the style beneath them), so that is where the caret's filter is put on each line and text
// editor and on a text editor's viewport, which paints its text. The filter then sees the
// events of the editors only, not every event of the run.
class NoCaretStyle : public QProxyStyle {
public:
    NoCaretStyle(const QString& key, QObject* caret) : QProxyStyle(key), caret_(caret) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    using QProxyStyle::polish;
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        // Installing twice keeps one filter.
        if (isTextEditor(widget)) {
            widget->installEventFilter(caret_);
            if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
                area->viewport()->installEventFilter(caret_);
        } else if (auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
                   area && area->viewport() == widget && isTextEditor(area)) {
            widget->installEventFilter(caret_);  // a viewport set after its editor was polished
        }
    }

private:
    QObject* caret_;
};

bool isEditable(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    return false;
}

// The caret's column within the rectangle that the editor reports for it: a line editor
// reports a rectangle reaching 5 px left and 4 px right of the caret (to repaint it whole).
int caretX(const QWidget* editor, const QRect& reported) {
    if (qobject_cast<const QLineEdit*>(editor)) return reported.left() + 5;
    return reported.left();
}

}  // namespace

void AccentCaret::install(QColor colour) {
    static AccentCaret* caret = nullptr;  // one per run, owned by the application
    if (caret) return;
    caret = new AccentCaret(colour);
    caret->setParent(qApp);
    // Setting the style polishes the widgets that exist already; later ones are polished as
    // they are shown.
    QApplication::setStyle(new NoCaretStyle(QApplication::style()->name(), caret));
}

AccentCaret::AccentCaret(QColor colour) : colour_(colour) {
    connect(&blink_, &QTimer::timeout, this, [this] {
        shown_ = !shown_;
        repaintEditor();
    });
}

QWidget* AccentCaret::editorOf(QObject* watched) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return nullptr;
    QWidget* editor = widget;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
        area && area->viewport() == widget)
        editor = area;
    return isEditable(editor) ? editor : nullptr;
}

QWidget* AccentCaret::editorPaintedBy(QObject* watched) const {
    // A text editor's frame paints no text: its viewport does.
    if (qobject_cast<QAbstractScrollArea*>(watched)) return nullptr;
    QWidget* editor = editorOf(watched);
    return editor && editor->hasFocus() ? editor : nullptr;
}

bool AccentCaret::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::InputMethod:
            if (QWidget* editor = editorOf(watched)) restartBlink(editor);
            break;
        case QEvent::FocusOut:
            if (watched == editor_) {
                blink_.stop();
                repaintEditor();
                editor_ = nullptr;
            }
            break;
        case QEvent::Paint:
            if (QWidget* editor = editorPaintedBy(watched); editor && editor == editor_) {
                auto* surface = static_cast<QWidget*>(watched);
                // Let the editor paint first (QObject::event is public), then draw over it.
                static_cast<QObject*>(surface)->event(event);
                if (shown_) paintCaret(surface, editor);
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void AccentCaret::paintCaret(QWidget* surface, QWidget* editor) {
    QRect caret = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (caret.height() <= 0) return;
    if (surface != editor) caret.translate(-surface->mapTo(editor, QPoint(0, 0)));
    QPainter painter(surface);
    painter.fillRect(QRect(caretX(editor, caret), caret.top(), 1, caret.height()), colour_);
}

void AccentCaret::restartBlink(QWidget* editor) {
    if (editor_ != editor) repaintEditor();
    editor_ = editor;
    shown_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (flash >= 2)
        blink_.start(flash / 2);
    else
        blink_.stop();
    repaintEditor();
}

void AccentCaret::repaintEditor() {
    if (!editor_) return;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(editor_.data()))
        area->viewport()->update();
    else
        editor_->update();
}
