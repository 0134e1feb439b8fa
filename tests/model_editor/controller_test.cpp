// The model editor's controller on its own: which notices make it notify, and that any number
// of notifications in one turn reach observers once, after the code that notified returned.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "pages/main_window/algorithm_model_edit/algorithm_ctl.h"

#include <QSignalSpy>
#include <QTest>

class ControllerTest : public QObject {
    Q_OBJECT
private slots:
    void noticesThatChangeTheEditorNotifyOthersDoNot_data() {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("notifies");
        QTest::newRow("parameter echo") << qint64(0x01050001) << true;
        QTest::newRow("pedal knobs") << qint64(0x01050008) << true;
        QTest::newRow("expression knobs") << qint64(0x01050009) << true;
        QTest::newRow("user IR list") << qint64(0x14000000) << true;
        QTest::newRow("IR renamed") << qint64(0x14000002) << true;
        QTest::newRow("chain pushed") << qint64(0x01040000) << false;
        QTest::newRow("module switched") << qint64(0x01050002) << false;
        QTest::newRow("preset data") << qint64(0x10000000) << false;
    }
    void noticesThatChangeTheEditorNotifyOthersDoNot() {
        QFETCH(qint64, code);
        QFETCH(bool, notifies);
        RvAlgorithmController controller;
        controller.onInit();
        QSignalSpy changed(&controller, &RvAlgorithmController::changed);
        GlobalEventBus::instance().fire(RvMessageNoticeEvent{code});
        GlobalEventBus::instance().flush();
        QTest::qWait(20);
        QCOMPARE(changed.size(), notifies ? 1 : 0);
        // After onClose nothing is heard.
        controller.onClose();
        GlobalEventBus::instance().fire(RvMessageNoticeEvent{0x01050001});
        GlobalEventBus::instance().flush();
        QTest::qWait(20);
        QCOMPARE(changed.size(), notifies ? 1 : 0);
    }

    void notificationsOfOneTurnArriveOnceAfterTheLastStep() {
        RvAlgorithmController controller;
        QList<int> seen;
        connect(&controller, &RvAlgorithmController::changed, this,
                [&] { seen << controller.modelFxid; });
        // A row tap: the list place first, the model after it; observers see both.
        controller.selectItem(2);
        controller.modelFxid = 503;
        controller.selectedClassic(QStringLiteral("Crunch"));
        QVERIFY(seen.isEmpty());
        QTRY_COMPARE(seen, QList<int>{503});
        QCOMPARE(controller.listIndex, 2);
        QCOMPARE(controller.classify, QStringLiteral("Crunch"));
        // A place outside the list is stored without a notification.
        controller.selectItem(-1);
        QTest::qWait(20);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(controller.listIndex, -1);
    }
};

QTEST_MAIN(ControllerTest)
#include "controller_test.moc"
