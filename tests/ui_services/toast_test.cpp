// The toast service on a real window under the offscreen platform: one toast at a time, its
// life and animation (with shortened durations), its icon and its size.
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "widgets/common/dialog_helper.h"
#include "widgets/common/navigator.h"
#include "widgets/common/toast.h"
#include "widgets/common/toast_widget.h"
#include "widgets/common/warning_dialog.h"

// Each test gets a fresh exposed window as the navigator key and toast durations of {600, 200};
// cleanup processes events after the window is destroyed so deferred deletions finish.
class ToastTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> window_;

private slots:
    void init() {
        window_ = std::make_unique<QWidget>();
        window_->resize(1400, 740);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        Navigator::setNavigatorKey(window_.get());
        // Short durations keep each test brief; one test sets longer ones for itself.
        Toast::setDurations({600, 200});
    }
    void cleanup() {
        window_.reset();
        QCoreApplication::processEvents();
    }

    // A second toast hides the first at once and cancels its removal, so the second outlives the
    // first one's time; the shown signal fires for each toast with its kind.
    void aNewToastReplacesTheShownOneAtOnce() {
        // Lives long against the waits below, so that a slow turn of a loaded machine cannot
        // outlast the second toast.
        constexpr int kLifeMs = 2000;
        // Raises the first number of the durations to 2000 for this test only.
        Toast::setDurations({kLifeMs, 200});
        QSignalSpy shown(&Toast::events(), &Toast::shown);
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        ExToast::showToast("Copy Success");
        QPointer<ToastWidget> first = Toast::current();
        QVERIFY(first && first->isVisible());
        // 1200 ms in, well before the first toast's 2000 ms end.
        QTest::qWait(kLifeMs * 3 / 5);
        ExToast::showWarningToast("System Overload");
        QPointer<ToastWidget> second = Toast::current();
        QVERIFY(second && second != first);
        QVERIFY(!first || !first->isVisible());  // gone at once, no fade-out
        QCOMPARE(second->text(), QString("System Overload"));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(int(shown.at(1).at(0).value<ToastMessageType>()), int(ToastMessageType::warning));

        // The first toast's removal was cancelled: past the end of its life the second stays.
        QTest::qWait(std::max<int>(0, kLifeMs + 100 - sinceFirst.elapsed()));
        QCOMPARE(Toast::current(), second.data());
        QVERIFY(second->isVisible());
        // The second toast goes away in the end, and the QPointer turning null shows its widget
        // was deleted.
        QTRY_VERIFY_WITH_TIMEOUT(!Toast::current(), 3000);
        QTRY_VERIFY(!second);
    }

    // A toast starts faint at the bottom edge, rises to rest nine tenths down the free height at
    // full opacity, then turns back downwards; with the 740 high window free is 740 - 44 = 696 and
    // the rest lies near 626.
    void risesAndFadesInThenSinksAndFadesOut() {
        ExToast::showToast("Added Success");
        ToastWidget* toast = Toast::current();
        QVERIFY(toast->opacity() < 0.5);
        const int free = window_->height() - 44;
        QVERIFY(toast->pillRect().y() > free * 0.95);  // starts at the bottom edge
        // Follow it through its life: it reaches full opacity at its resting place (nine tenths
        // down the free height), then turns back towards the bottom edge.
        QPointer<ToastWidget> watched = toast;
        double highest = 1, brightest = 0;
        int restingY = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (!watched) return true;
                // The lowest alignment seen marks the resting point, and the pill's y is taken
                // there.
                if (watched->alignment() < highest) {
                    highest = watched->alignment();
                    restingY = watched->pillRect().y();
                }
                brightest = std::max(brightest, watched->opacity());
                // Stops once the toast is on its way back and near the bottom, or when it has been
                // destroyed.
                return watched->isReversing() && watched->alignment() > 0.95;
            },
            3000));
        QVERIFY(highest < 0.81);
        QVERIFY(brightest > 0.95);
        QVERIFY(std::abs(restingY - free * 0.9) < free * 0.01 + 1);
    }

    // Each show function sets its kind and icon; a kind value that none of them uses gives the
    // notification icon.
    void iconFollowsTheKind() {
        struct Case {
            void (*show)(const QString&);
            ToastMessageType kind;
            const char* icon;
        };
        const Case cases[] = {
            {ExToast::showToast, ToastMessageType::success,
             "assets/image/common/notice bar_icon_success.png"},
            {ExToast::showDeleteToast, ToastMessageType::delete_,
             "assets/image/common/dropdown_icon_delete.png"},
            {ExToast::showWarningToast, ToastMessageType::warning,
             "assets/image/common/notice bar_icon_notification.png"},
        };
        for (const Case& c : cases) {
            c.show("Selected module has been deleted");
            QCOMPARE(int(Toast::current()->kind()), int(c.kind));
            QCOMPARE(Toast::current()->iconPath(), QString(c.icon));
        }
        QCOMPARE(ToastWidget::iconPathFor(ToastMessageType(7)),
                 QString("assets/image/common/notice bar_icon_notification.png"));
        QCOMPARE(toString(ToastMessageType::delete_), QString("ToastMessageType.delete"));
        QCOMPARE(toString(ToastMessageType::success), QString("ToastMessageType.success"));
    }

    // A long text is capped at 1400 * 0.85 + 16 = 1206 wide and centred at (1400 - 1206) / 2 = 97;
    // an empty text gives a pill with only the icon, at most 64 wide.
    void pillSizeIsBoundByTheWindow() {
        ExToast::showToast(QString(400, 'W'));
        QCOMPARE(Toast::current()->pillRect().height(), 44);
        QCOMPARE(Toast::current()->pillRect().width(), 1206);  // 1400 x 0.85 + 16
        QCOMPARE(Toast::current()->pillRect().x(), (1400 - 1206) / 2);

        ExToast::showToast("");
        const QRect iconOnly = Toast::current()->pillRect();
        ExToast::showToast("Paste Success");
        QVERIFY(iconOnly.width() < Toast::current()->pillRect().width());
        QVERIFY(iconOnly.width() <= 64);
    }

    // The toast is a later child of the window than a dialog opened after it, so it is drawn
    // above, and mouse events pass through it.
    void staysAboveDialogsAndLetsInputThrough() {
        ExToast::showToast("Rename Success");
        ToastWidget* toast = Toast::current();
        auto* dialog = DialogHelper::showWarningDialog(
            "m", [] {}, "t");
        const QObjectList& children = window_->children();
        QVERIFY(children.indexOf(toast) > children.indexOf(dialog));
        QVERIFY(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // With no navigator key nothing is shown and no current toast exists.
    void nothingWithoutAWindow() {
        Navigator::setNavigatorKey(nullptr);
        ExToast::showToast("Export Finished.");
        QVERIFY(!Toast::current());
    }
};

QTEST_MAIN(ToastTest)
#include "toast_test.moc"
