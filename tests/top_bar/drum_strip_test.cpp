// The drum strip of the top bar: its rhythm tables, and each control of the real strip in the
// connected main window against a virtual pedal, checked in the pedal's memory and in what the
// strip shows once the pedal has answered.

#include "common/l10n/rv_translator.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "rv_components/drum/rv_drum_styles.h"
#include "rv_components/drum/rv_drum_widget.h"
#include "top_bar/connected_app.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/sliders/rv_slider.h"

#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QtTest>

using namespace top_bar_test;

namespace {

// Opens the rhythm menu on its field, then the genre's list, and clicks the rhythm there.
bool chooseStyle(RvDrumWidget* strip, const QString& name) {
    // Returns false for a missing strip, a menu that does not open, a genre entry without a
    // "drumStyleList" list (this ends the search instead of skipping the genre), or a name found
    // in no genre.
    if (!strip) return false;
    QTest::mouseClick(strip->styleButton(), Qt::LeftButton);
    if (!waitUntil([&] { return strip->styleMenu()->isVisible(); })) return false;
    for (QAction* genre : strip->styleMenu()->actions()) {
        QListWidget* list =
            genre->menu() ? genre->menu()->findChild<QListWidget*>(QStringLiteral("drumStyleList"))
                          : nullptr;
        if (!list) return false;
        const auto found = list->findItems(name, Qt::MatchExactly);
        if (found.isEmpty()) continue;
        // The genre's submenu is opened by hand at the top right of its entry, as hovering would
        // open it, because the list only takes clicks while it is shown.
        strip->styleMenu()->setActiveAction(genre);
        genre->menu()->popup(
            strip->styleMenu()->mapToGlobal(strip->styleMenu()->actionGeometry(genre).topRight()));
        if (!waitUntil([&] { return list->isVisible(); })) return false;
        // Scrolling puts the item's rect inside the viewport; "Nu-Metal 2", the 30th rock rhythm,
        // lies below the visible part.
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
        // Success means the click closed the whole menu, not merely that the item was found.
        return !strip->styleMenu()->isVisible();
    }
    return false;
}

// Ctrl+A selects the field's current text, so the typed text replaces it instead of being
// appended; Return commits the value.
void typeValue(RvSlider* slider, const QString& text) {
    FilteredLineEdit* field = slider->valueField();
    // A menu closed just before leaves no window active, and an inactive window takes no
    // focus.
    QApplication::setActiveWindow(field->window());
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The button's icon and the asset are both rendered at 22x22 and compared pixel by pixel.
bool shows(QToolButton* button, const char* picture) {
    const QImage wanted = QIcon(assetPixmap(QLatin1String(picture))).pixmap(22, 22).toImage();
    return button->icon().pixmap(22, 22).toImage() == wanted;
}

// A drum record as the pedal pushes it: state, genre, style, tempo (int2 each), sync, volume.
std::vector<std::string> drumPush(int state, int genre, int style, int bpm, int sync, int vol) {
    // Each value is written as unpadded lowercase hex bytes, low byte first for the int2 fields.
    // For example, bpm 133 (0x85) gives "85" then "0", and 300 (0x12C) gives "2c" then "1", for
    // ten byte words after the code.
    std::vector<std::string> words{"push", "13000000"};
    const auto byte = [&](int v) { words.push_back(QString::number(v & 0xFF, 16).toStdString()); };
    for (int v : {state, genre, style, bpm}) {
        byte(v);
        byte(v >> 8);
    }
    byte(sync);
    byte(vol);
    return words;
}

}  // namespace

// QtTest runs initTestCase before all other slots wherever it is declared, then the rest in
// declaration order. Every test therefore shares one connected app and pedal, and later tests
// start from the state earlier ones left (for example drumSync 0 before the sync test).
class DrumStripTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConnectedApp> app_;

    // The strip is looked up on each call because replugging the pedal builds a new layout and
    // strip.
    RvDrumWidget* strip() const { return app_->find<RvDrumWidget>(); }
    GlobalDataDrum& drum() const { return GlobalDataStruct::sharedInstance()->globalDataDrum; }

private slots:
    // A rhythm's index is style + genre * 65536. Indices outside the tables give no name, which
    // the rows express as an empty string.
    void rhythmTables_data() {
        QTest::addColumn<int>("genre");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("name");
        QTest::newRow("last rock") << 0 << 29 << "Nu-Metal 2";
        QTest::newRow("first rock") << 0 << 0 << "Rock 1";
        QTest::newRow("samba") << 6 << 5 << "Samba";
        QTest::newRow("nine eight") << 7 << 9 << "9/8";
        QTest::newRow("past rock") << 0 << 30 << QString();
        QTest::newRow("genre past the table") << 8 << 0 << QString();
        QTest::newRow("negative genre") << -1 << 0 << QString();
        QTest::newRow("negative style") << 1 << -1 << QString();
    }
    void rhythmTables() {
        QFETCH(int, genre);
        QFETCH(int, style);
        QFETCH(QString, name);
        QCOMPARE(getElementAtIndex(genre, style).value_or(QString()), name);
        // For example, Samba (genre 6, style 5) must map back to 5 + 6 * 65536 = 393221.
        if (!name.isEmpty()) QCOMPARE(getIndexForElement(name), style + genre * 65536);
    }
    // All 100 rhythm names are distinct, so looking an index up by name is unambiguous; an unknown
    // name gives -1.
    void everyStyleNameIsItsOwn() {
        QSet<QString> names;
        int count = 0;
        for (const RvDrumGenre& genre : drumGenres()) {
            count += genre.styles.size();
            for (const QString& s : genre.styles) names.insert(s);
        }
        QCOMPARE(count, 100);
        QCOMPARE(names.size(), 100);
        QCOMPARE(getIndexForElement(QStringLiteral("nope")), -1);
    }
    // The accepted and refused codes sit next to each other (0x5200 and 0x5201, 0x01050004 and
    // 0x01050008), so this fixes the exact codes that redraw the strip.
    void redrawCodes() {
        for (std::int64_t code :
             {0x5200, 0x01050004, 0x10000000, 0x13000000, 0x8100, 0x8600, 0x86FF})
            QVERIFY2(RvDrumWidget::redrawsOn(code), qPrintable(QString::number(code, 16)));
        for (std::int64_t code : {0x11000001, 0x11000000, 0x01050008, 0x5201, 0x9100})
            QVERIFY2(!RvDrumWidget::redrawsOn(code), qPrintable(QString::number(code, 16)));
    }

    void initTestCase() {
        app_ = std::make_unique<ConnectedApp>();
        QVERIFY(app_->start());
        QVERIFY(strip());
    }

    // pedalHolds waits for the pedal's memory. The icon only changes once the pedal has answered,
    // hence QTRY for the picture.
    void playAndStopFollowThePedal() {
        QCOMPARE(drum().drumState, 0);
        QTest::mouseClick(strip()->playButton(), Qt::LeftButton);
        QVERIFY(app_->pedalHolds("drumState", 1));
        QTRY_VERIFY(shows(strip()->playButton(), "assets/image/top/top_drum_icon_stop.png"));
        QTest::mouseClick(strip()->playButton(), Qt::LeftButton);
        QVERIFY(app_->pedalHolds("drumState", 0));
        QTRY_VERIFY(shows(strip()->playButton(), "assets/image/top/top_drum_icon_play.png"));
    }

    void aStyleChosenInTheMenuIsPlayed() {
        // The menu opens and closes on the field.
        QTest::mouseClick(strip()->styleButton(), Qt::LeftButton);
        QTRY_VERIFY(strip()->styleMenu()->isVisible());
        QTest::mouseClick(strip()->styleButton(), Qt::LeftButton);
        QTRY_VERIFY(!strip()->styleMenu()->isVisible());

        QVERIFY(chooseStyle(strip(), QStringLiteral("Samba")));
        // Samba is genre 6, style 5 in the rhythm tables above.
        QVERIFY(app_->pedalHolds("drumGenre", 6));
        QVERIFY(app_->pedalHolds("drumStyle", 5));
        QTRY_COMPARE(strip()->shownStyle(), QStringLiteral("Samba"));
        QVERIFY(chooseStyle(strip(), QStringLiteral("9/8")));
        QVERIFY(app_->pedalHolds("drumGenre", 7));
        QTRY_COMPARE(strip()->shownStyle(), QStringLiteral("9/8"));
        // The last rock rhythm is reached by scrolling its list.
        QVERIFY(chooseStyle(strip(), QStringLiteral("Nu-Metal 2")));
        QVERIFY(app_->pedalHolds("drumStyle", 29));
        QTRY_COMPARE(strip()->shownStyle(), QStringLiteral("Nu-Metal 2"));
    }

    // The typed volume first reaches the pedal; the shared drum record only follows once the
    // pedal's answer is decoded.
    void volumeAndTempoReachThePedal() {
        typeValue(strip()->volumeSlider(), QStringLiteral("55"));
        QVERIFY(app_->pedalHolds("drumVol", 55));
        QTRY_COMPARE(drum().drumVol, 55);
        QCOMPARE(strip()->volumeSlider()->value(), 55.0);
        typeValue(strip()->tempoSlider(), QStringLiteral("133"));
        QVERIFY(app_->pedalHolds("drumBPM", 133));
        QTRY_COMPARE(strip()->tempoSlider()->value(), 133.0);
    }

    void footswitchModeFromItsDropDown() {
        DropdownSearch* field = strip()->footswitchField();
        const QStringList modes{QStringLiteral("Stomp Mode"), QStringLiteral("Preset Mode")};
        for (int mode : {0, 1}) {
            // The click at (10, 10) lands inside the field and opens its popup. A list row's index
            // is the mode the pedal stores as "group": 0 is Stomp, 1 is Preset.
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, 10));
            QTRY_VERIFY(field->isPopupOpen());
            QListWidget* list = field->popup()->list()->list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(mode)).center());
            QVERIFY(app_->pedalHolds("group", mode));
            QTRY_COMPARE(GlobalDataStruct::sharedInstance()->globalDataFS.group, mode);
            // The strip redraws one turn after the record has been decoded.
            QTRY_COMPARE(field->getSelectedItem().value_or(QString()), modes[mode]);
        }
    }

    void syncFlipsAtOnceAndKeepsBothTemposTogether() {
        QCOMPARE(drum().drumSync, 0);
        QTest::mouseClick(strip()->syncButton(), Qt::LeftButton);
        // Written into the record first: the picture and the tempo's source change at once.
        QCOMPARE(drum().drumSync, 1);
        QVERIFY(shows(strip()->syncButton(), "assets/image/settings/settings_btn_on.png"));
        QVERIFY(app_->pedalHolds("drumSync", 1));

        // With sync on, a typed tempo is expected both on the pedal and in the current preset's
        // scene BPM.
        typeValue(strip()->tempoSlider(), QStringLiteral("150"));
        QVERIFY(app_->pedalHolds("drumBPM", 150));
        const auto& preset = RvModelPresetControl::sharedInstance().currentPreset;
        QTRY_COMPARE(preset->scene.presetBPM.value_or(0), 150);
        QTRY_COMPARE(strip()->tempoSlider()->value(), 150.0);

        // Two taps before any answer send on and then off again. The strip is told the sync
        // is off while the pedal holds it on, so only the second tap reaching the pedal
        // turns it off there.
        QVERIFY(app_->pedal().control(drumPush(drum().drumState, drum().drumGenre, drum().drumstyle,
                                               drum().drumBPM, 0, drum().drumVol)));
        // The pushed record changes only what the app is told: the strip shows sync off while the
        // pedal's memory still holds 1.
        QTRY_COMPARE(drum().drumSync, 0);
        QTRY_VERIFY(shows(strip()->syncButton(), "assets/image/settings/settings_btn_off.png"));
        QCOMPARE(app_->pedalGlobal("drumSync"), 1);
        // Each tap flips the shared record at once, before any answer arrives: first to 1, then
        // back to 0.
        QTest::mouseClick(strip()->syncButton(), Qt::LeftButton);
        QCOMPARE(drum().drumSync, 1);
        QTest::mouseClick(strip()->syncButton(), Qt::LeftButton);
        QCOMPARE(drum().drumSync, 0);
        // The first tap asks for on, which the pedal already holds; only the second, asking for
        // off, changes the pedal.
        QVERIFY(app_->pedalHolds("drumSync", 0));
        QTRY_COMPARE(drum().drumSync, 0);
        QTest::mouseClick(strip()->syncButton(), Qt::LeftButton);
        QVERIFY(app_->pedalHolds("drumSync", 1));
    }

    void aDrumRecordPushedByThePedalRedrawsTheStrip() {
        // State 1 means playing, so the play button shows the stop picture. Genre 1, style 4 is
        // expected to be shown as "Swing".
        QVERIFY(app_->pedal().control(drumPush(1, 1, 4, 97, 0, 33)));
        QTRY_COMPARE(strip()->shownStyle(), QStringLiteral("Swing"));
        QCOMPARE(strip()->volumeSlider()->value(), 33.0);
        QCOMPARE(strip()->tempoSlider()->value(), 97.0);
        QVERIFY(shows(strip()->playButton(), "assets/image/top/top_drum_icon_stop.png"));
        // Numbers the tables do not know show "Error" and break nothing.
        QVERIFY(app_->pedal().control(drumPush(0, 9, 0, 97, 0, 33)));
        QTRY_COMPARE(strip()->shownStyle(), QStringLiteral("Error"));
    }

    void theStripIsTranslated() {
        RvTranslator::instance().setLocale(RvLocalizations::chineseLocale);
        QTRY_COMPARE(strip()->syncButton()->text(), rvTr(QStringLiteral("Sync")));
        // This check guards against the comparison above passing only because the Chinese text
        // equals the English one.
        QVERIFY(strip()->syncButton()->text() != QStringLiteral("Sync"));
        QCOMPARE(strip()->footswitchField()->config().items.value(0),
                 rvTr(QStringLiteral("Stomp Mode")));
        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        QTRY_COMPARE(strip()->syncButton()->text(), QStringLiteral("Sync"));
    }

    // The two sliders share the 40-high box: each holds its whole thumb (no part of the track
    // hangs out of its slider or the slider out of the box), in both languages.
    void theSlidersHoldTheirWholeThumbs() {
        for (const QString& locale :
             {RvLocalizations::chineseLocale, RvLocalizations::englishLocale}) {
            RvTranslator::instance().setLocale(locale);
            // Waiting for the translated text lets the strip's layout settle before its geometry
            // is measured.
            QTRY_COMPARE(strip()->syncButton()->text(), rvTr(QStringLiteral("Sync")));
            for (RvSlider* slider : {strip()->volumeSlider(), strip()->tempoSlider()}) {
                QVERIFY(slider && slider->slider() && slider->parentWidget());
                const QWidget* track = slider->slider();
                // The track must be at least as tall as the thumb, or part of the thumb would be
                // cut off.
                QVERIFY2(track->height() >= RvSlider::kThumbDiameter, qPrintable(locale));
                QVERIFY2(slider->rect().contains(track->geometry()), qPrintable(locale));
                QVERIFY2(slider->parentWidget()->rect().contains(slider->geometry()),
                         qPrintable(locale));
            }
        }
    }

    void survivesUnplugAndReplug() {
        // The QPointer turns null once unplugging deletes the old strip; strip() afterwards finds
        // the one built on replug.
        QPointer<RvDrumWidget> before = strip();
        QVERIFY(app_->pedal().control({"unplug"}));
        QTRY_VERIFY_WITH_TIMEOUT(!before, 10000);
        QVERIFY(app_->pedal().control({"replug"}));
        QVERIFY(app_->waitForLayout());
        // The new strip shows what the pedal holds.
        QTRY_COMPARE(strip()->volumeSlider()->value(), double(app_->pedalGlobal("drumVol")));
        // Genre 3, style 6 is expected to show "Fusion".
        QVERIFY(app_->pedal().control(drumPush(0, 3, 6, 101, 0, 44)));
        QTRY_COMPARE(strip()->shownStyle(), QStringLiteral("Fusion"));
        QCOMPARE(strip()->volumeSlider()->value(), 44.0);
    }

    // The app and pedal are destroyed here, while the application object created by QTEST_MAIN
    // still exists.
    void cleanupTestCase() { app_.reset(); }
};

QTEST_MAIN(DrumStripTest)
#include "drum_strip_test.moc"
