#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QString>

#include <functional>

// Pieces the feature alerts share: their buttons, name fields and labels.

// A button drawn on a plate: the bundle's picture when it has one, else a rounded plate of
// `plate`. While disabled the plate is darkened by half and the text turns grey.
class PlateButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString picture;  // "assets/image/..." or empty for the plain plate
        QColor plate = QColor(0x33, 0x33, 0x33);
        QColor text = QColor(0xCC, 0xCC, 0xCC);
        int textSize = 14;  // shared text size
        bool bold = false;
    };
    PlateButton(const QString& objectName, QSize size, Look look, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Look look_;
    QPixmap picture_;
};

// A name field of the alerts: dark, with a thin border that hides while focused (the run draws
// every text cursor in the accent colour). The user's edits pass through `filter` (previous
// text, edited text -> text kept); texts the program puts in are shown as they are.
class AlertNameField : public QLineEdit {
    Q_OBJECT
public:
    using Filter = QString (*)(const QString& previous, const QString& edited);

    AlertNameField(const QString& objectName, const QString& text, Filter filter, QSize size,
                   int textSize, QWidget* parent);

private:
    void onEdited(const QString& edited);

    Filter filter_;
    QString previous_;
};

class QHBoxLayout;
class QVBoxLayout;
class RvAlert;

namespace alert_parts {

// A closable alert in the window of `context`, or nullptr without a window.
RvAlert* makeAlert(QWidget* context);
// The card's column, `width` wide with the alerts' margins.
QVBoxLayout* cardColumn(RvAlert* alert, int width);
// The title in `colour`, with no close picture: "Cancel" or a tap beside the alert closes it;
// with `ruleColour`, the rule under it.
void addTitle(RvAlert* alert, QVBoxLayout* column, const QString& title, const char* colour,
              const char* ruleColour, bool bold = false);
// A label in a column `leftWidth` wide and its field or text beside it.
QHBoxLayout* labelledRow(QWidget* left, int leftWidth, QWidget* right);
// Wires an editing alert's buttons and opens it with the focus in `field`: "Cancel" closes,
// the confirm button and Enter run `accept` (the caller's checks and callback), which gives
// true when the alert may close.
void openEditingAlert(RvAlert* alert, QAbstractButton* cancel, QAbstractButton* confirm,
                      QLineEdit* field, std::function<bool()> accept);
// Refuses, with the length hint as a toast, a name the pedal's name fields would not give
// back (and the empty name unless `emptyAllowed`). True when refused.
bool refuseUnstorableName(const QString& name, bool emptyAllowed);

// A one-line label named `name` in `color` at `size` (a shared text size unless `plainSize`).
QLabel* label(const QString& text, const char* name, const char* color, int size, QWidget* parent,
              bool plainSize = false);
// A 1-pixel rule of `color`.
QWidget* rule(const char* color, QWidget* parent);
// The close picture at the top right of an alert's title.
QAbstractButton* closeCross(QWidget* parent);

}  // namespace alert_parts
