// The progress alert: it follows its observables, only its owner closes it.
#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "alerts/alert_test_window.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/eq_slider/eq_slider_widget.h"

using namespace alerttest;

// Each test opens its own Window and builds the alert through RvAlertWidget::getProgressAlert,
// then drives it only by setting the observables it was given.
class ProgressAlertTest : public QObject {
    Q_OBJECT
private slots:
    void followsProgressAndFixedMessage() {
        Window w;
        Observable<double> progress(0.0);
        RvAlert* alert = RvAlertWidget::getProgressAlert(
            nullptr, "Export Preset", "Exporting presets, please wait...", progress);
        auto* bar = child<EQSliderWidget>(alert, "progressBar");
        QCOMPARE(child<QLabel>(alert, "message")->text(),
                 QString("Exporting presets, please wait..."));
        // The starting value 0.0 is shown before any set call, as a whole number with a percent
        // sign.
        QCOMPARE(bar->valueField()->text(), QString("0%"));
        // Nobody moves it or types into it.
        QVERIFY(!bar->canDrag());
        QVERIFY(!bar->canType());
        progress.set(50);
        QCOMPARE(bar->value(), 50.0);
        QCOMPARE(bar->valueField()->text(), QString("50%"));
        // 100/3 is 33.33…, shown as 33%: the field carries no decimals.
        progress.set(100.0 / 3);
        QCOMPARE(bar->valueField()->text(), QString("33%"));
        // Out of range and non-finite values stay on the bar.
        progress.set(140);
        // 140 is held at the top of the bar, 100, and not shown beyond it.
        QCOMPARE(bar->value(), 100.0);
        progress.set(std::nan(""));
        // NaN falls to 0, the bottom of the bar.
        QCOMPARE(bar->value(), 0.0);
    }

    void followsAChangingMessage() {
        Window w;
        Observable<double> progress(0.0);
        Observable<QString> text(QString("0/3"));
        RvAlert* alert = RvAlertWidget::getProgressAlert(nullptr, "Import IR", text, progress);
        auto* message = child<QLabel>(alert, "message");
        QCOMPARE(message->text(), QString("0/3"));
        text.set("2/3");
        QCOMPARE(message->text(), QString("2/3"));
    }

    void onlyItsOwnerClosesIt() {
        Window w;
        Observable<double> progress(10.0);
        RvAlert* alert = RvAlertWidget::getProgressAlert(
            nullptr, "Delete", "Deleting presets, please wait...", progress);
        // Tap beside, a tap on the card, Escape and Return are tried in turn; after all four the
        // alert must still be open and on top.
        w.tapBeside();
        QTest::mouseClick(alert->card(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::keyClick(alert, Qt::Key_Escape);
        QTest::keyClick(alert, Qt::Key_Return);
        QVERIFY(alert->isOpen());
        QCOMPARE(w.top(), alert);
        // It has no button of any kind, so there is nothing to tap that would close it.
        QVERIFY(!alert->findChild<QAbstractButton*>());
        alert->closeRoute();
        QVERIFY(w.open().isEmpty());
    }

    void outlivesItsObservables() {
        Window w;
        // QPointer turns null if the alert is deleted, which the check after the block relies on.
        QPointer<RvAlert> alert;
        {
            Observable<double> progress(5.0);
            Observable<QString> text(QString("1/2"));
            alert = RvAlertWidget::getProgressAlert(nullptr, "Import IR", text, progress);
        }
        QVERIFY(alert && alert->isOpen());
        // And observables outlive a closed alert: a late change reaches nothing.
        Observable<double> progress(0.0);
        RvAlert* second = RvAlertWidget::getProgressAlert(nullptr, "t", "m", progress);
        second->closeRoute();
        // Runs the pending deferred deletions now, so the closed alert is gone before the
        // observable changes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        progress.set(70);
        alert->closeRoute();
    }

    void withoutAWindowNothingIsShown() {
        // With no navigator key there is no window to show in, and getProgressAlert gives null.
        Navigator::setNavigatorKey(nullptr);
        Observable<double> progress;
        QVERIFY(!RvAlertWidget::getProgressAlert(nullptr, "t", "m", progress));
    }
};

QTEST_MAIN(ProgressAlertTest)
#include "progress_alert_test.moc"
