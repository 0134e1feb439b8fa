// Takes pictures of the Global EQ window in one language: as the pedal starts, with two bands
// at +20 dB on 1000 Hz, where the curve breaks above the graph, and after a typed gain.
//
//   global_eq_screenshots OUTPUT_FOLDER en_US|zh_CN
//
// Run through scripts/screenshots.sh.

#include "common/l10n/rv_translator.h"
#include "model/records/rv_global_eq_model.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_sub_window_manager.h"
#include "multi_window/window_creation_text.h"
#include "support/screenshot_args.h"
#include "widgets/common/app_theme.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/eq_slider/eq_slider_widget.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<ScreenshotArgs> args = screenshotArgs(argc, argv);
    if (!args) return 2;
    const QDir out = args->out;
    const QString locale = args->locale;
    const QString tag = args->tag;
    app_theme::apply();
    RvTranslator::instance().setLocale(locale);

    // `edit`, when given, acts on the shown window before the picture.
    auto shoot = [&](const RvGlobalEQModel& record, const QString& name,
                     const std::function<void(QWidget&)>& edit = {}) {
        const WindowInfo info = WindowInfo::forKey(WindowKey::globalEQ);
        const QString creation = window_creation_text::build(
            info, nlohmann::ordered_json(record.toJson().toStdString()));
        auto window = RvMultiSubWindowManager::createWindowEntity({"multi_window", "1", creation});
        window->resize(info.windowSize);
        window->initState();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            std::fprintf(stderr, "the window was not shown\n");
        QTest::qWait(300);
        if (edit) {
            edit(*window);
            QTest::qWait(100);
        }
        const QString path = out.filePath(QStringLiteral("global-eq-%1-%2.png").arg(name, tag));
        window->grab().save(path);
        std::printf("%s\n", qPrintable(path));
    };

    RvGlobalEQModel start;
    start.globalEQSwitch = 1;
    start.globalEQVolume = 50;
    start.globalEQBand3Gain = -6;
    start.globalEQBand4Gain = 4.5;
    start.globalEQBand4Q = 1.4;
    shoot(start, QStringLiteral("window"));

    RvGlobalEQModel twoBands = start;
    twoBands.globalEQBand1Freq = twoBands.globalEQBand2Freq = 1000;
    twoBands.globalEQBand1Gain = twoBands.globalEQBand2Gain = 20;
    twoBands.globalEQBand3Gain = 0;
    twoBands.globalEQLowCutFreq = 19;
    shoot(twoBands, QStringLiteral("two-bands"));

    // Band 2's gain typed as 7 and left with a click beside the sliders: its field looks as
    // the others do.
    shoot(start, QStringLiteral("typed-gain"), [](QWidget& window) {
        auto* field = window.findChild<EQSliderWidget*>("eqStage2Slider2")->valueField();
        QApplication::setActiveWindow(&window);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "7");
        QTest::mouseClick(window.findChild<QWidget*>("eqSliderPanel"), Qt::LeftButton, {},
                          QPoint(40, 20));
    });
    return 0;
}
