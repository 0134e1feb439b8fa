#pragma once

#include "platform/observable.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// Shown while the pedal is in firmware-update mode: the connected picture, "Device Connected",
// the "Updating" line while a transfer runs, the "Firmware Update" button and the hint. The
// button hides while a transfer runs or a handed-over file waits for its transfer.
class FirmwarePage : public QWidget {
    Q_OBJECT
public:
    FirmwarePage(Observable<double>& progress, Observable<std::optional<QString>>& pendingPath,
                 QWidget* parent);

signals:
    void updateRequested();

private:
    void refresh();

    Observable<double>& progress_;
    Observable<std::optional<QString>>& pendingPath_;
    QLabel* updating_;
    QPushButton* button_;
};
