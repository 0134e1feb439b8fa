#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class RvBorderTextWidget;
class RvElidedPathLabel;

// The Firmware Update page: the user chooses a firmware file (".bin" with this pedal's mark)
// and "Update" hands its path to the main window, which switches the pedal to its update mode
// and sends the file once the pedal answers in that mode. Below, how to start the pedal in
// update mode by hand.
class RvFWUpdateBody : public QWidget {
    Q_OBJECT
public:
    explicit RvFWUpdateBody(QWidget* parent = nullptr);

    QString firmwarePath() const { return firmwarePath_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void browse();
    void update();
    void setFirmwarePath(const QString& path);
    void warnAboutPath();
    void retranslate();

    QString firmwarePath_;
    RvBorderTextWidget* updateBox_;
    RvBorderTextWidget* recoveryBox_;
    QLabel* hint_;
    RvElidedPathLabel* pathField_;
    QPushButton* browseButton_;
    QPushButton* updateButton_;
    QLabel* recoveryText_;
};
