#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class RvBorderTextWidget;

// The About page: the program's version, the picture of the current language in an area that
// scrolls, and "Know More", which asks the main window to open the maker's home page.
class RvAboutBody : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kVersion = "1.0.0";

    explicit RvAboutBody(QWidget* parent = nullptr);

    // "assets/image/settings/settings_about_en.png" or its Chinese twin, by language.
    static QString picturePath();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void showPicture();

    RvBorderTextWidget* box_;
    QLabel* version_;
    QScrollArea* area_;
    QLabel* picture_;
    QPushButton* knowMore_;
};
