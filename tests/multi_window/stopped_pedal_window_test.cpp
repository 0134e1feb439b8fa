// Settings windows beside a pedal that stops answering, as a busy or hung pedal does (the pedal
// process suspended, as Ctrl+Z in its terminal suspends it): the whole main window, connected
// to the virtual pedal and loaded, opens each settings window as the user does, and one control
// of the window is changed while the pedal is stopped. The window never waits on the pedal and
// never shows a value that it did not send: a change reaches the pedal once it runs again, or
// the control goes back to the pedal's value and the user is told. A pedal stopped for long is
// taken for gone: its settings windows close as at an unplug, nothing of the change lands when
// it runs again, and the main window connects and loads once.

#include "common/l10n/rv_localizations.h"
#include "common/style/rv_functions.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "multi_window/rv_multi_window_manager.h"
#include "pages/main_window/app_bar/rv_menu_button.h"
#include "pages/main_window/preset_settings/preset_settings_widget.h"
#include "support/settings_window_driver.h"
#include "top_bar/connected_app.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <functional>
#include <thread>

using settings_window_test::registry;
using top_bar_test::ConnectedApp;
using top_bar_test::menuEntry;
using top_bar_test::waitUntil;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {

// Longer than the window may take for a click or a query: the old library held the window
// thread for 2 s on the first change beside a stopped pedal.
constexpr qint64 kAtOnceMs = 500;
const QString kNotSentToast =
    QStringLiteral("ToastMessageType.warning|") + RvMessages::changeNotSent;

// The head of the pedal's journal line of the first read of a load (the preset list).
constexpr const char* kLoadLine = "17 10000001 00000a01";

int field(const Json& memory, const char* part, const char* key, int index = -1) {
    if (!memory.contains(part) || !memory[part].contains(key)) return -999;
    const Json& value = memory[part][key];
    if (index >= 0)
        return value.is_array() && int(value.size()) > index ? value[index].get<int>() : -999;
    return value.is_number_integer() ? value.get<int>() : -999;
}

QString onOff(int value) {
    return value ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// A text the window shows: the named widget's, from the answer of "test.widgets".
std::optional<QString> widgetText(const Json& widgets, const QString& path) {
    for (const Json& w : widgets) {
        const QString at = QString::fromStdString(w["path"]);
        if ((at == path || at.endsWith(QLatin1Char('/') + path)) && w["visible"].get<bool>())
            return QString::fromStdString(w["text"]);
    }
    return std::nullopt;
}

// One control of a settings window, changed as the user changes it, and where the pedal keeps
// its value.
struct Control {
    WindowKey key;
    QString method;                          // the query that makes the user's change
    std::function<Json(int before)> action;  // its argument, given the pedal's value
    std::function<int(int before)> changedTo;
    QString shownMethod;  // the query that reads what the control shows
    std::function<std::optional<QString>(const Json& answer)> shown;
    std::function<QString(int value)> shownFor;
    std::function<int(const Json& memory)> stored;
    std::function<int()> loaded;  // the value in the main window's record, as it loaded it
    const char* write;            // the head of the pedal's journal line of the change
};

// The entry chosen for footswitch A's tap: LOOPER (5), or DRUM ON/OFF (6) when it holds LOOPER
// already.
int footswitchChoice(int before) {
    return before == 5 ? 7 : 6;
}

const Control& control(int which) {
    static const Control controls[] = {
        {WindowKey::globalSettings, "test.click",
         [](int) {
             return Json{{"path", "No CAB Mode(L)/switchPlate"}};
         },
         [](int before) { return 1 - before; }, "test.widgets",
         [](const Json& w) { return widgetText(w, "No CAB Mode(L)/switchPlate"); }, onOff,
         [](const Json& m) { return field(m, "globals", "noCabModel0"); },
         [] { return GlobalDataStruct::sharedInstance()->globalDataIO.noCabModel.at(0); },
         "18 11000001"},
        {WindowKey::globalEQ, "test.click",
         [](int) {
             return Json{{"path", "switchPlate"}};
         },
         [](int before) { return 1 - before; }, "test.widgets",
         [](const Json& w) { return widgetText(w, "switchPlate"); }, onOff,
         [](const Json& m) { return field(m, "equaliser", "on"); },
         [] { return RvGlobalEQModel::sharedInstance()->globalEQSwitch; }, "18 16000001"},
        {WindowKey::patchSettings, "test.preset.do",
         [](int before) {
             return Json{{"choose", "FootswitchContent/tap0"}, {"index", footswitchChoice(before)}};
         },
         [](int before) { return footswitchChoice(before) == 6 ? 5 : 6; }, "test.preset.shown",
         [](const Json& s) {
             return s.contains("fs") ? std::optional(QString::fromStdString(
                                           s["fs"]["tap"][0]["text"].get<std::string>()))
                                     : std::nullopt;
         },
         [](int value) { return getFsFuncNameWithValue(value); },
         [](const Json& m) { return field(m, "edit", "fsTap", 0); },
         [] { return RvModelPresetControl::sharedInstance().currentPreset->fs.stompFSClick.at(0); },
         "18 10000001"},
    };
    return controls[which];
}

void addControlRows() {
    QTest::addColumn<int>("which");
    QTest::newRow("Global Settings, No CAB Mode(L)") << 0;
    QTest::newRow("Global EQ, its switch") << 1;
    QTest::newRow("Preset Settings, footswitch A's tap") << 2;
}

}  // namespace

class StoppedPedalWindowTest : public QObject {
    Q_OBJECT

    ConnectedApp app_;
    settings_window_test::SettingsWindowDriver driver_;
    bool stopped_ = false;
    QElapsedTimer stoppedFor_;

    bool stopPedal() {
        stopped_ = ::kill(app_.pedal().pid(), SIGSTOP) == 0;
        stoppedFor_.start();
        return stopped_;
    }
    void letPedalGo() {
        if (stopped_) ::kill(app_.pedal().pid(), SIGCONT);
        stopped_ = false;
    }
    // Lets the pedal go once it has been stopped for `ms`.
    void letPedalGoAfter(qint64 ms) {
        while (stoppedFor_.elapsed() < ms) QTest::qWait(10);
        letPedalGo();
    }

    // The user's change; what went wrong, or nothing when the window took it at once.
    QString changeAtOnce(int id, const Control& c, int before) {
        QElapsedTimer took;
        took.start();
        const QString done =
            driver_.ask(id, c.method, QString::fromStdString(c.action(before).dump()))
                .value_or("no answer");
        if (done != QLatin1String("ok")) return done;
        if (took.elapsed() >= kAtOnceMs)
            return QStringLiteral("the change took %1 ms").arg(took.elapsed());
        return {};
    }
    bool mainConnected() {
        return app_.app().homePage().statusController().status() == ConnectionStatus::connected;
    }

    int openWindowOf(WindowKey key) {
        for (const WindowInfo& info : registry().windowInfoMap())
            if (info.key == key && registry().getAllSubWindowsIds().contains(info.windowId))
                return info.windowId;
        return -1;
    }
    // Opens the window as the user does (the top menu, the preset bar's button) and waits
    // until it holds the device; the Preset Settings window shows its Footswitch tab.
    int openWindow(WindowKey key) {
        if (key == WindowKey::patchSettings) {
            QTest::mouseClick(app_.find<RvPresetSettingWidget>()->presetSettingsButton(),
                              Qt::LeftButton);
        } else {
            QAction* entry =
                menuEntry(app_.find<RvMenuButton>()->menu(),
                          key == WindowKey::globalEQ ? "Global EQ" : "Global Settings");
            if (!entry) return -1;
            entry->trigger();
        }
        int id = -1;
        if (!waitUntil([&] { return (id = openWindowOf(key)) > 0; }, 15000)) return -1;
        if (!driver_.waitForCall(id, "sendDeviceObject")) return -1;
        if (key == WindowKey::patchSettings &&
            driver_.ask(id, "test.preset.do", R"({"tab":5})") != QString("ok"))
            return -1;
        return id;
    }

    // What the control shows; a note when the window did not answer or does not show it.
    QString shownIn(const Control& c, const Json& answer) {
        if (answer.is_discarded() || answer.is_null()) return QStringLiteral("<no answer>");
        return c.shown(answer).value_or(QStringLiteral("<not shown>"));
    }
    QString shown(int id, const Control& c) {
        return shownIn(c, driver_.askJson(id, c.shownMethod));
    }
    int stored(const Control& c) { return c.stored(app_.pedalState()); }
    bool pedalHolds(const Control& c, int value) {
        return waitUntil([&] { return stored(c) == value; }, 5000);
    }

    // Sends a query without waiting; its answer is read later with `answers`.
    void post(int id, const QString& method, const Json& argument = nullptr) {
        registry().host().invoke(
            id, method,
            argument.is_null() ? std::nullopt
                               : std::optional<QString>(QString::fromStdString(argument.dump())));
    }
    // The first `count` answers of the window to `method` after the call at `from`, in order;
    // fewer when they did not come.
    QList<Json> answers(int id, const QString& method, qsizetype from, int count) {
        QList<Json> found;
        waitUntil([&] {
            found.clear();
            for (qsizetype i = from; i < driver_.calls.size(); ++i)
                if (driver_.calls[i].from == id && driver_.calls[i].method == method)
                    found << Json::parse(driver_.calls[i].argument.toStdString(), nullptr, false);
            return found.size() >= count;
        });
        return found.mid(0, count);
    }

    // What the pedal was sent since the last call, one message a line.
    QStringList received() {
        std::string out;
        if (!app_.pedal().control({"received"}, &out)) return {QStringLiteral("control failed")};
        QStringList lines = QString::fromStdString(out).split('\n', Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("nothing received"));
        return lines;
    }
    static int linesStarting(const QStringList& lines, const char* head) {
        return int(std::count_if(lines.begin(), lines.end(), [head](const QString& line) {
            return line.startsWith(QLatin1String(head));
        }));
    }

    // After a pedal taken for gone has run again: the settings window was closed, the main
    // window connected and loaded once, and the change never reached the pedal.
    void checkNothingLanded(int id, const Control& c, int before) {
        QVERIFY(waitUntil([&] { return !registry().getAllSubWindowsIds().contains(id); }, 15000));
        QVERIFY(app_.waitForLayout(30000));
        // Time for a second load or a late write to show.
        QTest::qWait(2000);
        const QStringList lines = received();
        QCOMPARE(linesStarting(lines, kLoadLine), 1);
        QCOMPARE(linesStarting(lines, c.write), 0);
        // A pedal that stored nothing since it started has no state file yet.
        const int now = stored(c);
        QVERIFY2(now == before || now == -999, qPrintable(QString::number(now)));
        QCOMPARE(c.loaded(), before);
    }

private slots:
    void initTestCase() {
        QVERIFY(app_.start());
        driver_.install();
    }
    void init() { QVERIFY(app_.waitForLayout(30000)); }
    void cleanup() {
        letPedalGo();
        QVERIFY(app_.waitForLayout(30000));
        driver_.closeAll();
    }

    void aChangeWhileThePedalIsStoppedReachesItWhenItRuns_data() { addControlRows(); }
    void aChangeWhileThePedalIsStoppedReachesItWhenItRuns() {
        QFETCH(int, which);
        const Control& c = control(which);
        const int id = openWindow(c.key);
        QVERIFY(id > 0);
        const int before = c.loaded();
        const int after = c.changedTo(before);

        QVERIFY(stopPedal());
        QCOMPARE(changeAtOnce(id, c, before), QString());
        // The window goes on answering, and shows the change it sent.
        QElapsedTimer took;
        took.start();
        QCOMPARE(shown(id, c), c.shownFor(after));
        QVERIFY2(took.elapsed() < kAtOnceMs, qPrintable(QString::number(took.elapsed())));
        // Stopped long enough for the change to wait, well inside the bound of a gone pedal.
        letPedalGoAfter(1200);

        QVERIFY(pedalHolds(c, after));
        QVERIFY(waitUntil([&] { return shown(id, c) == c.shownFor(after); }));
        QVERIFY(mainConnected());
        QVERIFY(registry().getAllSubWindowsIds().contains(id));
        QCOMPARE(driver_.state(id)["toasts"], Json::array());
    }

    void aPedalStoppedForLongClosesTheWindowAndNothingLands_data() { addControlRows(); }
    void aPedalStoppedForLongClosesTheWindowAndNothingLands() {
        QFETCH(int, which);
        const Control& c = control(which);
        const int id = openWindow(c.key);
        QVERIFY(id > 0);
        const int before = c.loaded();
        received();  // forget what came before

        QVERIFY(stopPedal());
        QCOMPARE(changeAtOnce(id, c, before), QString());
        // Taken for gone: the main window shows its no-device page and closes the window, as
        // at an unplug, while the pedal is still stopped.
        QVERIFY(waitUntil([&] { return !mainConnected(); }, 10000));
        QVERIFY(waitUntil([&] { return !registry().getAllSubWindowsIds().contains(id); }));
        letPedalGoAfter(5000);
        checkNothingLanded(id, c, before);
    }

    // The window's own link ends a moment before the main window notices the pedal gone and
    // closes the window (each checks once a second). Here the main window is held back for
    // that moment (its event loop does not run), so that the user meets the window in it: the
    // change that was waiting for the pedal when the link ended goes back, and so does a
    // change made afterwards, each time with the user told.
    void aChangeTheLinkDidNotDeliverGoesBackAndIsTold_data() { addControlRows(); }
    void aChangeTheLinkDidNotDeliverGoesBackAndIsTold() {
        QFETCH(int, which);
        const Control& c = control(which);
        const int id = openWindow(c.key);
        QVERIFY(id > 0);
        const int before = c.loaded();
        const QString shownBefore = shown(id, c);
        QCOMPARE(shownBefore, c.shownFor(before));
        received();
        const qsizetype from = driver_.calls.size();

        QVERIFY(stopPedal());
        post(id, c.method, c.action(before));
        // Past the bound of a gone pedal (3 s) and the window's check after it.
        std::this_thread::sleep_for(5s);
        post(id, c.shownMethod);
        post(id, "test.state");
        post(id, c.method, c.action(before));
        std::this_thread::sleep_for(500ms);
        post(id, c.shownMethod);
        post(id, "test.state");

        const QList<Json> shownAnswers = answers(id, c.shownMethod, from, 2);
        const QList<Json> states = answers(id, "test.state", from, 2);
        QCOMPARE(shownAnswers.size(), 2);
        QCOMPARE(states.size(), 2);
        const std::string told = kNotSentToast.toStdString();
        // The change that waited: back, told, and the window holds no device any more.
        QCOMPARE(shownIn(c, shownAnswers[0]), shownBefore);
        QCOMPARE(states[0]["toasts"], Json::array({told}));
        QCOMPARE(states[0]["device"], "");
        // A change made afterwards: refused the same way.
        QCOMPARE(shownIn(c, shownAnswers[1]), shownBefore);
        QCOMPARE(states[1]["toasts"], Json::array({told, told}));

        letPedalGo();
        checkNothingLanded(id, c, before);
    }
};

QTEST_MAIN(StoppedPedalWindowTest)
#include "stopped_pedal_window_test.moc"
