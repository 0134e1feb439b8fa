/*
 * Builds the top bar's menu button and its popup. A 40×40 tool button toggles a styled QMenu that
 * opens settings windows, help links and a language submenu. buildMenu runs at construction and
 * again on every LanguageChange. Each time it clears and refills the same QMenu, so all texts are
 * translated again. switchLanguage sets the translator's locale, stores the code in QSettings and
 * broadcasts "updateLocale" with the code to all windows through the window manager.
 */
#include "pages/main_window/app_bar/rv_menu_button.h"

#include "app/app_settings.h"
#include "common/l10n/rv_translator.h"
#include "multi_window/rv_link_launcher.h"
#include "multi_window/rv_multi_window_manager.h"
#include "widgets/common/asset_pixmap.h"

#include <QEvent>
#include <QMenu>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Submenus are separate QMenu widgets that do not pick this sheet up from the top menu, so the
// submenu helper below sets it on each one as well.
const QString kMenuLook = QStringLiteral(
    "QMenu { background-color: #1D1E1F; color: #CCCCCC; border: 1px solid #3D3E42; }"
    "QMenu::item { padding: 6px 24px 6px 14px; }"
    "QMenu::item:selected { background-color: #444547; color: #F4B755; }");

// Each settings window is shown together with the page data the manager supplies for its key.
void showSettingsWindow(WindowKey key) {
    RvMultiWindowManager::instance().showWindow(key, RvMultiWindowManager::pageData(key));
}

}  // namespace

RvMenuButton::RvMenuButton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RvMenuButton"));
    setFixedSize(40, 40);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("topMenuButton"));
    button_->setFixedSize(40, 40);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setIcon(QIcon(assetPixmap(QStringLiteral("assets/image/top/top_drum_icon_menu.png"))));
    button_->setIconSize(QSize(36, 36));
    button_->setStyleSheet(QStringLiteral(
        "QToolButton { background-color: #444547; border: none; border-radius: 2px; }"));
    // The press that closes the open menu must not open it again.
    button_->setAttribute(Qt::WA_NoMouseReplay);
    layout->addWidget(button_);
    connect(button_, &QToolButton::clicked, this, &RvMenuButton::toggleMenu);
    buildMenu();
}

void RvMenuButton::buildMenu() {
    // The QMenu is created only on the first call and reused afterwards. clear() removes the old
    // actions before the same entries are added again.
    if (!menu_) {
        menu_ = new QMenu(this);
        menu_->setObjectName(QStringLiteral("topMenu"));
    }
    menu_->clear();
    menu_->setStyleSheet(kMenuLook);
    // Texts are passed untranslated and run through rvTr here, so a rebuild after a language
    // change picks up the new language. The two language names go through rvTr as well.
    const auto add = [this](QMenu* menu, const QString& text, std::function<void()> action) {
        connect(menu->addAction(rvTr(text)), &QAction::triggered, this, std::move(action));
    };
    const auto submenu = [this](const QString& title) {
        QMenu* sub = menu_->addMenu(rvTr(title));
        sub->setStyleSheet(kMenuLook);
        return sub;
    };
    add(menu_, QStringLiteral("Global Settings"),
        [] { showSettingsWindow(WindowKey::globalSettings); });
    add(menu_, QStringLiteral("Global EQ"), [] { showSettingsWindow(WindowKey::globalEQ); });
    add(menu_, QStringLiteral("Firmware Update"), [] { showSettingsWindow(WindowKey::globalFW); });
    QMenu* help = submenu(QStringLiteral("Help"));
    add(help, QStringLiteral("Read Manual"),
        [] { RvLinkLauncher::openLink(RvLinks::productPage); });
    add(help, QStringLiteral("Feedback"), [] { RvLinkLauncher::openLink(RvLinks::contactPage); });
    add(menu_, QStringLiteral("About"), [] { showSettingsWindow(WindowKey::globalAbout); });
    QMenu* language = submenu(QStringLiteral("Language"));
    add(language, QStringLiteral("English"), [] { switchLanguage(QStringLiteral("en")); });
    add(language, QStringLiteral("中文"), [] { switchLanguage(QStringLiteral("zh")); });
}

void RvMenuButton::toggleMenu() {
    // A click while the menu is shown closes it instead of opening it a second time.
    if (menu_->isVisible()) {
        menu_->hide();
        return;
    }
    // Under the button, its right edge on the button's right edge.
    const QSize size = menu_->sizeHint();
    menu_->popup(button_->mapToGlobal(QPoint(button_->width() - size.width(), button_->height())));
}

void RvMenuButton::switchLanguage(const QString& code) {
    // Any code other than "zh" selects the English locale. The code itself is still stored and
    // broadcast exactly as given.
    const bool chinese = code == QLatin1String("zh");
    RvTranslator::instance().setLocale(chinese ? RvLocalizations::chineseLocale
                                               : RvLocalizations::englishLocale);
    QSettings().setValue(QLatin1String(app_settings::softwareLanguageKey), code);
    RvMultiWindowManager::instance().notificationAllWindow(QStringLiteral("updateLocale"), code);
}

void RvMenuButton::changeEvent(QEvent* event) {
    // The rebuild runs before the base class handles the event.
    if (event->type() == QEvent::LanguageChange) buildMenu();
    QWidget::changeEvent(event);
}
