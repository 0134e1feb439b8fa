#pragma once

#include "widgets/context_menu/context_menu.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

// One entry of a context menu: an optional picture tinted like its text, and the text. An open
// entry, when chosen with the left button, closes its menu first and then runs its action; a
// closed entry is grey, does nothing, and the menu stays open. An entry with a submenu opens it
// beside itself when the pointer rests on it or it is clicked.
class ContextMenuEntry : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString iconPath;  // a picture of the bundle ("assets/image/common/..."); empty: none
        QString text;      // translated
        QColor colour = QColor(0xFFCCCCCCu);  // text and picture while open
        bool tintIcon = true;  // false: a picture with colours of its own is drawn as it is
        bool open = true;
        int height = 40;
        int textSize = 14;  // a shared text size
        std::function<void()> action;
        ContextMenu::Builder submenu;
        int submenuWidth = 120;
    };

    static inline const QColor kClosedColour = QColor(0xFF666666u);
    static inline const QColor kHoverColour = QColor(0xFF333333u);

    ContextMenuEntry(ContextMenu* menu, const Config& config, QWidget* parent = nullptr);

    const Config& config() const { return config_; }
    // The colour the text and picture are drawn in now.
    QColor shownColour() const { return config_.open ? config_.colour : kClosedColour; }
    bool isHovered() const { return hovered_; }

    QSize sizeHint() const override;

signals:
    void chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void choose();

    QPointer<ContextMenu> menu_;
    Config config_;
    QPixmap icon_;
    bool hovered_ = false;
    bool pressed_ = false;
};
