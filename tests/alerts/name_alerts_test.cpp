// The rename and save-as alerts as a user meets them: what each kind of typed or pasted name
// becomes in the field, what reaches the callback, and what is refused with the length hint;
// Enter, the buttons, Escape and a tap beside the alert (they have no close picture).
#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "alerts/alert_test_window.h"
#include "rv_components/alerts/name_rules.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "widgets/common/close_cross_button.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/dropdown_search/selection_widget.h"

using namespace alerttest;

namespace {

enum class Kind { irRename, presetRename, saveAs };

// Opens the alert of `kind` with `name`; each confirmation appends "name|style" or
// "slot|name" to `calls`.
RvAlert* openAlert(Kind kind, const QString& name, QStringList& calls) {
    switch (kind) {
        case Kind::irRename:
            return RvAlertWidget::getIRReName(nullptr, "IR file name", "Rename IR", name,
                                              "IR file number", "3",
                                              [&](const QString& n) { calls << n; });
        case Kind::presetRename:
            return RvAlertWidget::showReNameAlert(
                nullptr, "02-B", "Rename", name, "Rock",
                [&](const QString& n, const QString& s) { calls << n + u'|' + s; });
        case Kind::saveAs:
            return RvAlertWidget::showPresetSaveWindow(
                nullptr, "Save As", name, 5,
                [&](int slot, const QString& n) { calls << QString::number(slot) + u'|' + n; });
    }
    return nullptr;
}

// Replaces the field's text as a user would: select all, then paste `text` (or delete).
void pasteOver(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
        return;
    }
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Types `text` one key at a time, also characters no key of the test's keyboard carries.
void typeText(QWidget* field, const QString& text) {
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

const QString kHintToast = QStringLiteral("ToastMessageType.success|Max. 16characters");

}  // namespace

class NameAlertsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { RvTranslator::instance().setLocale(QStringLiteral("en_US")); }

    // What each name becomes in the field and what "OK" does with it. "refused": the length
    // hint is shown as a toast, nothing is called back and the alert stays open.
    void namesAsTypedAndSent_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent");  // "refused" or the callback's text

        const QString p16 = "ABCDEFGHIJKLMNOP";
        const QString fullWidth = QString::fromUtf8("Ｃａｂ１");
        const QString control = QString::fromUtf8("Cab\t1\x01\n");
        const QString del = QString::fromUtf8("Amp\x7F");
        struct Case {
            const char* name;
            QString pasted;
            QString ir[2];      // shown, sent
            QString preset[2];  // shown, sent (style "Rock")
            QString save[2];    // shown, sent (slot 5)
        };
        const Case cases[] = {
            {"16 characters", p16, {p16, p16}, {p16, p16 + "|Rock"}, {p16, "5|" + p16}},
            {"17 characters", p16 + "Q", {p16, p16}, {p16, p16 + "|Rock"}, {p16, "5|" + p16}},
            {"full-width characters", fullWidth, {"", "refused"}, {"", "refused"}, {"", "5|"}},
            {"control characters",
             control,
             {"", "refused"},
             {"Cab1", "Cab1|Rock"},
             {"Cab1", "5|Cab1"}},
            {"empty", "", {"", "refused"}, {"", "refused"}, {"", "5|"}},
            {"leading and trailing blanks",
             "  Cab 1  ",
             {"  Cab 1  ", "  Cab 1  "},
             {"  Cab 1  ", "  Cab 1  |Rock"},
             {"  Cab 1  ", "5|  Cab 1  "}},
            {"dollar and slash",
             "Amp$/1",
             {"", "refused"},
             {"Amp$/1", "Amp$/1|Rock"},
             {"Amp$/1", "5|Amp$/1"}},
            // DEL passes the printable filter but no name field gives it back.
            {"delete character", del, {"", "refused"}, {del, "refused"}, {del, "refused"}},
        };
        for (const Case& c : cases) {
            QTest::addRow("IR rename, %s", c.name)
                << int(Kind::irRename) << c.pasted << c.ir[0] << c.ir[1];
            QTest::addRow("preset rename, %s", c.name)
                << int(Kind::presetRename) << c.pasted << c.preset[0] << c.preset[1];
            QTest::addRow("save as, %s", c.name)
                << int(Kind::saveAs) << c.pasted << c.save[0] << c.save[1];
        }
    }
    void namesAsTypedAndSent() {
        QFETCH(int, kind);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        Window w;
        QStringList calls;
        RvAlert* alert = openAlert(Kind(kind), "Old", calls);
        QVERIFY(alert);
        auto* field = child<QLineEdit>(alert, "name");
        pasteOver(field, pasted);
        QCOMPARE(field->text(), shown);
        click(child(alert, Kind(kind) == Kind::saveAs ? "save" : "ok"));
        if (sent == "refused") {
            QVERIFY(calls.isEmpty());
            QCOMPARE(w.toasts, QStringList{kHintToast});
            QVERIFY(alert->isOpen());
        } else {
            QCOMPARE(calls, QStringList{sent});
            QVERIFY(w.toasts.isEmpty());
            QVERIFY(!alert->isOpen());
        }
    }

    void typingFollowsTheFilters() {
        Window w;
        QStringList calls;
        // A letter with an accent empties the IR name field.
        RvAlert* ir = openAlert(Kind::irRename, "Cab 1", calls);
        auto* irField = child<QLineEdit>(ir, "name");
        typeText(irField, QString::fromUtf8("é"));
        QCOMPARE(irField->text(), QString());
        QTest::keyClicks(irField, "Cab 2");
        QCOMPARE(irField->text(), QString("Cab 2"));
        ir->closeRoute();

        // In a preset name only the character above 0x7F is dropped, where it was typed.
        RvAlert* preset = openAlert(Kind::presetRename, "Clean", calls);
        auto* name = child<QLineEdit>(preset, "name");
        name->setCursorPosition(2);
        typeText(name, QString::fromUtf8("ü"));
        QCOMPARE(name->text(), QString("Clean"));
        QTest::keyClicks(name, "x");
        QCOMPARE(name->text(), QString("Clxean"));
        // A full field takes no more characters, wherever they are typed.
        pasteOver(name, "ABCDEFGHIJKLMNOP");
        name->setCursorPosition(4);
        QTest::keyClicks(name, "zz");
        QCOMPARE(name->text(), QString("ABCDEFGHIJKLMNOP"));
        // A 12-character style keeps 9; the style field has its own limit.
        auto* style = child<QLineEdit>(preset, "style");
        pasteOver(style, "Progressive!");
        QCOMPARE(style->text(), QString("Progressi"));
        QVERIFY(calls.isEmpty());
    }

    void programTextIsShownAsGiven() {
        Window w;
        QStringList calls;
        // A name from the pedal is not filtered until the user edits it.
        RvAlert* ir = openAlert(Kind::irRename, "Cab$1", calls);
        auto* field = child<QLineEdit>(ir, "name");
        QCOMPARE(field->text(), QString("Cab$1"));
        QTest::keyClick(ir, Qt::Key_Return);
        QCOMPARE(calls, QStringList{"Cab$1"});
    }

    void emptyStyleIsPassedOn() {
        Window w;
        QStringList calls;
        RvAlert* alert = openAlert(Kind::presetRename, "Lead", calls);
        pasteOver(child<QLineEdit>(alert, "style"), "");
        click(child(alert, "ok"));
        QCOMPARE(calls, QStringList{"Lead|"});
    }

    // Enter in the name field confirms; every way of closing otherwise calls nothing.
    void enterConfirmsAndEveryOtherWayCloses_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("sent");
        const char* hows[] = {"enter", "cancel", "escape", "tap beside"};
        const struct {
            Kind kind;
            const char* name;
            const char* sent;
        } kinds[] = {{Kind::irRename, "IR rename", "Old"},
                     {Kind::presetRename, "preset rename", "Old|Rock"},
                     {Kind::saveAs, "save as", "5|Old"}};
        for (const auto& k : kinds)
            for (const char* how : hows)
                QTest::addRow("%s, %s", k.name, how)
                    << int(k.kind) << QString(how)
                    << (QString(how) == "enter" ? QString(k.sent) : QString());
    }
    void enterConfirmsAndEveryOtherWayCloses() {
        QFETCH(int, kind);
        QFETCH(QString, how);
        QFETCH(QString, sent);
        Window w;
        QStringList calls;
        RvAlert* alert = openAlert(Kind(kind), "Old", calls);
        QCOMPARE(w.top(), alert);
        auto* field = child<QLineEdit>(alert, "name");
        QVERIFY(field->hasFocus());
        // Its own buttons are the only ones: no close picture.
        QCOMPARE(alert->findChildren<CloseCrossButton*>().size(), 0);
        if (how == "enter") QTest::keyClick(field, Qt::Key_Return);
        if (how == "cancel") click(child(alert, "cancel"));
        if (how == "escape") QTest::keyClick(field, Qt::Key_Escape);
        if (how == "tap beside") w.tapBeside();
        QCOMPARE(calls, sent.isEmpty() ? QStringList() : QStringList{sent});
        QVERIFY(!alert->isOpen());
        QVERIFY(w.open().isEmpty());
        // The focus goes back to the page beneath.
        QVERIFY(w.page->hasFocus());
    }

    void emptyNameOnEnterShowsTheHintAndStays() {
        Window w;
        QStringList calls;
        RvAlert* alert = openAlert(Kind::irRename, "Cab 1", calls);
        auto* field = child<QLineEdit>(alert, "name");
        pasteOver(field, "");
        QTest::keyClick(field, Qt::Key_Enter);
        QCOMPARE(w.toasts, QStringList{kHintToast});
        QVERIFY(alert->isOpen());
        QTest::keyClicks(field, "Cab 9");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(calls, QStringList{"Cab 9"});
    }

    void saveAsTakesTheChosenSlot() {
        Window w;
        QStringList calls;
        RvAlert* alert = openAlert(Kind::saveAs, "Crunch", calls);
        auto* slotField = child<DropdownSearch>(alert, "slot");
        QCOMPARE(slotField->getSelectedItem(), std::optional<QString>("02-B"));
        click(slotField);
        QVERIFY(slotField->isPopupOpen());
        QListWidget* list = slotField->popup()->list()->list();
        QListWidgetItem* item = list->item(47);
        QCOMPARE(item->text(), QString("12-D"));
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
        QVERIFY(!slotField->isPopupOpen());
        QCOMPARE(slotField->getSelectedItem(), std::optional<QString>("12-D"));
        click(child(alert, "save"));
        QCOMPARE(calls, QStringList{"47|Crunch"});
    }

    void hintFollowsTheLanguage() {
        Window w;
        QCOMPARE(name_rules::lengthHint(), QString("Max. 16characters"));
        RvTranslator::instance().setLocale("zh_CN");
        QCOMPARE(name_rules::lengthHint(), QString::fromUtf8("请输入1-16个字符或者数字"));
        QStringList calls;
        RvAlert* alert = openAlert(Kind::irRename, "Cab", calls);
        QCOMPARE(child<QLabel>(alert, "hint")->text(), name_rules::lengthHint());
        QCOMPARE(child<QAbstractButton>(alert, "ok")->text(), QString::fromUtf8("确定"));
    }
};

QTEST_MAIN(NameAlertsTest)
#include "name_alerts_test.moc"
