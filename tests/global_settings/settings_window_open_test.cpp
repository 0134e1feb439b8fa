// The settings windows as their run opens them (theme, language, page), shown under the
// offscreen platform: what the user meets right after a window opens, the Global EQ's value
// fields after a typed value, and the About picture within its window.

#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "model/records/rv_model_preset.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/settings_window_run.h"
#include "multi_window/window_creation_text.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/eq_slider/eq_slider_widget.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

using Json = nlohmann::ordered_json;

Json pageData(WindowKey key) {
    switch (key) {
        case WindowKey::globalSettings: return GlobalDataStruct().toJson();
        case WindowKey::globalEQ: return RvGlobalEQModel().toJson().toStdString();
        case WindowKey::patchSettings: return RvModelPreset().toJson().toStdString();
        default: return nullptr;
    }
}

// The window of `key` as its run opens it, shown at its size and active.
std::unique_ptr<RvGlobalSettingWindow> openShown(WindowKey key) {
    const WindowInfo info = WindowInfo::forKey(key);
    QString error;
    auto window = openSettingsWindow(
        {"multi_window", "1", window_creation_text::build(info, pageData(key))}, &error);
    if (!window) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    window->resize(info.windowSize);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window is not active");
    QTest::qWait(50);
    return window;
}

bool takesText(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
    return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

}  // namespace

class SettingsWindowOpenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR
                                                      "/assets/alg/alg_data.json");
    }

    // First of all: the run's theme must come in with the first window, as in a run.
    void aTypedValueKeepsTheLookOfTheOtherFields() {
        auto window = openShown(WindowKey::globalEQ);
        QVERIFY(window);
        auto* typed = window->findChild<EQSliderWidget*>("eqStage2Slider2");
        auto* untouched = window->findChild<EQSliderWidget*>("eqStage3Slider2");
        QVERIFY(typed && untouched);
        FilteredLineEdit* field = typed->valueField();
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "7");
        // A click on the panel beside the sliders leaves the field.
        QTest::mouseClick(window->findChild<QWidget*>("eqSliderPanel"), Qt::LeftButton, {},
                          QPoint(40, 20));
        QVERIFY(!field->hasFocus());
        QCOMPARE(field->text(), QString("7dB"));
        QCOMPARE(window->globalEQModel->globalEQBand2Gain, 7.0);

        // The same text style and the same place as a field left alone, in the window's font.
        const QFontInfo shown(field->font());
        const QFontInfo other(untouched->valueField()->font());
        QCOMPARE(shown.family(), other.family());
        QCOMPARE(shown.weight(), other.weight());
        QCOMPARE(shown.pixelSize(), other.pixelSize());
        QCOMPARE(shown.family(), QFontInfo(window->font()).family());
        QCOMPARE(typed->geometry().top(), untouched->geometry().top());
        QCOMPARE(typed->size(), untouched->size());
        QCOMPARE(field->geometry(), untouched->valueField()->geometry());
        QCOMPARE(typed->slider()->geometry(), untouched->slider()->geometry());
    }

    // No field takes the focus, and shows its caret, before the user chooses one.
    void noFieldHasTheFocusWhenAWindowOpens_data() {
        QTest::addColumn<int>("key");
        for (WindowKey key : {WindowKey::globalSettings, WindowKey::globalEQ, WindowKey::globalFW,
                              WindowKey::globalAbout, WindowKey::patchSettings})
            QTest::newRow(qPrintable(WindowInfo::forKey(key).title)) << int(key);
    }
    void noFieldHasTheFocusWhenAWindowOpens() {
        QFETCH(int, key);
        auto window = openShown(WindowKey(key));
        QVERIFY(window);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(!takesText(focus), focus ? focus->metaObject()->className() : "");
        // A click into a field still gives it the focus.
        if (auto* field = window->findChild<FilteredLineEdit*>()) {
            QTest::mouseClick(field, Qt::LeftButton);
            QVERIFY(field->hasFocus());
        }
    }

    void theAboutPictureFitsItsWindow_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << RvLocalizations::englishLocale;
        QTest::newRow("Chinese") << RvLocalizations::chineseLocale;
    }
    void theAboutPictureFitsItsWindow() {
        QFETCH(QString, locale);
        auto window = openShown(WindowKey::globalAbout);
        QVERIFY(window);
        window->state().handleMethodCallback("updateLocale", locale.left(2));
        QTest::qWait(50);
        auto* area = window->findChild<QScrollArea*>("aboutPictureArea");
        auto* picture = window->findChild<QLabel*>("aboutPicture");
        QVERIFY(area && picture);
        // The area lays its bars out, and the picture follows its width, a turn or more after
        // the picture is set: no bar stays, and the picture covers the area's width...
        for (QScrollBar* bar : area->findChildren<QScrollBar*>()) QTRY_VERIFY(!bar->isVisible());
        QTRY_COMPARE(picture->pixmap().width(), area->viewport()->width());
        const QPixmap shown = picture->pixmap();
        // ...with the file's proportions (580 x 270)...
        QVERIFY(std::abs(double(shown.width()) / shown.height() - 580.0 / 270.0) < 0.01);
        // ...and is whole where it is seen: inside the area and inside the window.
        const QRect onScreen(picture->mapTo(area->viewport(), QPoint(0, 0)), shown.size());
        QVERIFY(area->viewport()->rect().contains(onScreen));
        QVERIFY(window->rect().contains(
            QRect(area->viewport()->mapTo(window.get(), onScreen.topLeft()), shown.size())));
    }
};

QTEST_MAIN(SettingsWindowOpenTest)
#include "settings_window_open_test.moc"
