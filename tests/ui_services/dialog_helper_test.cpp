// The dialog service on a real window under the offscreen platform: buttons, their order and
// actions, what closes what, and the stack of one window.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "common/l10n/rv_translator.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/linear_progress_dialog.h"
#include "widgets/common/loading_dialog.h"
#include "widgets/common/navigator.h"
#include "widgets/common/overlay_stack.h"
#include "widgets/common/prompt_dialog.h"
#include "widgets/common/warning_dialog.h"

namespace {

// A layer with a name of its own, such as a page pushed above the home page.
class NamedRoute : public OverlayRoute {
public:
    // The route name is what makes dismiss stop at this layer in
    // dismissClearsTheStackDownToTheFirstNamedLayer; the card is a bare child widget handed back
    // as the content.
    explicit NamedRoute(QWidget* window) : OverlayRoute(window), card_(new QWidget(this)) {
        setRouteName(QStringLiteral("/settings"));
    }

protected:
    // Returns the bare card made in the constructor, which is all this layer shows.
    QWidget* content() const override { return card_; }

private:
    QWidget* card_;
};

// Looks a child up by its object name and returns null when there is none, so a test can check
// both that a button is absent and what a present one says.
template <class T>
T* button(OverlayRoute* route, const char* name) {
    return route->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

// Each test runs on a fresh window made in init and destroyed in cleanup, and that window is set
// as the navigator key, so DialogHelper calls given no context open their dialogs on it.
class DialogHelperTest : public QObject {
    Q_OBJECT
private:
    // Owned here, so reset in cleanup takes every dialog left on the window down with it.
    std::unique_ptr<QWidget> window_;
    // A field below the dialogs, used to see where focus goes and whether typed keys leak through
    // a layer.
    QLineEdit* page_ = nullptr;

    // The routes stacked on the test window, oldest first: the dialog opened last is last in the
    // list.
    QList<OverlayRoute*> open() const { return DialogHelper::openDialogs(window_.get()); }
    // Runs pending events once, so queued updates from Observable changes, locale switches and
    // focus changes reach the widgets before a check.
    void settle() { QCoreApplication::processEvents(); }

private slots:
    // Sets English so the default button texts can be compared with English strings, and waits for
    // exposure so that simulated clicks reach the widgets.
    void init() {
        RvTranslator::instance().setLocale(QStringLiteral("en_US"));
        window_ = std::make_unique<QWidget>();
        window_->resize(1400, 740);
        page_ = new QLineEdit(window_.get());
        (new QVBoxLayout(window_.get()))->addWidget(page_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Focus starts on the page, so that the dismiss test can see it come back here.
        page_->setFocus();
        Navigator::setNavigatorKey(window_.get());
    }
    // Destroying the window first and then running events lets any deferred deletions finish
    // before the next test builds its window.
    void cleanup() {
        window_.reset();
        settle();
    }

    // With no cancel action only a confirm button exists, with the default text or the caller's
    // title; a cancel action adds a Cancel button left of confirm, and opening a dialog never
    // closes the ones below it.
    void warningButtonsFollowTheirArguments() {
        auto* one = DialogHelper::showWarningDialog(
            "m", [] {}, "t");
        QVERIFY(!button<QPushButton>(one, "cancel"));
        QCOMPARE(button<QPushButton>(one, "confirm")->text(), QString("Continue"));

        auto* titled = DialogHelper::showWarningDialog(
            "m", [] {}, "t", WarningDialogOptions().withConfirmTitle("OK"));
        QVERIFY(!button<QPushButton>(titled, "cancel"));
        QCOMPARE(button<QPushButton>(titled, "confirm")->text(), QString("OK"));

        auto* two = DialogHelper::showWarningDialog(
            "m", [] {}, "t", WarningDialogOptions().withCancel([] {}));
        auto* cancel = button<QPushButton>(two, "cancel");
        auto* confirm = button<QPushButton>(two, "confirm");
        QCOMPARE(cancel->text(), QString("Cancel"));
        QVERIFY(cancel->isVisible() && confirm->isVisible());
        // Mapping the origin of each button into the dialog gives its left edge in one frame, so
        // the compare checks left-to-right order however deeply the buttons are nested.
        QVERIFY(cancel->mapTo(two, QPoint()).x() < confirm->mapTo(two, QPoint()).x());
        QCOMPARE(button<QLabel>(two, "title")->text(), QString("t"));
        QCOMPARE(button<QLabel>(two, "message")->text(), QString("m"));
        // The three warnings opened in this test all stay open, and the newest is on top.
        QCOMPARE(open().size(), 3);
        QCOMPARE(open().last(), two);
    }

    // A warning button first closes its dialog and then runs its action, so an action may open a
    // new dialog that stays; confirm and cancel both follow this order.
    void warningButtonClosesFirstThenActs() {
        int openWhenConfirmed = -1;
        WarningDialog* second = nullptr;
        bool cancelled = false;
        auto* first = DialogHelper::showWarningDialog(
            "Delete?",
            [&] {
                // Zero here proves the warning was already gone when its confirm action ran.
                openWhenConfirmed = int(open().size());
                second = DialogHelper::showWarningDialog(
                    "Again?", [] {}, "t");
            },
            "Delete", WarningDialogOptions().withCancel([&] { cancelled = true; }));
        QTest::mouseClick(button<QPushButton>(first, "confirm"), Qt::LeftButton);
        QCOMPARE(openWhenConfirmed, 0);
        QVERIFY(!cancelled);
        // The dialog opened inside the confirm action survives, so the close came before the
        // action and not after it.
        QCOMPARE(open(), QList<OverlayRoute*>{second});

        int openWhenCancelled = -1;
        bool confirmed = false;
        auto* third = DialogHelper::showWarningDialog(
            "m", [&] { confirmed = true; }, "t",
            WarningDialogOptions().withCancel([&] { openWhenCancelled = int(open().size()); }));
        // Cancel likewise closes before acting: only the warning opened by the earlier confirm is
        // left while the cancel action runs.
        QTest::mouseClick(button<QPushButton>(third, "cancel"), Qt::LeftButton);
        QCOMPARE(openWhenCancelled, 1);  // only `second` is left
        QVERIFY(!confirmed);
    }

    // The close button runs neither confirm nor cancel; when a close action is given, the close
    // button and Escape both run only that action, after the dialog has gone.
    void warningCloseRunsOnlyItsCloseAction() {
        int confirmed = 0, cancelled = 0, closed = 0;
        auto* plain = DialogHelper::showWarningDialog(
            "m", [&] { ++confirmed; }, "t",
            WarningDialogOptions().withCancel([&] { ++cancelled; }));
        QTest::mouseClick(button<QAbstractButton>(plain, "close"), Qt::LeftButton);
        QVERIFY(open().isEmpty());
        QCOMPARE(confirmed + cancelled, 0);

        // A caller that waits for an answer counts the close as its cancel; so does Escape.
        for (int viaEscape = 0; viaEscape < 2; ++viaEscape) {
            int openWhenClosed = -1;
            auto* waiting = DialogHelper::showWarningDialog(
                "m", [&] { ++confirmed; }, "t",
                WarningDialogOptions().withCancel([&] { ++cancelled; }).withClose([&] {
                    ++closed;
                    openWhenClosed = int(open().size());
                }));
            // The first round clicks the close button and the second presses Escape on the dialog;
            // both rounds must give the same result.
            if (viaEscape)
                QTest::keyClick(waiting, Qt::Key_Escape);
            else
                QTest::mouseClick(button<QAbstractButton>(waiting, "close"), Qt::LeftButton);
            // Zero means the close action ran after the dialog had left the stack.
            QCOMPARE(openWhenClosed, 0);
        }
        // One close action per round, two rounds.
        QCOMPARE(closed, 2);
        QCOMPARE(confirmed + cancelled, 0);
    }

    // A press near the route's corner, outside the card, and a press on the message label inside
    // the card both leave the warning open and run no action.
    void warningIgnoresTapsOnCardAndVeil() {
        bool acted = false;
        auto* d = DialogHelper::showWarningDialog(
            "m", [&] { acted = true; }, "t",
            WarningDialogOptions().withCancel([&] { acted = true; }));
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(button<QLabel>(d, "message"), Qt::LeftButton);
        QCOMPARE(open(), QList<OverlayRoute*>{d});
        QVERIFY(!acted);
    }

    // Unlike a warning, a prompt runs onOk while it is still open and then closes itself, so a
    // dialog opened from onOk is what remains.
    void promptOkActsThenClosesItself() {
        int openDuringOk = -1;
        PromptDialog* inner = nullptr;
        auto* outer = DialogHelper::textPromptDialog(
            [&] {
                openDuringOk = int(open().size());
                inner = DialogHelper::textPromptDialog([] {}, "inner", "t");
            },
            "The selected locations are already more than the preset files your selected.",
            "Warning");
        QCOMPARE(button<QPushButton>(outer, "ok")->text(), QString("OK"));
        QTest::mouseClick(button<QPushButton>(outer, "ok"), Qt::LeftButton);
        // One means the outer prompt was still on the stack while onOk ran.
        QCOMPARE(openDuringOk, 1);
        QCOMPARE(open(), QList<OverlayRoute*>{inner});  // the dialog onOk opened stays
    }

    // A prompt closes without calling onOk when the veil, the card or the close cross is pressed.
    void promptClosesWithoutOkOnAnyOtherTap() {
        bool ok = false;
        auto* beside = DialogHelper::textPromptDialog([&] { ok = true; }, "m", "t");
        QTest::mouseClick(beside, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(open().isEmpty());
        auto* onCard = DialogHelper::textPromptDialog([&] { ok = true; }, "m", "t");
        QTest::mouseClick(button<QLabel>(onCard, "message"), Qt::LeftButton);
        QVERIFY(open().isEmpty());
        auto* cross = DialogHelper::textPromptDialog([&] { ok = true; }, "m", "t");
        QTest::mouseClick(button<QAbstractButton>(cross, "close"), Qt::LeftButton);
        QVERIFY(open().isEmpty());
        QVERIFY(!ok);
    }

    // The bar and message follow the observables once events are processed, and the finish action
    // runs only when progress reaches 1; changes made after the close run nothing more and close
    // no other dialog.
    void progressRunsOnFinishAtOneAndNotBefore() {
        Observable<double> progress(0.0);
        Observable<QString> message(QString("Loading data..."));
        int finished = 0;
        auto* d = DialogHelper::linearProgressDialog(progress, message, "Firmware Update", [&] {
            ++finished;
            // The finish action clears the window's stack itself; the empty stack checked after
            // progress reaches 1 comes from this call.
            DialogHelper::dismiss(window_.get());
        });
        progress.set(0.5);
        settle();
        QCOMPARE(d->shownProgress(), 0.5);
        QCOMPARE(finished, 0);
        message.set("50.0%");
        settle();
        QCOMPARE(d->shownMessage(), QString("50.0%"));
        QCOMPARE(finished, 0);

        // Progress 1.0 is the first value that triggers the finish action; 0.5 did not.
        progress.set(1.0);
        settle();
        QCOMPARE(finished, 1);
        QVERIFY(open().isEmpty());

        // The caller goes on changing its values after the close: nothing more runs, and no
        // other dialog is closed by a late finish.
        auto* other = DialogHelper::showWarningDialog(
            "m", [] {}, "t");
        message.set("done");
        // A value past 1 after the close must neither run the finish action again nor close the
        // warning opened since.
        progress.set(1.2);
        settle();
        QCOMPARE(finished, 1);
        QCOMPARE(open(), QList<OverlayRoute*>{other});
    }

    // Starting at 1.0 runs the finish action on the first processing of events, and each later
    // redraw while still at 1, such as a message change, runs it again: 1, then 2.
    void progressRedrawsAtOneRunOnFinishEachTime() {
        Observable<double> progress(1.0);
        Observable<QString> message;
        int finished = 0;
        DialogHelper::linearProgressDialog(progress, message, "t", [&] { ++finished; });
        settle();
        QCOMPARE(finished, 1);
        message.set("Load complete");
        settle();
        QCOMPARE(finished, 2);
    }

    // Neither the loading spinner nor the progress bar can be closed by Escape or by a press
    // beside the card, and keys typed while they are up never reach the page.
    void userCannotCloseSpinnerOrProgress() {
        Observable<double> progress(0.3);
        Observable<QString> message;
        // The text given to showLoading is shown unchanged in the label named "text".
        auto* spinner = DialogHelper::showLoading(window_.get(), QString::fromUtf8("恢复出厂设置"));
        QCOMPARE(button<QLabel>(spinner, "text")->text(), QString::fromUtf8("恢复出厂设置"));
        auto* bar = DialogHelper::linearProgressDialog(progress, message, "t");
        // The spinner first: a press gives focus, and the bar lies on top.
        for (OverlayRoute* route :
             {static_cast<OverlayRoute*>(spinner), static_cast<OverlayRoute*>(bar)}) {
            // Escape first, then a press near the route's corner, on each layer in turn.
            QTest::keyClick(route, Qt::Key_Escape);
            QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
        }
        // Both layers are still open after every attempt.
        QCOMPARE(open().size(), 2);
        // Keys stop at the layer: the page beneath gets none.
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        // The page stays empty, and focus ends on the progress bar, the top layer.
        QVERIFY(page_->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar));
    }

    // Dismiss with nothing open does nothing; otherwise it removes every layer above the first
    // named one, or all of them when none is named, and focus comes back to the page.
    void dismissClearsTheStackDownToTheFirstNamedLayer() {
        DialogHelper::dismiss(window_.get());  // nothing open: nothing happens
        QVERIFY(open().isEmpty());

        DialogHelper::showLoading(window_.get());
        DialogHelper::showWarningDialog(
            "m", [] {}, "t");
        QCOMPARE(open().size(), 2);
        // Passing the page, a child of the window, rather than the window still clears that
        // window's stack.
        DialogHelper::dismiss(page_);
        QVERIFY(open().isEmpty());
        QVERIFY(page_->isVisible());
        settle();
        // Focus returns to the page only once pending events have run.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page_));

        // The named layer is pushed onto the stack directly, not through DialogHelper, and lies
        // below the two dialogs opened after it.
        auto* named = new NamedRoute(window_.get());
        OverlayStack::of(window_.get())->push(named);
        DialogHelper::showLoading(window_.get());
        DialogHelper::showWarningDialog(
            "m", [] {}, "t");
        DialogHelper::dismiss(window_.get());
        // The loading spinner and the warning above the named layer are gone; the named layer
        // stays.
        QCOMPARE(open(), QList<OverlayRoute*>{named});
    }

    // Closing a lower layer by its own handle removes only that layer, and a second close emits
    // routeClosed no more.
    void eachLayerClosesByItsOwnHandle() {
        auto* lower = DialogHelper::showLoading(window_.get());
        auto* upper = DialogHelper::showWarningDialog(
            "m", [] {}, "t");
        QSignalSpy closed(lower, &OverlayRoute::routeClosed);
        lower->closeRoute();
        lower->closeRoute();  // twice is once
        QCOMPARE(closed.size(), 1);
        QCOMPARE(open(), QList<OverlayRoute*>{upper});
    }

    // A dialog opened with another window as its context goes on that window's stack; dismissing
    // that window leaves the test window's spinner alone.
    void eachWindowHasItsOwnStack() {
        // A second top-level window on the test's stack frame, destroyed when the test returns.
        QWidget settings;
        settings.resize(600, 430);
        settings.show();
        DialogHelper::showWarningDialog(
            "m", [] {}, "t", WarningDialogOptions().withContext(&settings));
        DialogHelper::showLoading(window_.get());
        QCOMPARE(DialogHelper::openDialogs(&settings).size(), 1);
        DialogHelper::dismiss(&settings);
        QVERIFY(DialogHelper::openDialogs(&settings).isEmpty());
        QCOMPARE(open().size(), 1);
    }

    // A locale switch retranslates the default button texts of open dialogs, translates a caller's
    // confirm title in the new language, and dialogs opened later start in that language.
    void languageChangeRetranslatesTheDialogsOwnTexts() {
        auto* d = DialogHelper::showWarningDialog(
            "m", [] {}, "t", WarningDialogOptions().withCancel([] {}));
        auto* fixed = DialogHelper::showWarningDialog(
            "m", [] {}, "t", WarningDialogOptions().withConfirmTitle("Save"));
        auto* prompt = DialogHelper::textPromptDialog([] {}, "m", "t");
        RvTranslator::instance().setLocale(QStringLiteral("zh_CN"));
        // QTRY_COMPARE keeps processing events until the text matches, so a retranslation that
        // arrives through the event loop is awaited.
        QTRY_COMPARE(button<QPushButton>(d, "cancel")->text(), QString::fromUtf8("取消"));
        QCOMPARE(button<QPushButton>(d, "confirm")->text(), QString::fromUtf8("继续"));
        QCOMPARE(button<QPushButton>(prompt, "ok")->text(), QString::fromUtf8("确定"));
        // The caller's title was given in English and is looked up in the new table like a default
        // text.
        QCOMPARE(button<QPushButton>(fixed, "confirm")->text(),
                 QString::fromUtf8("保存"));  // the caller's, in the language
        auto* later = DialogHelper::showWarningDialog(
            "m", [] {}, "t");
        QCOMPARE(button<QPushButton>(later, "confirm")->text(), QString::fromUtf8("继续"));
    }

    // Each kind of dialog shows its title and message anew after each switch, as it does its
    // buttons; a text the tables lack, such as a percentage, stays as it is, and a message that
    // changes after a switch comes in the new language.
    void languageChangeRetranslatesTitlesAndMessages() {
        // Progress starts halfway and the message holds text found in no table.
        Observable<double> progress(0.5);
        Observable<QString> message(QString("50.0%"));
        auto* warning = DialogHelper::showWarningDialog(
            "Load complete", [] {}, "Warning");
        auto* prompt = DialogHelper::textPromptDialog([] {}, "Load complete", "Warning");
        auto* bar = DialogHelper::linearProgressDialog(progress, message, "Firmware Update");
        auto* loading = DialogHelper::showLoading(window_.get(), "Loading data...");
        // One label to check: its dialog, the label's object name and the English text it was
        // given.
        struct Shown {
            OverlayRoute* dialog;
            const char* label;
            QString english;
        };
        const QList<Shown> labels = {
            {warning, "title", "Warning"},       {warning, "message", "Load complete"},
            {prompt, "title", "Warning"},        {prompt, "message", "Load complete"},
            {bar, "title", "Firmware Update"},   {bar, "message", "50.0%"},
            {loading, "text", "Loading data..."}};
        // Switching to Chinese, back to English and to Chinese again checks each direction; the
        // expected text is the table's value with the English text as fallback, so "50.0%" stays
        // as it is.
        for (const QString& locale : QStringList{"zh_CN", "en_US", "zh_CN"}) {
            RvTranslator::instance().setLocale(locale);
            settle();
            for (const Shown& s : labels)
                QCOMPARE(button<QLabel>(s.dialog, s.label)->text(),
                         RvLocalizations::keys()[locale].value(s.english, s.english));
        }
        // A message set after the last switch to Chinese is shown translated.
        message.set("Load complete");
        settle();
        QCOMPARE(bar->shownMessage(), QString::fromUtf8("加载完成"));
    }

    // With no navigator key both helpers return null; dismiss is then called with null and must
    // return without effect.
    void nothingIsShownWithoutAWindow() {
        Navigator::setNavigatorKey(nullptr);
        QVERIFY(!DialogHelper::textPromptDialog([] {}, "m", "t"));
        QVERIFY(!DialogHelper::showWarningDialog(
            "m", [] {}, "t"));
        DialogHelper::dismiss(nullptr);
    }
};

QTEST_MAIN(DialogHelperTest)
#include "dialog_helper_test.moc"
