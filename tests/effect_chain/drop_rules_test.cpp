// The drop arithmetic of the chain as tables, and the drag payload's refusal of anything that
// is not a live drag of this process.

#include "pages/main_window/effect_chain/effect_controller.h"
#include "pages/main_window/effect_chain/effect_draging_data.h"
#include "pages/main_window/effect_chain/effect_drop_rules.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QTest>

namespace {

using Side = EffectOnWillAccptState;
using Action = EffectDropAction;

// Both new-module flags set, no slot; passed wherever a menu-bar drag is meant.
EffectDragingData menuBarDrag() {
    EffectDragingData d;
    d.insertNew = true;
    d.appendNew = true;
    d.module = 9;
    return d;
}

// A chain drag of slot 3; `slotId` 3 is what the mime test reads back.
EffectDragingData chainDrag() {
    EffectDragingData d;
    d.moveExisting = true;
    d.slotId = 3;
    d.module = 4;
    return d;
}

}  // namespace

// Lets QTest data columns hold these enums and QFETCH read them.
Q_DECLARE_METATYPE(EffectOnWillAccptState)
Q_DECLARE_METATYPE(EffectDropAction)

class DropRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the dragged picture's left x against a module whose left edge is 200; from
    // 190 to 210, within 10 either side, the side is middle.
    void sideIsTakenFromThePicturesLeftEdge_data() {
        QTest::addColumn<int>("pictureLeft");
        QTest::addColumn<EffectOnWillAccptState>("side");
        // The module's left edge is at 200.
        QTest::newRow("far left") << 100 << Side::left;
        // 189 lies 11 before 200, just outside the band, so left; 211 below is right for the same
        // reason.
        QTest::newRow("11 before the edge") << 189 << Side::left;
        QTest::newRow("10 before the edge") << 190 << Side::middle;
        QTest::newRow("on the edge") << 200 << Side::middle;
        QTest::newRow("10 after the edge") << 210 << Side::middle;
        QTest::newRow("11 after the edge") << 211 << Side::right;
        QTest::newRow("over the module's right part") << 260 << Side::right;
    }
    void sideIsTakenFromThePicturesLeftEdge() {
        QFETCH(int, pictureLeft);
        QFETCH(EffectOnWillAccptState, side);
        // Compared as strings, so a failure prints the enum names.
        QCOMPARE(toString(dropSideFor(pictureLeft, 200)), toString(side));
    }

    // `target` is the index dropped on, `from` the dragged module's index (-1 for a new or
    // vanished one); `position` is the expected index, -1 when nothing happens.
    void dropOnAModule_data() {
        QTest::addColumn<bool>("fromMenuBar");
        QTest::addColumn<EffectOnWillAccptState>("side");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("from");
        QTest::addColumn<EffectDropAction>("action");
        QTest::addColumn<int>("position");
        // A new module on the middle covers the target at its own index.
        QTest::newRow("new, middle: replaces") << true << Side::middle << 2 << -1 << Action::cover << 2;
        QTest::newRow("new, left: before it") << true << Side::left << 2 << -1 << Action::insert << 2;
        // Right inserts after the target, so target 2 gives 3 and target 11 gives 12.
        QTest::newRow("new, right: after it") << true << Side::right << 2 << -1 << Action::insert << 3;
        QTest::newRow("new, left of the first") << true << Side::left << 0 << -1 << Action::insert << 0;
        QTest::newRow("new, right of the last") << true << Side::right << 11 << -1 << Action::insert << 12;
        // A chain module moves to the target's index whatever the side.
        QTest::newRow("chain, left: to its place") << false << Side::left << 4 << 1 << Action::move << 4;
        QTest::newRow("chain, right: to its place") << false << Side::right << 0 << 5 << Action::move << 0;
        QTest::newRow("chain, middle: to its place") << false << Side::middle << 2 << 7 << Action::move << 2;
        // Dropping a module onto itself, or one no longer in the chain (from -1), plans nothing.
        QTest::newRow("chain, onto itself") << false << Side::left << 3 << 3 << Action::none << -1;
        QTest::newRow("chain, dragged module gone") << false << Side::left << 3 << -1 << Action::none << -1;
        // A target of -1 plans nothing even for a new module.
        QTest::newRow("target gone") << true << Side::middle << -1 << -1 << Action::none << -1;
    }
    void dropOnAModule() {
        QFETCH(bool, fromMenuBar);
        QFETCH(EffectOnWillAccptState, side);
        QFETCH(int, target);
        QFETCH(int, from);
        QFETCH(EffectDropAction, action);
        QFETCH(int, position);
        const EffectDropPlan plan =
            planModuleDrop(fromMenuBar ? menuBarDrag() : chainDrag(), side, target, from);
        QCOMPARE(int(plan.action), int(action));
        QCOMPARE(plan.position, position);
        // `plan.from` is compared only in move rows.
        if (action == Action::move) QCOMPARE(plan.from, from);
    }

    // `leftHalf` picks the empty area left or right of the modules; with five modules, appending
    // gives 5 and moving last gives 4.
    void dropOnAHalf_data() {
        QTest::addColumn<bool>("fromMenuBar");
        QTest::addColumn<bool>("leftHalf");
        QTest::addColumn<int>("from");
        QTest::addColumn<EffectDropAction>("action");
        QTest::addColumn<int>("position");
        // Five modules in the chain.
        QTest::newRow("new, left half: first") << true << true << -1 << Action::insert << 0;
        QTest::newRow("new, right half: appended") << true << false << -1 << Action::append << 5;
        QTest::newRow("chain, left half: first") << false << true << 3 << Action::move << 0;
        QTest::newRow("chain, right half: last") << false << false << 1 << Action::move << 4;
        // A module already first dropped on the left half, or already last on the right half,
        // plans nothing.
        QTest::newRow("chain, first onto left half") << false << true << 0 << Action::none << -1;
        QTest::newRow("chain, last onto right half") << false << false << 4 << Action::none << -1;
        QTest::newRow("chain, gone") << false << false << -1 << Action::none << -1;
    }
    void dropOnAHalf() {
        QFETCH(bool, fromMenuBar);
        QFETCH(bool, leftHalf);
        QFETCH(int, from);
        QFETCH(EffectDropAction, action);
        QFETCH(int, position);
        const EffectDropPlan plan =
            planHalfDrop(fromMenuBar ? menuBarDrag() : chainDrag(), leftHalf, 5, from);
        QCOMPARE(int(plan.action), int(action));
        QCOMPARE(plan.position, position);
    }

    void aDragWithoutTheNewModuleFlagsAddsNothing() {
        EffectDragingData d;  // neither new nor from the chain
        // With neither flag, a drop on a module and on either half plans nothing.
        QVERIFY(planModuleDrop(d, Side::middle, 1, -1).action == Action::none);
        QVERIFY(planHalfDrop(d, true, 3, -1).action == Action::none);
        QVERIFY(planHalfDrop(d, false, 3, -1).action == Action::none);
    }

    void onlyALiveDragOfThisProcessIsRead() {
        EffectDragingData d = chainDrag();
        d.effect.name = QStringLiteral("AMP");
        auto mime = beginEffectDragMime(d);
        auto read = effectDragFromMime(mime.get());
        QVERIFY(read);
        QCOMPARE(read->effect.name, QStringLiteral("AMP"));
        QCOMPARE(read->slotId, 3);

        // Another process's payload of our type, a forged token, other types, nothing at all.
        const QByteArray ours = mime->data(QLatin1String(effectDragMimeType));
        // The payload is this process's pid, ':' and a token; `token` keeps the part from the ':'
        // on.
        const QByteArray token = ours.mid(ours.indexOf(':'));
        // Each is refused: the right token under another pid, the right pid with another token,
        // text without ':', an empty payload, and a valid payload with more appended.
        const QByteArray foreign[] = {
            QByteArray::number(QCoreApplication::applicationPid() + 1) + token,
            QByteArray::number(QCoreApplication::applicationPid()) + ":12345",
            "garbage", "", ours + ":1"};
        for (const QByteArray& payload : foreign) {
            QMimeData other;
            other.setData(QLatin1String(effectDragMimeType), payload);
            QVERIFY2(!effectDragFromMime(&other), payload.constData());
        }
        // The same bytes as plain text beside file URLs are not read; only the drag's own mime
        // type counts.
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.prst"))});
        files.setText(QString::fromLatin1(ours));
        QVERIFY(!effectDragFromMime(&files));
        QVERIFY(!effectDragFromMime(nullptr));

        // Once the drag has ended its payload names nothing.
        endEffectDragMime(mime.get());
        QVERIFY(!effectDragFromMime(mime.get()));
    }

    void pictureKeysAndNames() {
        // Fifteen categories numbered 0 to 14, so VOL is 14 and both 15 and -1 have no name.
        QCOMPARE(moduleCategoryNames().size(), 15);
        // pictureKey lowercases and drops spaces and tabs, leading and trailing ones included.
        QCOMPARE(pictureKey(QStringLiteral("FX LOOP")), QStringLiteral("fxloop"));
        QCOMPARE(pictureKey(QStringLiteral(" Fx\tRtn ")), QStringLiteral("fxrtn"));
        QCOMPARE(moduleCategoryNumber(QStringLiteral("VOL")), 14);
        // Names are matched as written, so "FXLOOP" finds nothing although its picture key equals
        // that of "FX LOOP".
        QCOMPARE(moduleCategoryNumber(QStringLiteral("FXLOOP")), -1);
        QCOMPARE(moduleCategoryName(15), QString());
        QCOMPARE(moduleCategoryName(-1), QString());
        QCOMPARE(toString(Side::middle), QStringLiteral("EffectOnWillAccptState.middle"));
        QCOMPARE(toString(Side::right), QStringLiteral("EffectOnWillAccptState.right"));
    }
};

// QTest runs each private slot in turn; a `_data` slot feeds the slot of the same name without the
// suffix, once per row.
QTEST_MAIN(DropRulesTest)
#include "drop_rules_test.moc"
