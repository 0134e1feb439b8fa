// The effect chain controller against the virtual pedal: every edit is checked in the pedal's
// own memory, and the editor's list follows the pedal's pushes with the selection kept on the
// same module.

#include "effect_chain/chain_session.h"

#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/preset_slot_operations.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/effect_chain/effect_selection_target.h"
#include "support/event_loop_wait.h"

#include <QTest>

namespace {

// Records what the chain tells the model editor.
struct RecordingTarget : EffectSelectionTarget {
    int moduleId = -2;
    int modelFxid = -2;
    int listIndex = -2;
    QString classify = QStringLiteral("All");
    QString selectionClassify() const override { return classify; }
    void pointAtModel(int m, int f, int l, const std::optional<QString>& c, bool) override {
        moduleId = m;
        modelFxid = f;
        listIndex = l;
        if (c) classify = *c;
    }
};

RecordingTarget& target() {
    static RecordingTarget t;
    return t;
}

int firstFxid(int module) {
    return RvModelManagerCenter::sharedInstance().getAlgorithmWithIndex(module)->fxid;
}

}  // namespace

class EffectControllerTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ChainSession> session_;
    EffectController* c() { return session_->controller(); }
    PedalChain pedal() { return session_->pedalChain(); }

private slots:
    void initTestCase() {
        effectSelectionTarget() = [] { return &target(); };
        session_ = std::make_unique<ChainSession>();
        QVERIFY(session_->connect());
        // The factory preset's chain, shown as the pedal holds it, the first module selected.
        QVERIFY(session_->waitForEditorModules(pedal().modules));
        QCOMPARE(c()->currentIndex(), 0);
        QCOMPARE(c()->currentSlotId(), pedal().slotIds[0]);
        QCOMPARE(target().moduleId, pedal().modules[0]);
    }

    // Each of the 15 categories is added with its first model; the 13th module is refused.
    void addsEveryCategoryAndRefusesAThirteenth() {
        QVERIFY(session_->setChain({}));
        for (int module = 0; module < 12; ++module) {
            QVERIFY(c()->addEffect(EffectController::newEffect(module)));
            QCOMPARE(session_->takeToasts(), QStringList{"success:Added Success"});
        }
        std::vector<int> twelve{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        QVERIFY(session_->waitForPedalModules(twelve));
        QVERIFY(session_->waitForEditorModules(twelve));
        for (int module = 0; module < 12; ++module) {
            QCOMPARE(pedal().fxids[module], firstFxid(module));
            QCOMPARE(pedal().states[module], 1);
        }

        // Adding, inserting and paste-inserting a 13th: the warning, nothing sent.
        const QStringList full{"warning:The effects chain supports up to 12 modules"};
        QVERIFY(!c()->addEffect(EffectController::newEffect(12)));
        QCOMPARE(session_->takeToasts(), full);
        QVERIFY(!c()->insertEffect(EffectController::newEffect(12), 3));
        QCOMPARE(session_->takeToasts(), full);
        QVERIFY(c()->copyEffect(c()->effectList()[0]));
        session_->takeToasts();
        bool answered = false;
        c()->pasteInsertEffect(2, [&](bool ok) { answered = !ok; });
        QVERIFY(answered);
        QCOMPARE(session_->takeToasts(), full);
        QTest::qWait(200);
        QCOMPARE(pedal().modules, twelve);
        QCOMPARE(c()->effectList().size(), 12);

        // Replacing still works at 12.
        QVERIFY(c()->coverEffect(EffectController::newEffect(12), 11));
        twelve[11] = 12;
        QVERIFY(session_->waitForPedalModules(twelve));

        QVERIFY(session_->setChain({13, 14}));
        QCOMPARE(pedal().fxids, (std::vector<int>{firstFxid(13), firstFxid(14)}));
    }

    void insertsReplacesAndRemovesKeepingTheSelection() {
        QVERIFY(session_->setChain({0, 4, 9}));
        c()->setCurrentIndex(1);  // AMP
        const int ampSlot = c()->currentSlotId();
        QCOMPARE(target().moduleId, 4);

        // Inserting between two, before the selected module: AMP stays selected.
        QVERIFY(c()->insertEffect(EffectController::newEffect(3), 1));
        QCOMPARE(c()->currentIndex(), 2);
        QVERIFY(session_->waitForPedalModules({0, 3, 4, 9}));
        QVERIFY(session_->waitForEditorModules({0, 3, 4, 9}));
        QCOMPARE(c()->currentIndex(), 2);
        QCOMPARE(c()->currentSlotId(), ampSlot);

        // Inserting right at the selected position keeps it on AMP as well.
        QVERIFY(c()->insertEffect(EffectController::newEffect(2), 2));
        QCOMPARE(c()->getCurrentEffect()->name, QStringLiteral("AMP"));
        QVERIFY(session_->waitForEditorModules({0, 3, 2, 4, 9}));
        QCOMPARE(c()->getCurrentEffect()->name, QStringLiteral("AMP"));

        // Replacing the module before it: a new model, its defaults on the pedal.
        QVERIFY(c()->coverEffect(EffectController::newEffect(7), 1));
        QVERIFY(session_->waitForPedalModules({0, 7, 2, 4, 9}));
        QCOMPARE(pedal().fxids[1], firstFxid(7));
        QVERIFY(session_->waitForEditorModules({0, 7, 2, 4, 9}));
        QCOMPARE(c()->currentSlotId(), ampSlot);
        QVERIFY(session_->takeToasts() == QStringList({"success:Added Success", "success:Added Success"}));

        // Deleting a module before it moves the selection down with it.
        QVERIFY(c()->removeEffect(c()->effectList()[0]));
        QCOMPARE(session_->takeToasts(), QStringList{"delete:Selected module has been deleted"});
        QCOMPARE(c()->getCurrentEffect()->name, QStringLiteral("AMP"));
        QVERIFY(session_->waitForPedalModules({7, 2, 4, 9}));
        QVERIFY(session_->waitForEditorModules({7, 2, 4, 9}));
        QCOMPARE(c()->currentSlotId(), ampSlot);

        // Deleting the selected module: the selection falls back to the first.
        QVERIFY(c()->removeEffect(*c()->getCurrentEffect()));
        QVERIFY(session_->waitForPedalModules({7, 2, 9}));
        QVERIFY(waitFor([&] { return c()->currentIndex() == 0; }));
        QCOMPARE(target().moduleId, 7);
        QCOMPARE(target().classify, QStringLiteral("All"));
    }

    void movesAndSwitches() {
        QVERIFY(session_->setChain({0, 1, 2, 3}));
        c()->setCurrentIndex(3);
        c()->moveTo(3, 0);
        QVERIFY(session_->waitForPedalModules({3, 0, 1, 2}));
        QVERIFY(session_->waitForEditorModules({3, 0, 1, 2}));
        QCOMPARE(c()->currentIndex(), 0);  // the moved module stays selected
        c()->moveTo(1, 1);                   // its own place: nothing sent
        c()->moveTo(1, 3);
        QVERIFY(session_->waitForPedalModules({3, 1, 2, 0}));

        c()->switchEffect(c()->effectList()[2]);
        QVERIFY(waitFor([&] { return pedal().states == std::vector<int>{1, 1, 0, 1}; }));
        QVERIFY(waitFor([&] { return !c()->effectList()[2].isOn; }));
        c()->switchEffect(c()->effectList()[2]);
        QVERIFY(waitFor([&] { return pedal().states == std::vector<int>{1, 1, 1, 1}; }));
        QVERIFY(waitFor([&] { return c()->effectList()[2].isOn; }));
    }

    // A module copied with its values is pasted into another preset, over a module and
    // between two.
    void copiesAModuleIntoAnotherPreset() {
        QVERIFY(session_->setChain({4, 9}));
        const int slot = pedal().slotIds[1];
        QVERIFY(session_->pedal().control(
            {"knobs", std::to_string(slot), "0", "0.25", std::to_string(slot), "1", "0.75"}));
        QVERIFY(waitFor([&] {
            const auto v = getAlgParams(RvModelPresetControl::sharedInstance().currentPreset.get(), slot);
            return v && (*v)[0] == 0.25 && (*v)[1] == 0.75;
        }));
        QVERIFY(c()->copyEffect(c()->effectList()[1]));
        QCOMPARE(session_->takeToasts(), QStringList{"success:Copy Success"});
        const std::vector<double> copied = pedal().params[1];
        // A module that has left the chain copies nothing; the copy made stays.
        Effect gone = c()->effectList()[0];
        gone.slotId = 11;
        QVERIFY(!c()->copyEffect(gone));
        QCOMPARE(session_->takeToasts(), QStringList{});
        QCOMPARE(c()->copiedEffect()->name, QStringLiteral("DLY"));

        // Another preset, chosen on the pedal: the first module is selected.
        QVERIFY(session_->pedal().control({"footswitch", "5"}));
        QVERIFY(waitFor([&] { return RvModelPresetControl::sharedInstance().currentIndex == 5; }));
        QVERIFY(session_->setChain({0, 3}));
        QCOMPARE(c()->currentIndex(), 0);

        bool pasted = false;
        c()->pasteInsertEffect(1, [&](bool ok) { pasted = ok; });
        QVERIFY(session_->waitForPedalModules({0, 9, 3}));
        QVERIFY(waitFor([&] { return pasted; }));
        QCOMPARE(session_->takeToasts(), QStringList{"success:Paste Success"});
        const auto knobs = RvModelManagerCenter::sharedInstance()
                               .getAlgorithm(9, firstFxid(9))->knobs;
        for (const auto& knob : knobs)
            QCOMPARE(pedal().params[1][knob->ID], copied[knob->ID]);
        // The editor's copy of the preset holds the pasted values too.
        QVERIFY(session_->waitForEditorModules({0, 9, 3}));
        const auto local = getAlgParams(RvModelPresetControl::sharedInstance().currentPreset.get(),
                                        pedal().slotIds[1]);
        QVERIFY(local);
        for (const auto& knob : knobs) QCOMPARE((*local)[knob->ID], copied[knob->ID]);

        pasted = false;
        c()->pasteCoverEffect(0, [&](bool ok) { pasted = ok; });
        QVERIFY(session_->waitForPedalModules({9, 9, 3}));
        QVERIFY(waitFor([&] { return pasted; }));
        for (const auto& knob : knobs) QCOMPARE(pedal().params[0][knob->ID], copied[knob->ID]);
    }

    void overloadShowsEveryModuleOffOrOnlyWarns() {
        QVERIFY(session_->setChain({0, 1, 2}));
        QVERIFY(session_->pedal().control({"overload", "2"}));
        QVERIFY(session_->waitForToast());
        QCOMPARE(session_->takeToasts(), QStringList{"warning:System Overload"});
        for (const Effect& e : c()->effectList()) QVERIFY(e.isOn);

        QVERIFY(session_->pedal().control({"overload", "0"}));
        QTest::qWait(100);
        QCOMPARE(session_->takeToasts(), QStringList{});
        QVERIFY(session_->pedal().control({"overload", "1"}));
        QVERIFY(waitFor([&] {
            for (const Effect& e : c()->effectList())
                if (e.isOn) return false;
            return true;
        }));
        QCOMPARE(session_->takeToasts(), QStringList{"warning:System Overload"});
        QVERIFY(session_->pedal().control({"overload", "0"}));
    }

    // A drag names its module by slot: a move on the pedal meanwhile finds it at its new
    // place; once the pedal has removed it, or another preset came, it names nothing.
    void aDraggedModuleIsFoundWhereThePedalPutIt() {
        QVERIFY(session_->setChain({0, 1, 2, 3}));
        const EffectDragingData drag = c()->dragOfModule(c()->effectList()[2]);
        QCOMPARE(c()->positionOfDragged(drag), 2);
        QVERIFY(session_->pedal().control({"chain-move", "2", "0"}));
        QVERIFY(session_->waitForEditorModules({2, 0, 1, 3}));
        QCOMPARE(c()->positionOfDragged(drag), 0);
        QVERIFY(session_->pedal().control({"chain-remove", "0"}));
        QVERIFY(session_->waitForEditorModules({0, 1, 3}));
        QCOMPARE(c()->positionOfDragged(drag), -1);
        QVERIFY(!c()->removeEffect(drag));
        QTest::qWait(100);
        QCOMPARE(pedal().modules, (std::vector<int>{0, 1, 3}));

        const EffectDragingData other = c()->dragOfModule(c()->effectList()[1]);
        QVERIFY(session_->pedal().control({"footswitch", "6"}));
        QVERIFY(waitFor([&] { return c()->positionOfDragged(other) == -1; }));
    }

    // Unplugged while a paste waits for its echo: no crash, nothing left waiting, and the
    // editor connects again.
    void unplugDuringAPaste() {
        QVERIFY(session_->setChain({0, 1}));
        QVERIFY(c()->copyEffect(c()->effectList()[0]));
        QVERIFY(session_->pedal().control({"delay", "1500"}));
        int answers = 0;
        c()->pasteInsertEffect(1, [&](bool) { ++answers; });
        QVERIFY(RvModelPresetControl::sharedInstance().pendingWaits() > 0);
        QVERIFY(session_->unplug());
        QVERIFY(waitFor([&] { return !session_->controller(); }));
        {
            // With no pedal an edit sends nothing, changes nothing and reports no success.
            EffectController lone;
            lone.onInit();
            session_->takeToasts();
            QVERIFY(!lone.addEffect(EffectController::newEffect(3)));
            QVERIFY(!lone.insertEffect(EffectController::newEffect(3), 0));
            QVERIFY(lone.effectList().isEmpty());
            QCOMPARE(session_->takeToasts(), QStringList{});
        }
        QTest::qWait(1700);
        QCOMPARE(answers, 0);
        QCOMPARE(RvModelPresetControl::sharedInstance().pendingWaits(), std::size_t(0));
        QVERIFY(session_->pedal().control({"delay", "0"}));
        QVERIFY(session_->pedal().control({"replug"}));
        QVERIFY(session_->connect());
        QVERIFY(c()->effectList().size() >= 1);
        QVERIFY(!c()->copiedEffect());
    }

    void cleanupTestCase() {
        session_.reset();
        effectSelectionTarget() = nullptr;
    }
};

QTEST_MAIN(EffectControllerTest)
#include "effect_controller_test.moc"
