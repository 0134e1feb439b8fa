#pragma once

// The arguments of a picture taker: the folder the pictures go to and the language to show
// (en_US or zh_CN), with the tag ("en" or "zh") that ends the pictures' names.
//
//   picture_taker OUTPUT_FOLDER en_US|zh_CN

#include <QDir>
#include <QString>

#include <cstdio>
#include <optional>

struct ScreenshotArgs {
    QDir out;
    QString locale;
    QString tag;
};

// The arguments; none, after the usage line, when they are not two.
inline std::optional<ScreenshotArgs> screenshotArgs(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER en_US|zh_CN\n", argc > 0 ? argv[0] : "");
        return std::nullopt;
    }
    const QString locale = QString::fromLocal8Bit(argv[2]);
    const QString tag =
        locale.startsWith(QLatin1String("zh")) ? QStringLiteral("zh") : QStringLiteral("en");
    return ScreenshotArgs{QDir(QString::fromLocal8Bit(argv[1])), locale, tag};
}
