// The IR manager's file checks and slot rules and the preset import dialog, on a window of
// their own: what is refused with which message, which slots a tap or "All Select" ticks, and
// what "Import" hands on. The import itself runs against the virtual pedal in
// ir_manager_pedal_test.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "alerts/alert_test_window.h"
#include "common/task/rv_task_manager.h"
#include "ir_import/wav_bytes.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/rv_model_preset_control.h"
#include "rv_components/alerts/ir_manager.h"
#include "rv_components/alerts/name_rules.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "rv_components/alerts/slot_choice_alert.h"
#include "support/hang_guard.h"
#include "widgets/check_box_row/list_check_box.h"
#include "widgets/common/loading_dialog.h"
#include "widgets/common/prompt_dialog.h"
#include "widgets/common/warning_dialog.h"

using namespace alerttest;

namespace {

// The messages below are compared exactly against the dialogs' labels and the recorded toasts, so
// their wording and punctuation must match character for character.
const QString kWrongType = "Wrong file type";
const QString kTooMany = "The number of files imported into IR cannot exceed 20";
const QString kBadName =
    "The audio file name you selected contains unsupported characters. please try again.";
const QString kIrToast =
    "ToastMessageType.warning|The selected locations are already more than the IR files your "
    "selected.";
const QString kPresetTooMany =
    "The selected locations are already more than the preset files your selected.";

// A short valid 24-bit mono WAV of 300 ramp samples; its content is never checked here, only that
// the manager accepts it.
QByteArray monoWav() {
    return irtest::wav24(irtest::ramp(300));
}

// QVERIFY in a void helper only returns from the helper on failure, so a file that cannot be
// opened fails the test but the caller keeps running.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One value per row in row order; row i stands for slot i, so the list index is the slot number.
QList<bool> ticked(const SlotChoiceAlert* alert) {
    QList<bool> shown;
    for (List_checkBox* row : alert->rows()) shown << row->value();
    return shown;
}

// Turns the tick list into slot numbers: ticks on rows 2, 9 and 12 give {2, 9, 12}.
QList<int> tickedSlots(const SlotChoiceAlert* alert) {
    QList<int> slotsShown;
    const QList<bool> shown = ticked(alert);
    for (int i = 0; i < shown.size(); ++i)
        if (shown[i]) slotsShown << i;
    return slotsShown;
}

QString countLine(QWidget* alert) {
    return child<QLabel>(alert, "count")->text();
}

}  // namespace

class SlotChoiceTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The file goes into the test object's temporary directory, which is removed with it; a second
    // call with the same name overwrites the file.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        write(path, bytes);
        return path;
    }
    // Names run ir0.wav, ir1.wav, …, so repeated calls write over the same files rather than
    // adding new ones.
    QStringList wavFiles(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) paths << file(QStringLiteral("ir%1.wav").arg(i), monoWav());
        return paths;
    }
    // Opens the IR manager on `paths` and gives it, or null when something else came up.
    static SlotChoiceAlert* openManager(Window& w, const QStringList& paths) {
        // The canned chooser answers the manager's file request with `paths`; if the files are
        // refused, a warning ends up on top and the cast gives null.
        CannedChooser::install().answer = paths;
        RvAlertWidget::getIrManageView();
        return qobject_cast<SlotChoiceAlert*>(w.top());
    }

private slots:
    void initTestCase() {
        // Twenty user IRs named "User IR 1" to "User IR 20", so row 4 is titled "User IR 5"; the
        // IR manager draws one row per entry.
        QList<RvUserIR> irs;
        for (int i = 0; i < 20; ++i) irs << RvUserIR{QStringLiteral("User IR %1").arg(i + 1)};
        RvModelManagerCenter::sharedInstance().setUserIRs(irs);
        auto& presets = *RvModelPresetControl::sharedInstance().presetList;
        presets.clear();
        // 240 presets, preset i numbered i, which gives the preset import dialog its 240 rows.
        for (int i = 0; i < 240; ++i)
            presets << RvPresetListModel{QStringLiteral("Preset %1").arg(i), i, "-"};
    }

    void fileNameRules() {
        // Only the last suffix counts and its case does not matter: "drum.WAV" and "a.b.wav" pass,
        // and so does the bare name "wav", while "drum.wav.txt" fails.
        QVERIFY(name_rules::checkFileLegality({"drum.WAV", "a.b.wav", "wav"}, "wav"));
        QVERIFY(!name_rules::checkFileLegality({"ok.wav", "drum.wav.txt"}, "wav"));
        // Every ASCII punctuation mark except "$" and "/" is accepted, along with space, letters
        // and digits.
        QVERIFY(name_rules::isValidString("~!@#%.&^*,?_+-'\"();:<=>[]\\`{}| Az09"));
        // Refused: "$", "/", a non-ASCII letter, a tab, and the empty string.
        for (const char* bad : {"a$b.wav", "a/b.wav", "caf\xC3\xA9.wav", "tab\there.wav", ""})
            QVERIFY2(!name_rules::isValidString(QString::fromUtf8(bad)), bad);
    }

    // Each refusal is a warning with no title and the single "OK"; nothing else opens.
    void irFilesRefused_data() {
        // "what" selects the setup in the test body; "message" is the exact warning text expected.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("21 files") << "21" << kTooMany;
        QTest::newRow("21 files, one of them .txt") << "21txt" << kWrongType;
        QTest::newRow("drum.wav.txt") << "txt" << kWrongType;
        QTest::newRow("a dollar sign in the name") << "dollar" << kBadName;
        QTest::newRow("a letter outside ASCII") << "accent" << kBadName;
        QTest::newRow("a folder named x.wav") << "folder" << kBadName;
        QTest::newRow("a file over 64 MiB") << "huge" << kBadName;
        QTest::newRow("a named pipe named x.wav") << "pipe" << kBadName;
        QTest::newRow("a link to /dev/zero named x.wav") << "zero" << kBadName;
    }
    void irFilesRefused() {
        QFETCH(QString, what);
        QFETCH(QString, message);
        // By default one good file plus the bad one appended below; "21" and "21txt" replace the
        // list entirely.
        QStringList paths = wavFiles(1);
        if (what == "21") paths = wavFiles(21);
        // Twenty good files and one .txt: the wrong type is reported, not the count of 21, so the
        // type is checked before the count.
        if (what == "21txt") paths = wavFiles(20) << file("notes.txt", "x");
        if (what == "txt") paths << file("drum.wav.txt", monoWav());
        if (what == "dollar") paths << file("Cab$1.wav", monoWav());
        if (what == "accent") paths << file(QString::fromUtf8("Caf\u00e9.wav"), monoWav());
        if (what == "huge") {
            // Sparse: the size alone is refused, before anything is read.
            QFile huge(file("huge.wav", monoWav()));
            // 64 MiB is 67,108,864 bytes; one byte more is enough to be refused.
            QVERIFY(huge.resize((qint64(64) << 20) + 1));
            paths << huge.fileName();
        }
        if (what == "folder") {
            // A directory with a .wav name passes the type check but is refused with the name
            // message.
            QDir(dir_.path()).mkdir("folder.wav");
            paths << dir_.filePath("folder.wav");
        }
        if (what == "pipe" || what == "zero") {
            const QString path = dir_.filePath(what + ".wav");
            // A pipe could block a read and /dev/zero never ends, so these rows show the manager
            // refusing such files without reading them.
            QVERIFY(what == "pipe" ? makeNamedPipe(path.toStdString())
                                   : makeLinkToZero(path.toStdString()));
            paths << path;
        }
        const HangGuard guard(QTest::currentDataTag());
        Window w;
        // Null because the manager never opened.
        QCOMPARE(openManager(w, paths), nullptr);
        // Exactly one alert remains, and it is the warning.
        QCOMPARE(w.open().size(), 1);  // the spinner closed, the warning open
        auto* warning = qobject_cast<WarningDialog*>(w.top());
        QVERIFY(warning);
        QCOMPARE(child<QLabel>(warning, "message")->text(), message);
        // An empty title, no cancel button and a single "OK".
        QCOMPARE(child<QLabel>(warning, "title")->text(), QString());
        QVERIFY(!child(warning, "cancel"));
        auto* ok = child<QAbstractButton>(warning, "confirm");
        QCOMPARE(ok->text(), QString("OK"));
        click(ok);
        QVERIFY(w.open().isEmpty());
    }

    // Twenty is the largest batch taken; the "21 files" row above is refused.
    void twentyFilesAreTaken() {
        Window w;
        SlotChoiceAlert* manager = openManager(w, wavFiles(20));
        QVERIFY(manager);
        QCOMPARE(w.open().size(), 1);
        QCOMPARE(countLine(manager), QString("Select Location (0 / 20)"));
        // With 20 files and 20 rows, "All Select" ticks every row and enables "Import".
        click(child(manager, "allSelect"));
        QCOMPARE(ticked(manager), QList<bool>(20, true));
        QVERIFY(child(manager, "import")->isEnabled());
    }

    // The chooser is installed without setting an answer; nothing must be left open, yet the
    // request it received is still checked: one open-files request that lists wav.
    void cancelledChooserLeavesNothingOpen() {
        Window w;
        CannedChooser& chooser = CannedChooser::install();
        RvAlertWidget::getIrManageView();
        QVERIFY(w.open().isEmpty());
        QCOMPARE(chooser.requests.size(), 1);
        QCOMPARE(chooser.requests[0].kind, RvFileRequest::Kind::OpenFiles);
        QVERIFY(chooser.requests[0].extensions.contains("wav"));
    }

    // The import's questions: every way of closing them gives exactly one answer.
    void importQuestionsAlwaysAnswer() {
        // Each close way is tried on a fresh question; "close" must count as cancel, so every
        // question gets exactly one answer.
        Window w;
        QStringList answers;
        const IrImportUi ui = irImportUi(nullptr, nullptr);
        for (const char* how : {"confirm", "cancel", "close"}) {
            ui.askFileError(
                "Import IR", "a.wav file error, will it continue?", [&] { answers << "continue"; },
                [&] { answers << "cancel"; });
            auto* question = qobject_cast<WarningDialog*>(w.top());
            QCOMPARE(child<QAbstractButton>(question, "confirm")->text(), QString("Continue"));
            QCOMPARE(child<QAbstractButton>(question, "cancel")->text(), QString("Cancel"));
            click(child(question, how));
        }
        // Confirm gives "continue"; both cancel and close give "cancel".
        QCOMPARE(answers, (QStringList{"continue", "cancel", "cancel"}));
        answers.clear();
        // The timeout notice has only "OK", so closing it also gives "ok".
        for (const char* how : {"confirm", "close"}) {
            ui.showTimeout("Import IR", "Data transfer timeout. Please try again.", "OK",
                           [&] { answers << "ok"; });
            auto* notice = qobject_cast<WarningDialog*>(w.top());
            QVERIFY(!child(notice, "cancel"));
            QCOMPARE(child<QAbstractButton>(notice, "confirm")->text(), QString("OK"));
            click(child(notice, how));
        }
        QCOMPARE(answers, (QStringList{"ok", "ok"}));
        QVERIFY(w.open().isEmpty());
        // Success is shown as a toast, not a dialog.
        ui.showSuccess("Import Success");
        QCOMPARE(w.toasts, QStringList{"ToastMessageType.success|Import Success"});
    }

    // Three files over twenty slots: the number of ticks must equal the number of files before
    // "Import" is enabled.
    void irSlotRules() {
        Window w;
        SlotChoiceAlert* manager = openManager(w, wavFiles(3));
        QVERIFY(manager);
        QCOMPARE(manager->rows().size(), 20);
        QCOMPARE(manager->rows()[4]->title(), QString("User IR 5"));
        auto* import = child<QAbstractButton>(manager, "import");
        auto* all = child<List_checkBox>(manager, "allSelect");
        for (int slot : {2, 9, 12}) {
            // Checked before each tap, so "Import" is disabled at zero, one and two ticks.
            QVERIFY(!import->isEnabled());
            tapRow(manager, slot);
        }
        QCOMPARE(countLine(manager), QString("Select Location (3 / 3)"));
        QVERIFY(import->isEnabled());
        // Ticking as many as files sets the all-select box.
        QVERIFY(all->value());
        // A fourth tick is refused with the toast and leaves the slot unticked.
        tapRow(manager, 15);
        // With three of three ticked, a tap on slot 15 is refused with a toast and slot 15 stays
        // unticked.
        QCOMPARE(w.toasts, QStringList{kIrToast});
        QCOMPARE(tickedSlots(manager), (QList<int>{2, 9, 12}));
        // Unticking one and ticking another works.
        tapRow(manager, 9);
        // Dropping to two of three clears the all-select box and disables "Import" again.
        QVERIFY(!all->value());
        QVERIFY(!import->isEnabled());
        tapRow(manager, 15);
        QCOMPARE(tickedSlots(manager), (QList<int>{2, 12, 15}));

        // With slot 5 alone ticked, "All Select" ticks 0 and 1; again, it unticks all three.
        click(all);
        QVERIFY(tickedSlots(manager).isEmpty());
        tapRow(manager, 5);
        // With only slot 5 ticked, "All Select" fills the lowest free slots, 0 and 1, to reach
        // three.
        click(all);
        QCOMPARE(tickedSlots(manager), (QList<int>{0, 1, 5}));
        // A click on the box itself, not the row, unticks all three as well.
        QTest::mouseClick(all, Qt::LeftButton, {}, all->boxRect().center());
        QVERIFY(tickedSlots(manager).isEmpty());
        QCOMPARE(countLine(manager), QString("Select Location (0 / 3)"));
        // A disabled "Import" does nothing.
        click(import);
        QCOMPARE(w.open().size(), 1);
        // Without a pedal an enabled "Import" starts nothing: no progress alert is left open.
        click(all);
        click(import);
        QVERIFY(w.open().isEmpty());
        QTest::qWait(500);  // past the import's start delay
        QVERIFY(RvTaskMangager::instance().taskQueue().empty());
    }

    // Cancel closes the manager, and so does a tap beside a newly opened one.
    void irManagerClosesWithoutImport() {
        Window w;
        SlotChoiceAlert* manager = openManager(w, wavFiles(1));
        QVERIFY(!child(manager, "close"));  // no close picture
        click(child(manager, "cancel"));
        QVERIFY(w.open().isEmpty());
        manager = openManager(w, wavFiles(1));
        w.tapBeside();
        QVERIFY(w.open().isEmpty());
    }

    // An empty IR list gives zero rows; "All Select" has nothing to tick, and "Import" stays
    // disabled.
    void emptyIrListGivesNothingToTick() {
        const QList<RvUserIR> kept = RvModelManagerCenter::sharedInstance().userIRs();
        RvModelManagerCenter::sharedInstance().setUserIRs({});
        Window w;
        SlotChoiceAlert* manager = openManager(w, wavFiles(1));
        QVERIFY(manager);
        QVERIFY(manager->rows().isEmpty());
        click(child(manager, "allSelect"));
        QVERIFY(!child(manager, "import")->isEnabled());
        // The twenty IRs are restored so that later tests see the list set up in initTestCase.
        RvModelManagerCenter::sharedInstance().setUserIRs(kept);
    }

    // The preset import dialog: preselected presets, the count, "Import" and the warning.
    void presetImportChoices_data() {
        // Action strings are split on spaces: "t9" taps row 9, "a" clicks All Select, "i" clicks
        // Import.
        QTest::addColumn<QList<int>>("preselected");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("actions");  // t<n>: tap row n, a: All Select, i: Import
        QTest::addColumn<QString>("count");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("confirmed");  // "1,2", or "" when not called
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<bool>("warned");

        QTest::newRow("two preselected for two files")
            << QList<int>{3, 7} << 2 << "i"
            << "(2 / 2)" << QList<int>{3, 7} << "3,7" << QStringList() << false;
        // Three ticks for two files: "Import" raises the warning; after row 9 is unticked, a
        // second "Import" hands on 3,7.
        QTest::newRow("three preselected for two files: warned, then one unticked")
            << QList<int>{3, 7, 9} << 2 << "i t9 i"
            << "(2 / 2)" << QList<int>{3, 7} << "3,7" << QStringList() << true;
        // Already over the file count, a new tick on row 10 is refused with the toast, and the
        // count line shows (3 / 2).
        QTest::newRow("three preselected for two files: no tick is added")
            << QList<int>{3, 7, 9} << 2 << "t10"
            << "(3 / 2)" << QList<int>{3, 7, 9} << ""
            << QStringList{"ToastMessageType.warning|" + kPresetTooMany} << false;
        // "All Select" ticks rows 0 to 2; the fourth tick on row 8 is refused with the toast
        // before "Import" hands on 0,1,2.
        QTest::newRow("all select from nothing, then a fourth tick")
            << QList<int>{} << 3 << "a t8 i"
            << "(3 / 3)" << QList<int>{0, 1, 2} << "0,1,2"
            << QStringList{"ToastMessageType.warning|" + kPresetTooMany} << false;
        // Two of three ticked: "Import" neither calls back nor warns.
        QTest::newRow("too few ticked: Import does nothing")
            << QList<int>{4} << 3 << "t6 i"
            << "(2 / 3)" << QList<int>{4, 6} << "" << QStringList() << false;
        // Two clicks on "All Select" leave nothing ticked, the preselected rows 3 and 7 included.
        QTest::newRow("all select off clears the preselected presets too")
            << QList<int>{3, 7} << 2 << "a a"
            << "(0 / 2)" << QList<int>{} << "" << QStringList() << false;
        // -1 and 240 fall outside rows 0 to 239 and are dropped, and the repeated 5 ticks a single
        // row.
        QTest::newRow("numbers outside the list are left out")
            << QList<int>{-1, 240, 5, 5} << 1 << "i"
            << "(1 / 1)" << QList<int>{5} << "5" << QStringList() << false;
    }
    void presetImportChoices() {
        QFETCH(QList<int>, preselected);
        QFETCH(int, files);
        QFETCH(QString, actions);
        QFETCH(QString, count);
        QFETCH(QList<int>, ticked);
        QFETCH(QString, confirmed);
        QFETCH(QStringList, toasts);
        QFETCH(bool, warned);
        Window w;
        QStringList paths;
        // These paths are never written; the dialog is given only their names, and three names
        // mean three files to place.
        for (int i = 0; i < files; ++i) paths << QStringLiteral("/tmp/p%1.prst").arg(i);
        QStringList calls;
        // The callback records the targets joined by commas: {3, 7} becomes "3,7".
        RvAlert* alert = RvAlertWidget::getImprtAlert(preselected, nullptr, paths,
                                                      [&](const QList<int>& targets) {
                                                          QStringList t;
                                                          for (int n : targets)
                                                              t << QString::number(n);
                                                          calls << t.join(',');
                                                      });
        auto* dialog = qobject_cast<SlotChoiceAlert*>(alert);
        QVERIFY(dialog);
        QCOMPARE(dialog->rows().size(), 240);
        bool sawWarning = false;
        for (const QString& a : actions.split(' ', Qt::SkipEmptyParts)) {
            if (a == "a") click(child(dialog, "allSelect"));
            if (a == "i") click(child(dialog, "import"));
            if (a.startsWith('t')) tapRow(dialog, a.mid(1).toInt());
            // After each action, a warning prompt on top is checked, dismissed with "ok", and must
            // leave the dialog on top again.
            if (auto* prompt = qobject_cast<PromptDialog*>(w.top())) {
                sawWarning = true;
                QCOMPARE(child<QLabel>(prompt, "title")->text(), QString("Warning"));
                QCOMPARE(child<QLabel>(prompt, "message")->text(), kPresetTooMany);
                click(child(prompt, "ok"));
                QCOMPARE(w.top(), dialog);
            }
        }
        // The count line reads the fixed prefix followed by "(ticked / files)".
        QCOMPARE(countLine(dialog), "Select Preset import Location " + count);
        QCOMPARE(tickedSlots(dialog), ticked);
        QCOMPARE(calls, confirmed.isEmpty() ? QStringList() : QStringList{confirmed});
        QCOMPARE(w.toasts, toasts);
        QCOMPARE(sawWarning, warned);
        // The dialog stays open after handing on its choice; its caller closes it.
        QVERIFY(dialog->isOpen());
    }

    void presetRowsAndAllSelectBox() {
        Window w;
        // No preselection and an empty callback: only the rows and the all-select box are looked
        // at.
        RvAlert* alert = RvAlertWidget::getImprtAlert({}, nullptr, {"a", "b", "c"}, {});
        auto* dialog = qobject_cast<SlotChoiceAlert*>(alert);
        // A row title is the slot label, five spaces and the preset name; row 239 is 60-D, four
        // slots A to D per bank over 60 banks.
        QCOMPARE(dialog->rows()[0]->title(), QString("01-A     Preset 0"));
        QCOMPARE(dialog->rows()[239]->title(), QString("60-D     Preset 239"));
        // Ticking rows by hand up to the number of files leaves the all-select box alone.
        for (int n : {10, 20, 30}) tapRow(dialog, n);
        QVERIFY(!child<List_checkBox>(dialog, "allSelect")->value());
        QVERIFY(child(dialog, "import")->isEnabled());
    }

    void presetImportClosesWithoutACall() {
        // Each way of closing gets a fresh Window and dialog, and none of them may call back.
        for (const char* how : {"cancel", "close", "beside"}) {
            Window w;
            int calls = 0;
            RvAlert* alert = RvAlertWidget::getImprtAlert({1}, nullptr, {"a"},
                                                          [&](const QList<int>&) { ++calls; });
            if (QString(how) == "beside")
                w.tapBeside();
            else
                click(child(alert, how));
            QVERIFY2(w.open().isEmpty(), how);
            QCOMPARE(calls, 0);
        }
    }
};

QTEST_MAIN(SlotChoiceTest)
#include "slot_choice_test.moc"
