// The IR import in the whole editor against a virtual pedal: the IR manager opened, slots ticked
// and "Import" pressed as a user does, with the connection page that follows the pedal. A pedal
// pulled out mid-import closes the import's alerts and says so; an import in which every file
// was skipped is not reported as a success. A pedal pulled out while the files are being chosen
// closes the file dialog, and nothing opens after it.

#include "alerts/alert_test_window.h"
#include "common/task/ir_import/ir_import_task.h"
#include "common/task/rv_task_manager.h"
#include "ir_import/wav_bytes.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "top_bar/connected_app.h"
#include "widgets/common/warning_dialog.h"
#include "widgets/files/rv_dialog_file_chooser.h"

#include <QFileDialog>
#include <QLabel>

using namespace alerttest;
using top_bar_test::ConnectedApp;
using top_bar_test::waitUntil;

namespace {

constexpr int kInterval = 300;  // between resends; the time-out follows four of them

// 24-bit 44100 Hz mono: sent as it is.
QByteArray mono24() {
    return irtest::wav24(irtest::ramp(3 * 500));
}

// A chooser that keeps the request open until the test answers it, and cannot be closed: it
// answers whenever the user picks, as a dialog would that nothing closes.
class HeldChooser : public RvFileChooser {
public:
    Done done;
    void choose(const RvFileRequest&, Done d) override { done = std::move(d); }
    static HeldChooser& install() {
        auto chooser = std::make_unique<HeldChooser>();
        HeldChooser& ref = *chooser;
        setFileChooser(std::move(chooser));
        return ref;
    }
};

QFileDialog* openFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace

class IrImportAppTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    ConnectedApp app_;
    QStringList toasts_;

    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        return path;
    }
    QList<OverlayRoute*> open() { return DialogHelper::openDialogs(&app_.app().window()); }
    OverlayRoute* top() { return open().isEmpty() ? nullptr : open().last(); }
    WarningDialog* warning() { return qobject_cast<WarningDialog*>(top()); }
    static QString text(QWidget* in, const char* name) {
        auto* label = child<QLabel>(in, name);
        return label ? label->text() : QString("<none>");
    }
    static bool idleMachine() { return RvTaskMangager::instance().taskQueue().empty(); }
    std::string pedalIrName(int slot) const {
        const auto state = app_.pedalState();
        return state.contains("userIrs") ? state["userIrs"][slot]["name"].get<std::string>()
                                         : std::string();
    }

    // Opens the IR manager on `paths`, ticks the first slots, one per file, and presses
    // "Import"; false when the progress alert did not open over the manager.
    bool startImport(const QStringList& paths) {
        CannedChooser::install().answer = paths;
        RvAlertWidget::getIrManageView();
        auto* manager = qobject_cast<SlotChoiceAlert*>(top());
        if (!manager) return false;
        for (int slot = 0; slot < paths.size(); ++slot) tapRow(manager, slot);
        click(child(manager, "import"));
        return top() && top()->objectName() == "progressAlert" && open().size() == 2;
    }

    // Pulls the pedal out and waits until the editor shows its no-device page.
    bool unplug() {
        return app_.pedal().control({"unplug"}) && waitUntil([this] {
                   return app_.app().homePage().statusController().status() ==
                          ConnectionStatus::notConnected;
               });
    }
    bool replug() { return app_.pedal().control({"replug"}) && app_.waitForLayout(); }

    // What a pedal that went away leaves: only the notice, which "OK" closes, and no import
    // that could still send, time out or show anything.
    void checkEndedWithNotice() {
        QVERIFY(idleMachine());
        QVERIFY(waitUntil([this] { return warning() != nullptr; }, 2000));
        QCOMPARE(open().size(), 1);
        QCOMPARE(text(warning(), "title"), QString("Import IR"));
        QCOMPARE(text(warning(), "message"), QString("Data transfer timeout. Please try again."));
        click(child(warning(), "confirm"));
        QVERIFY(open().isEmpty());
        QTest::qWait(5 * kInterval);
        QVERIFY(open().isEmpty());
        QVERIFY(toasts_.isEmpty());
    }

private slots:
    void initTestCase() {
        QVERIFY(app_.start());
        AnimationScale::setFactor(0);
        IR_ImportTask::setTimings({20, kInterval});
        QObject::connect(&Toast::events(), &Toast::shown,
                         [this](ToastMessageType, const QString& t) { toasts_ << t; });
    }
    void init() {
        toasts_.clear();
        QVERIFY(waitUntil(
            [] { return RvModelManagerCenter::sharedInstance().userIRs().size() == 20; }));
    }

    void unplugWhileAFileIsInFlight() {
        QVERIFY(app_.pedal().control({"drop", "0x14000003"}));
        QVERIFY(startImport({file("lost.wav", mono24())}));
        // The message reached the pedal; its answer is lost.
        QVERIFY(waitUntil([this] { return pedalIrName(0) == "lost"; }));
        QVERIFY(unplug());
        checkEndedWithNotice();
        QVERIFY(replug());
    }

    void unplugWhileAskingAboutAFile() {
        QVERIFY(startImport(
            {file("odd16.wav", irtest::unconvertible16()), file("fine.wav", mono24())}));
        QVERIFY(waitUntil([this] { return warning() != nullptr; }));
        QCOMPARE(text(warning(), "message"), QString("odd16.wav file error, will it continue?"));
        QVERIFY(unplug());
        checkEndedWithNotice();
        QVERIFY(replug());
    }

    // Pulled out while the IR files are being chosen: the system's file dialog closes, and a
    // choice that still comes (from a chooser that cannot close) opens nothing over the
    // no-device page.
    void unplugWhileChoosingFiles_data() {
        QTest::addColumn<bool>("systemDialog");
        QTest::newRow("the system file dialog") << true;
        QTest::newRow("a chooser that answers after the unplug") << false;
    }
    void unplugWhileChoosingFiles() {
        QFETCH(bool, systemDialog);
        const QString path = file("late.wav", mono24());
        HeldChooser* held = nullptr;
        if (systemDialog)
            RvDialogFileChooser::install();
        else
            held = &HeldChooser::install();
        RvAlertWidget::getIrManageView();
        if (systemDialog)
            QVERIFY(waitUntil([] { return openFileDialog() != nullptr; }));
        else
            QVERIFY(held->done);
        QVERIFY(unplug());
        if (systemDialog) {
            QVERIFY(waitUntil([] { return openFileDialog() == nullptr; }));
        } else {
            held->done({path});
        }
        QVERIFY(open().isEmpty());
        QVERIFY(!app_.app().window().findChild<QWidget*>("irManager"));
        QVERIFY(toasts_.isEmpty());
        QVERIFY(replug());
    }

    void successOnlyWhenAFileWasImported_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("success");
        QTest::newRow("every file skipped") << QStringList{"bad1.wav", "bad2.wav"} << false;
        QTest::newRow("one skipped, one imported") << QStringList{"bad3.wav", "good.wav"} << true;
    }
    void successOnlyWhenAFileWasImported() {
        QFETCH(QStringList, names);
        QFETCH(bool, success);
        const auto before = app_.pedalState()["userIrs"];
        QStringList paths;
        for (const QString& n : names)
            paths << file(n, n.startsWith("bad") ? irtest::unconvertible16() : mono24());
        QVERIFY(startImport(paths));
        for (const QString& n : names) {
            if (!n.startsWith("bad")) continue;
            QVERIFY(waitUntil([this] { return warning() != nullptr; }));
            QCOMPARE(text(warning(), "message"), n + " file error, will it continue?");
            click(child(warning(), "confirm"));  // "Continue"
        }
        // The import ends on the list reply either way, and closes its alerts.
        QVERIFY(waitUntil([this] { return open().isEmpty() && idleMachine(); }));
        QTest::qWait(200);
        QCOMPARE(toasts_, success ? QStringList{"Import Success"} : QStringList{});
        const auto after = app_.pedalState()["userIrs"];
        for (int slot = 0; slot < names.size(); ++slot)
            QCOMPARE(QString::fromStdString(after[slot]["name"].get<std::string>()),
                     names[slot].startsWith("bad")
                         ? QString::fromStdString(before[slot]["name"].get<std::string>())
                         : QString(names[slot]).remove(".wav"));
    }
};

QTEST_MAIN(IrImportAppTest)
#include "ir_import_app_test.moc"
