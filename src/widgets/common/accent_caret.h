#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Draws the text cursor of every line and text editor of the run in one colour. Qt paints the
// caret in the text colour, so the style gives Qt's own caret no width and this filter, put on
// each editor by the style, paints the caret, blinking, over the editor once the editor has
// painted itself.
class AccentCaret : public QObject {
    Q_OBJECT
public:
    // Once per run, before the style sheet is set (the sheet keeps the style beneath it).
    static void install(QColor colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AccentCaret(QColor colour);

    // The editable line or text editor that `watched` is, or is the viewport of.
    static QWidget* editorOf(QObject* watched);
    // The editor that `watched` paints for (itself or the scroll area of its viewport), when it
    // is the focused, editable one.
    QWidget* editorPaintedBy(QObject* watched) const;
    void paintCaret(QWidget* surface, QWidget* editor);
    void restartBlink(QWidget* editor);
    void repaintEditor();

    QColor colour_;
    QTimer blink_;
    bool shown_ = true;
    QPointer<QWidget> editor_;
};
