#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class OverlayStack;

// One modal layer inside a window: it covers the whole window, dims it, keeps mouse and key
// input from reaching what lies beneath, and is closed by its own handle (closeRoute) or with
// the rest of its stack (OverlayStack::dismiss). Subclasses put their content in `content()`'s
// place and decide what a tap beside or on the content and the Escape key do.
class OverlayRoute : public QWidget {
    Q_OBJECT
public:
    explicit OverlayRoute(QWidget* window);

    // A route with a name other than "/" stops OverlayStack::dismiss; dialogs have none.
    QString routeName() const { return routeName_; }
    void setRouteName(const QString& name) { routeName_ = name; }

    bool isOpen() const { return open_; }
    // Closes this route; does nothing when it is already closed.
    void closeRoute();

signals:
    void routeClosed();

protected:
    // The card that holds the route's content; taps inside it are content taps.
    virtual QWidget* content() const = 0;
    // Escape or another back request. Closes the route unless a subclass refuses.
    virtual void backRequested() { closeRoute(); }
    virtual void tappedOutside() {}
    virtual void tappedContent() {}
    // Called when the language changes, to show the route's own texts anew.
    virtual void retranslate() {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class OverlayStack;
    void opened();
    void closed(bool restoreFocus);

    QString routeName_;
    bool open_ = false;
    bool pressedOutside_ = false;
    bool pressedContent_ = false;
    QPointer<QWidget> previousFocus_;
};
