#include "widgets/common/app_theme.h"

#include "common/style/font_families.h"
#include "widgets/common/accent_caret.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFontDatabase>
#include <QPalette>

namespace {

const QColor kBackground(0x05, 0x05, 0x05);
const QColor kText(0xCC, 0xCC, 0xCC);
const QColor kAccent(0xF4, 0xB7, 0x55);

// Registers the fonts shipped beside the program under assets/fonts, if any.
void loadBundledFonts() {
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/assets/fonts"));
    for (const QString& name :
         fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
}

}  // namespace

namespace app_theme {

void apply() {
    loadBundledFonts();
    // The families form a chain: a missing "Source" falls back to the next one installed,
    // and in the end to the system's default font.
    QFont font = QApplication::font();
    font.setFamilies(fontFamilies());
    QApplication::setFont(font);

    QPalette palette = QApplication::palette();
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, kBackground);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, kText);
    palette.setColor(QPalette::Highlight, kAccent);
    QApplication::setPalette(palette);
    AccentCaret::install(kAccent);
}

}  // namespace app_theme
