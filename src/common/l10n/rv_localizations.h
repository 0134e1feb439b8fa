#pragma once

#include <QHash>
#include <QString>

// The editor's two text tables, keyed by the English wording of each text: "en_US" maps each
// of its keys to itself, "zh_CN" maps its keys to the Chinese texts.
class RvLocalizations {
public:
    using Table = QHash<QString, QString>;

    static inline const QString englishLocale = QStringLiteral("en_US");
    static inline const QString chineseLocale = QStringLiteral("zh_CN");

    // Locale name to its table.
    static const QHash<QString, Table>& keys();
};

// The web links are keys too: the English table leaves them as they are (the English site),
// the Chinese table gives the matching pages of the Chinese site. Open the translation.
struct RvLinks {
    static inline const QString homePage = QStringLiteral("https://www.velmora.example/");
    static inline const QString productPage =
        QStringLiteral("https://www.velmora.example/products/velmora");
    static inline const QString contactPage = QStringLiteral("https://www.velmora.example/contact");
};

// Messages of this editor that have no wording elsewhere; they are keys of both tables.
struct RvMessages {
    // Some files of a preset export failed to be written.
    static inline const QString exportWriteFailed =
        QStringLiteral("Some presets could not be written. Please check the folder and try again.");
    // A firmware transfer failed to start, failed, or ended early.
    static inline const QString firmwareUpdateFailed =
        QStringLiteral("Firmware update failed. Please keep the device connected and try again.");
    // A chosen file could not be read.
    static inline const QString fileUnreadable =
        QStringLiteral("The file could not be read. Please check the file and try again.");
    // The effect catalogue beside the program could not be read or is damaged.
    static inline const QString catalogueUnreadable =
        QStringLiteral("The effect data could not be loaded. Please reinstall the software.");
    // The browser could not be started for a link.
    static inline const QString linkNotOpened = QStringLiteral("Could not open the link.");
    // A settings window's change did not reach the pedal; its control shows the pedal's value.
    static inline const QString changeNotSent =
        QStringLiteral("The pedal did not answer. The change was not sent.");
};
