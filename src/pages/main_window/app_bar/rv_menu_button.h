#pragma once

#include <QString>
#include <QWidget>

class QMenu;
class QToolButton;

// The menu button at the right end of the top bar: the settings windows (Global Settings,
// Global EQ, Firmware Update, About), the manual and feedback pages, and the language of the
// main window and of every open settings window.
class RvMenuButton : public QWidget {
    Q_OBJECT
public:
    explicit RvMenuButton(QWidget* parent = nullptr);

    QToolButton* button() const { return button_; }
    QMenu* menu() const { return menu_; }

    // Shows the editor in English ("en") or Chinese ("zh"), stores the choice for the next
    // start and tells every open settings window.
    static void switchLanguage(const QString& code);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildMenu();
    void toggleMenu();

    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
};
