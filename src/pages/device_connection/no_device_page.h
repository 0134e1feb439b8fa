#pragma once

#include <QWidget>

// Shown while no pedal is connected (and while one connects): the no-device picture and two
// lines that say what to do.
class NoDevicePage : public QWidget {
    Q_OBJECT
public:
    explicit NoDevicePage(QWidget* parent = nullptr);
};
