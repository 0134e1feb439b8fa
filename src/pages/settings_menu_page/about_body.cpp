/*
 * Builds the About page as a bordered box holding a version line, a scrolling picture and a "Know
 * More" button. retranslate sets every text and reloads the picture, because the picture's file
 * name depends on the language. It runs once at construction and again on each LanguageChange. The
 * picture is also rescaled whenever the scroll area's viewport is resized, which the event filter
 * on that viewport catches.
 */
#include "pages/settings_menu_page/about_body.h"

#include "common/l10n/rv_translator.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_window_manager.h"
#include "multi_window/settings_bodies.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/global_widgets/rv_border_text_widget.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

RvAboutBody::RvAboutBody(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("aboutBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    // content_ has no parent here; it is built up and then handed to box_ below.
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    version_ = new QLabel(content);
    version_->setObjectName(QStringLiteral("aboutVersion"));
    version_->setFixedHeight(30);
    version_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = version_->font();
    f.setPixelSize(14);
    version_->setFont(f);
    version_->setStyleSheet(QStringLiteral("color: #CCCCCC;"));

    area_ = new QScrollArea(content);
    area_->setObjectName(QStringLiteral("aboutPictureArea"));
    area_->setFixedHeight(270);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: #080808; }"
        "QScrollBar:vertical { background: #080808; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #444547; border-radius: 3px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
    // setWidget reparents the label to the scroll area, which then owns it.
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("aboutPicture"));
    picture_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    area_->setWidget(picture_);
    // A viewport resize rescales the picture to the new width.
    area_->viewport()->installEventFilter(this);

    knowMore_ = new QPushButton(content);
    knowMore_->setObjectName(QStringLiteral("aboutKnowMore"));
    knowMore_->setFixedSize(100, 30);
    knowMore_->setCursor(Qt::PointingHandCursor);
    knowMore_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #444547; border: none; border-radius: 2px; color: #CCCCCC; }"
        "QPushButton:pressed { background: #55575A; }"));
    connect(knowMore_, &QPushButton::clicked, this, [] {
        // The main window opens the home page of its own language.
        RvMultiWindowManager::notificationMainWindow(QStringLiteral("Know_More"));
    });

    inner->addWidget(version_);
    inner->addWidget(area_);
    inner->addSpacing(8);
    inner->addWidget(knowMore_, 0, Qt::AlignRight);
    box_ = new RvBorderTextWidget(QString(), content, this);
    box_->setObjectName(QStringLiteral("aboutBox"));
    box_->setInset(8, 8);
    column->addWidget(box_);
    column->addStretch(1);
    retranslate();
}

QString RvAboutBody::picturePath() {
    // The suffix is itself a translation key, so the file chosen follows the current language. The
    // path is rebuilt on each call.
    return QStringLiteral("assets/image/settings/settings_about") + rvTr(QStringLiteral("_en")) +
           QStringLiteral(".png");
}

void RvAboutBody::showPicture() {
    const QPixmap image = assetPixmap(picturePath());
    // The property records the path asked for, even when no picture was found.
    picture_->setProperty("shownText", picturePath());
    if (image.isNull()) {
        // A missing picture leaves the area empty.
        picture_->clear();
        return;
    }
    // Scaled to cover the area's width; a taller picture scrolls.
    const int width = area_->viewport()->width();
    // The width is kept at least 1, so the picture still scales while the viewport has no size
    // yet. scaledToWidth keeps the aspect ratio: a 600×900 picture in a 400 px viewport becomes
    // 400×600.
    const QPixmap shown = image.scaledToWidth(std::max(width, 1), Qt::SmoothTransformation);
    picture_->setPixmap(shown);
    // The label is sized by hand because the scroll range follows the label's size. A label taller
    // than the 270 px area gives a vertical scroll bar.
    picture_->resize(shown.size());
}

bool RvAboutBody::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on in every case; the filter never consumes it.
    if (watched == area_->viewport() && event->type() == QEvent::Resize) showPicture();
    return QWidget::eventFilter(watched, event);
}

void RvAboutBody::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void RvAboutBody::retranslate() {
    box_->setTitle(rvTr(QStringLiteral("About")));
    // No blank between: the Chinese key ends in its own colon.
    version_->setText(rvTr(QStringLiteral("Version:")) + QLatin1String(kVersion));
    knowMore_->setText(rvTr(QStringLiteral("Know More")));
    // The language decides which picture file is shown, so the picture is reloaded with the texts.
    showPicture();
}

// The body is parented to the settings window, which owns it from then on.
QWidget* createAboutBody(RvGlobalSettingWindow& window) {
    return new RvAboutBody(&window);
}
