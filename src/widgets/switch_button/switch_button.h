#pragma once

#include <QAbstractButton>
#include <QPixmap>

// An on/off picture with a label. A tap (press and release on the control) flips it and reports
// the new state with `changed`; the owner sends it and updates the button in place with `apply`,
// which never reports.
class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Config {
        QPixmap onImage;
        QPixmap offImage;
        QPixmap pressedImage;  // kept with the others; the picture always follows the value
        QString name;
        bool value = false;
        int labelPixelSize = 14;
    };

    explicit SwitchButton(const Config& config, QWidget* parent = nullptr);

    void apply(const Config& config);
    bool value() const { return config_.value; }
    const Config& config() const { return config_; }
    // The picture shown now.
    const QPixmap& currentImage() const;

    QSize sizeHint() const override;

signals:
    void changed(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTapped();

    Config config_;
};
