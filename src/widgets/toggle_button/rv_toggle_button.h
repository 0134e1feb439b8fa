#pragma once

#include <QAbstractButton>
#include <QPointer>

class TabSelection;

// One tab header: its title in bold, centred, with an accent underline while its tab is the
// one shown. The title is drawn larger while shown. A tap shows its tab: it sets the selection's
// `tabIndex` to the button's index and notifies the selection's listeners, even when that tab
// was shown already. The button follows every later change of `tabIndex`.
class RvToggleButton : public QAbstractButton {
    Q_OBJECT
public:
    // `title` comes translated. Without a selection (nullptr, or one deleted since) the button
    // shows its tab as not shown and a tap changes nothing.
    RvToggleButton(int index, const QString& title, TabSelection* selection,
                   QWidget* parent = nullptr);

    int index() const { return index_; }
    // The tab of this button is the one shown.
    bool isShown() const;
    // The underline's place in the button, whether drawn in the accent colour or not.
    QRect underlineRect() const;
    // The title's font: bold, larger while shown.
    QFont titleFont() const;

    void setTitle(const QString& title);

    QSize sizeHint() const override;

    static constexpr int kUnderlineGap = 6;
    static constexpr int kUnderlineHeight = 2;
    static constexpr int kUnderlineExtra = 15;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTapped();
    QFont fontAt(int baseSize) const;

    int index_;
    QPointer<TabSelection> selection_;
};
