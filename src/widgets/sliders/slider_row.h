#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Pieces shared by the slider rows.
QLabel* makeRowTitle(QWidget* parent, int width, int pixelSize);
// One centred row: the title, a gap of 8, the track taking the rest, `gapAfterTrack`, the field.
QHBoxLayout* layOutSliderRow(QWidget* row, QLabel* title, QWidget* track, QWidget* field,
                             int gapAfterTrack);
// Shows a title on one line, cut with an ellipsis when it does not fit.
void setElidedTitle(QLabel* label, const QString& title);
// No border, transparent background, text and cursor in one colour.
void setFieldLook(QLineEdit* field, const QColor& colour, int pixelSize);
// The value as shown with that many decimals (below 0: none), read back as a number.
double roundedTo(double value, int precision);
// The colours of a module category, in gradient order.
QList<QColor> progressColours(const QString& moduleName);
