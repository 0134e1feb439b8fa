// The stored settings of the main window and the shared text sizes, on a private settings file.

#include "app/app_settings.h"
#include "app/shared_text_sizes.h"
#include "widgets/common/shared_text_size.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Checks how stored settings become the main window's starting size, first-run flag, language and
// shared text sizes, each test on a fresh INI file in a temporary folder. Every test opens its own
// QSettings on that file, writes keys either through the app_settings store functions or raw with
// setValue, and reads them back through app_settings::readStartupSettings, localeFor or
// readFontSize. Since init deletes the file before every test function and every data row, no row
// sees values from another.
class StartupSettingsTest : public QObject {
    Q_OBJECT
private:
    // Made once for the whole test object and removed with it; only the file inside is reset
    // between tests.
    QTemporaryDir dir_;
    QString file() const { return dir_.filePath(QStringLiteral("settings.ini")); }

private slots:
    // Runs before every test function and every data row; removing a file that does not exist is
    // harmless, so the first test also starts empty.
    void init() { QFile::remove(file()); }

    void absentSettingsTakeTheDefaults() {
        QSettings settings(file(), QSettings::IniFormat);
        const auto stored = app_settings::readStartupSettings(settings);
        QCOMPARE(stored.windowSize, QSize(1400, 740));
        QVERIFY(stored.firstInstallation);
        QVERIFY(!stored.softwareLanguage.has_value());
        QVERIFY(!app_settings::readFontSize(settings).has_value());
    }

    void storedValuesReadBackAcrossRuns() {
        {
            QSettings settings(file(), QSettings::IniFormat);
            app_settings::storeWindowSize(settings, QSize(1600, 900));
            app_settings::storeFirstInstallationDone(settings);
            settings.setValue(app_settings::softwareLanguageKey, QStringLiteral("zh"));
        }
        QSettings settings(file(), QSettings::IniFormat);
        const auto stored = app_settings::readStartupSettings(settings);
        QCOMPARE(stored.windowSize, QSize(1600, 900));
        QVERIFY(!stored.firstInstallation);
        QCOMPARE(stored.softwareLanguage.value_or(QString()), QStringLiteral("zh"));
    }

    // The width and height are mended separately: in "one side small" the width 1500.5 is kept,
    // cut to 1500, while the height 100 is raised to 740; a value that is not a number falls back
    // as zero does.
    void sizeBelowMinimumOrUnreadableIsMended_data() {
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("too small") << QVariant(800.0) << QVariant(300.0) << QSize(1400, 740);
        QTest::newRow("zero") << QVariant(0) << QVariant(0) << QSize(1400, 740);
        QTest::newRow("not a number") << QVariant(QStringLiteral("wide"))
                                      << QVariant(QStringLiteral("x")) << QSize(1400, 740);
        QTest::newRow("one side small") << QVariant(1500.5) << QVariant(100) << QSize(1500, 740);
    }
    void sizeBelowMinimumOrUnreadableIsMended() {
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(QSize, expected);
        QSettings settings(file(), QSettings::IniFormat);
        settings.setValue(app_settings::windowWidthKey, width);
        settings.setValue(app_settings::windowHeightKey, height);
        QCOMPARE(app_settings::readStartupSettings(settings).windowSize, expected);
    }

    void languageChoosesTheTable_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        // A stored "zh" wins over the system locale; any other stored value, even "fr" on a
        // Chinese system, gives en_US.
        QTest::newRow("zh stored") << QVariant(QStringLiteral("zh")) << "en_US"
                                   << "zh_CN";
        QTest::newRow("en on a Chinese system") << QVariant(QStringLiteral("en")) << "zh_CN"
                                                << "en_US";
        QTest::newRow("other stored value") << QVariant(QStringLiteral("fr")) << "zh_CN"
                                            << "en_US";
        // With nothing stored, any Chinese system locale, zh_TW included, gives zh_CN, and every
        // other locale gives en_US.
        QTest::newRow("none, Chinese system") << QVariant() << "zh_TW"
                                              << "zh_CN";
        QTest::newRow("none, German system") << QVariant() << "de_DE"
                                             << "en_US";
    }
    void languageChoosesTheTable() {
        QFETCH(QVariant, stored);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        QSettings settings(file(), QSettings::IniFormat);
        // An invalid QVariant stands for a key that was never written, so the row leaves it out
        // rather than storing an empty value.
        if (stored.isValid()) settings.setValue(app_settings::softwareLanguageKey, stored);
        const auto read = app_settings::readStartupSettings(settings);
        QCOMPARE(app_settings::localeFor(read.softwareLanguage, system), expected);
    }

    // Only 0 and 2 move the sizes, by +2 and -2; absent, 7 or text all keep them.
    void fontSizeSettingShiftsEverySharedSize_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("offset");
        QTest::newRow("0 enlarges") << QVariant(0) << 2.0;
        QTest::newRow("1 keeps") << QVariant(1) << 0.0;
        QTest::newRow("absent keeps") << QVariant() << 0.0;
        QTest::newRow("2 shrinks") << QVariant(2) << -2.0;
        QTest::newRow("other keeps") << QVariant(7) << 0.0;
        QTest::newRow("not a number keeps") << QVariant(QStringLiteral("big")) << 0.0;
    }
    void fontSizeSettingShiftsEverySharedSize() {
        QFETCH(QVariant, stored);
        QFETCH(double, offset);
        QSettings settings(file(), QSettings::IniFormat);
        if (stored.isValid()) settings.setValue(app_settings::fontSizeKey, stored);
        // The shared sizes are process-wide values, so each row recomputes them from the base
        // sizes instead of adding to the previous row: after "0 enlarges", the "1 keeps" row must
        // see fontSize12 as 12 again, not 14.
        applySharedTextSizes(app_settings::readFontSize(settings));
        QCOMPARE(fontSizeOffset, offset);
        const QList<double> sizes{fontSize12, fontSize13, fontSize14, fontSize16,
                                  fontSize20, fontSize22, fontSize26};
        const QList<double> bases{12, 13, 14, 16, 20, 22, 26};
        // For the "2 shrinks" row, fontSize26 must be 24 and fontSize12 must be 10.
        for (int i = 0; i < bases.size(); ++i) QCOMPARE(sizes[i], bases[i] + offset);
        // The shared widgets take the same sizes.
        QCOMPARE(SharedTextSize::of(22), static_cast<int>(22 + offset));
    }
};

// QTEST_MAIN makes the application and runs every private slot; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StartupSettingsTest)
#include "startup_settings_test.moc"
