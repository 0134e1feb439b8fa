/*
 * Checks that each request of the shared RvModelPresetControl puts the expected address, type and
 * payload first in the fixture's `sent` record, and that answers fed back through `reply` change
 * what is sent next. Most cases are table rows run in order in one loop, each clearing `sent` and
 * comparing only the first message. Other tests cover the hold on edits after a preset switch, how
 * a disconnect ends it, the debug log of chain edits, the refusal of names and indexes, and the
 * merging of preset reads within one event-loop turn. StorageTest fills a 240-entry preset list so
 * moves, copies and imports can be checked against it.
 */
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "log_capture.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "model_fixture.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Every lambda below goes through this accessor, so all cases act on the one shared control and
// not on a copy.
RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

// One table row: the label shown by SCOPED_TRACE on failure, the call to make, and the address,
// message type and payload expected in the first message that call sends.
struct RequestCase {
    const char* name;
    std::function<void()> call;
    std::uint32_t address;
    int type;
    Bytes payload;
};

// Builds the command-code field that leads the payloads, made with the same helper as the other
// integer fields so the expected bytes compare directly with what is sent.
Bytes cmd(std::int32_t code) {
    return le(code, 4);
}

}  // namespace

class RequestsTest : public ModelTest {
protected:
    // Every RequestsTest, and StorageTest through it, starts with preset 3 as the current preset.
    void SetUp() override {
        ModelTest::SetUp();
        // The save test relies on index 3: saving to slot 3 renames the current record, while
        // saving to slot 2 does not.
        loadCurrentPreset(3);
    }
};

TEST_F(RequestsTest, EachRequestSendsItsPayloadByteForByte) {
    // The knob case reads the selected slot through this static hook, so it sends slot 1; the hook
    // is cleared again after the loop so no later test sees a selection.
    RvModelPresetControl::selectedChainPosition() = [] { return 1; };
    // Some rows show the encoding rules: in chain edits a -1 position or module goes out as the
    // single byte 0xFF, but a -1 algorithm as a full four-byte field; an empty switch position
    // sends slot -1; an expression target for knob 0 carries the range 10 to 20, while a target
    // with no catalogue entry gets 0 to 100; a preset index of -1 wraps to 239 and one of 240
    // wraps to 0.
    const std::vector<RequestCase> cases = {
        {"load the list", [] { model().startLoadPresetList(); }, 0x10000001, 17, cmd(0x010A0000)},
        {"ask for the current preset", [] { model().requestCurretPerset(); }, 0x10000001, 17,
         cmd(0x010A0001)},
        {"modified flag", [] { model().checkPresetIfModified(); }, 0x11000001, 17, le(0x0800, 4)},
        {"user IR list", [] { model().requestUserIrList(); }, 0x14000000, 17, {}},
        {"drum settings", [] { model().requestDrumData(); }, 0x13000000, 17, {}},
        {"equaliser", [] { model().requestGlobalEQ(); }, 0x16000000, 17, {}},
        {"rename preset", [] { model().presetRename(5, "Lead"); }, 0x10000001, 18,
         cmd(0x01010001) + le(5, 4) + text("Lead", 17)},
        {"restyle preset", [] { model().editPresetStyle(5, "Metal"); }, 0x10000001, 18,
         cmd(0x01010004) + le(5, 4) + text("Metal", 10)},
        {"quick knob target", [] { model().setKnobModule(2, 13); }, 0x10000001, 18,
         cmd(0x01020001) + le(2, 4) + le(13, 4)},
        {"quick knob parameter", [] { model().setKnobParam(0, 4); }, 0x10000001, 18,
         cmd(0x01020002) + le(0, 4) + le(4, 4)},
        {"footswitch hold", [] { model().setFSSettings(0x01030002, 3, 19); }, 0x10000001, 18,
         cmd(0x01030002) + le(3, 4) + le(19, 4)},
        {"footswitch reset", [] { model().resetFS(); }, 0x10000001, 18, cmd(0x01030004)},
        {"add a module", [] { model().changeEffectChain(-1, 2, 3, 0x0301); }, 0x10000001, 18,
         cmd(0x01040001) + Bytes{0xFF, 2, 3} + le(0x0301, 4)},
        {"move a module", [] { model().changeEffectChain(4, 1, -1, -1); }, 0x10000001, 18,
         cmd(0x01040001) + Bytes{4, 1, 0xFF} + le(-1, 4)},
        {"change the model", [] { model().changeAlgro(1, 4, 0x0402); }, 0x10000001, 18,
         cmd(0x01040002) + Bytes{1, 4} + le(0x0402, 4)},
        {"paste",
         [] {
             // The pasted values follow the header as floats in the order given, so {1.0, -1.0}
             // adds f32(1) then f32(-1).
             model().pasteEffectChain(-1, 0, 3, 0x0301, {1.0, -1.0});
         },
         0x10000001, 18, cmd(0x01040003) + Bytes{0xFF, 0, 3} + le(0x0301, 4) + f32(1) + f32(-1)},
        {"knob of the selected slot", [] { model().algKnobChangeValue(6, 0.5); }, 0x10000001, 18,
         cmd(0x01050001) + le(1, 4) + le(6, 4) + f32(0.5f)},
        {"switch a module", [] { model().effectSwitch(1, true); }, 0x10000001, 18,
         cmd(0x01050002) + le(1, 4) + le(1, 4)},
        {"switch an empty position", [] { model().effectSwitch(5, false); }, 0x10000001, 18,
         cmd(0x01050002) + le(-1, 4) + le(0, 4)},
        {"volume", [] { model().setPresetVol(70); }, 0x10000001, 18, cmd(0x01050003) + le(70, 4)},
        {"tempo", [] { model().setPresetBPM(133); }, 0x10000001, 18, cmd(0x01050004) + le(133, 4)},
        {"expression target none", [] { model().setExpTarget(1, 2, -1); }, 0x10000001, 18,
         cmd(0x01070002) + le(1, 4) + le(2, 4) + le(-1, 4) + le(-1, 4) + f32(0) + f32(100)},
        {"expression target with the knob's range", [] { model().setExpTarget(0, 1, 0); },
         0x10000001, 18,
         cmd(0x01070002) + le(0, 4) + le(1, 4) + le(0, 4) + le(0, 4) + f32(10) + f32(20)},
        {"expression target the catalogue lacks", [] { model().setExpTarget(0, 0, 1, 2); },
         0x10000001, 18,
         cmd(0x01070002) + le(0, 4) + le(0, 4) + le(1, 4) + le(2, 4) + f32(0) + f32(100)},
        {"expression minimum", [] { model().setExpMinValue(2, 0, 12.5); }, 0x10000001, 18,
         cmd(0x01070003) + le(2, 4) + le(0, 4) + f32(12.5f)},
        {"expression maximum", [] { model().setExpMaxValue(0, 2, 80); }, 0x10000001, 18,
         cmd(0x01070004) + le(0, 4) + le(2, 4) + f32(80)},
        {"CTRL switch", [] { model().setCtrlOnOff(4, 11, 1); }, 0x10000001, 18,
         cmd(0x01080001) + le(4, 4) + le(11, 4) + le(1, 4)},
        {"save", [] { model().savePreset(12, "Crunch"); }, 0x05000001, 18,
         le(12, 4) + text("Crunch", 17)},
        {"clear", [] { model().deletePreset(4); }, 0x05000005, 18, le(4, 4)},
        {"export", [] { model().requestPresetExportWithIndex(9); }, 0x10000002, 17, le(9, 4)},
        {"rename IR", [] { model().renameUserIr(3, "abc"); }, 0x14000002, 18,
         le(3, 4) + text("abc", 16)},
        // Last: the edits of the preset shown wait for the record of the one switched to.
        {"select preset -1 wraps to 239", [] { model().changeCurretIndex(-1); }, 0x10000001, 18,
         cmd(0x010A0001) + le(239, 4)},
        {"select preset 240 wraps to 0", [] { model().changeCurretIndex(240); }, 0x10000001, 18,
         cmd(0x010A0001) + le(0, 4)},
        {"select preset 17", [] { model().changeCurretIndex(17); }, 0x10000001, 18,
         cmd(0x010A0001) + le(17, 4)},
    };
    // Rows run in table order on shared state, so a row can depend on what earlier rows left
    // behind; the selection rows come last because each switch holds back later edits.
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing per row makes sent[0] the first message of this row's call; any further
        // messages, such as a re-read, are not checked here.
        sent.clear();
        c.call();
        // ASSERT stops the whole test at the first row that sends nothing, rather than reading a
        // missing sent[0].
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].address, c.address);
        EXPECT_EQ(sent[0].type, c.type);
        EXPECT_EQ(sent[0].payload, c.payload);
    }
    RvModelPresetControl::selectedChainPosition() = {};
}

// One call sends two messages: an empty-payload read at 0x11000000, then a type-17 read at
// 0x11000001 whose payload carries 0x6400.
TEST_F(RequestsTest, GlobalDataAlsoReadsTheClockOutSetting) {
    model().requestGlobalData();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].address, 0x11000000u);
    EXPECT_TRUE(sent[0].payload.empty());
    EXPECT_EQ(sent[1].address, 0x11000001u);
    EXPECT_EQ(sent[1].type, 17);
    EXPECT_EQ(sent[1].payload, le(0x6400, 4));
}

// With no selection hook set, the slot field is -1 while the parameter number and value are sent
// as usual.
TEST_F(RequestsTest, KnobWithoutSelectionGoesToNoSlot) {
    model().algKnobChangeValue(2, 1.0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, cmd(0x01050001) + le(-1, 4) + le(2, 4) + f32(1));
}

// From a switch the editor asks for until the record of the preset the pedal switched to, the
// edits of the preset shown (and a save of it) are not sent: the pedal would apply them to the
// preset it switched to. Reads and the list's requests by preset number still go.
TEST_F(RequestsTest, EditsWaitForTheRecordOfThePresetSwitchedTo) {
    // The six calls cover volume, knob value, slot switch, chain edit, quick-knob target and save,
    // all of which are held during a wait.
    const auto edit = [] {
        model().setPresetVol(70);
        model().algKnobChangeValue(2, 1.0);
        model().effectSwitch(0, false);
        model().changeEffectChain(0, 1, -1, -1);
        model().setKnobModule(0, 1);
        model().savePreset(12, "Crunch");
    };
    // The switch itself is sent; only what follows it is checked.
    ASSERT_TRUE(model().changeCurretIndex(5));
    sent.clear();
    edit();
    EXPECT_TRUE(sent.empty());
    // Renaming by preset number and the modified-flag read are not held, so exactly these two
    // messages go out.
    EXPECT_TRUE(model().presetRename(6, "Lead"));
    model().checkPresetIfModified();
    EXPECT_EQ(sent.size(), 2u);

    // The pedal names another preset (a footswitch came first): the record of the one asked
    // for does not end the wait, the record of the one named does.
    reply(0x10000001, cmd(0x010A0001) + le(7, 4));
    // The record of 5, the preset first asked for, arrives, but the pedal named 7, so all six
    // edits stay held.
    loadCurrentPreset(5);
    edit();
    EXPECT_TRUE(sent.empty());
    // The record of 7 ends the wait, and the same six calls now send six messages, the save
    // included.
    loadCurrentPreset(7);
    edit();
    EXPECT_EQ(sent.size(), 6u);
}

// A switch the pedal never answers does not hold the edits past the device's going.
TEST_F(RequestsTest, AWaitEndsWhenTheDeviceGoes) {
    // The switch to preset 9 gets no answer, so the tempo change right after it is held.
    ASSERT_TRUE(model().changeCurretIndex(9));
    sent.clear();
    model().setPresetBPM(120);
    EXPECT_TRUE(sent.empty());
    // The disconnect goes through the event bus; settle() lets it be handled before the next edit.
    GlobalEventBus::instance().fire(RvDeviceStateChangeEvent{ConnectionStatus::notConnected});
    settle();
    model().setPresetBPM(120);
    EXPECT_EQ(sent.size(), 1u);
}

// The chain edits say on the debug console what they send, the pasted values included.
TEST_F(RequestsTest, ChainEditsWriteTheirArgumentsToTheDebugConsole) {
    // LogCapture gathers the debug console lines written while it is in scope.
    LogCapture log;
    model().changeEffectChain(-1, 2, 3, 0x0301);
    model().pasteEffectChain(-1, 0, 3, 0x0301, {1.5, -1.0});
    // The module value 0x0301 is written in decimal, 769, and the pasted doubles in short form:
    // 1.5 and -1.
    EXPECT_TRUE(log.has("changeEffectChain: -1 2 3 769")) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.has("pasteEffectChain: -1 0 3 769 1.5 -1"))
        << log.lines().join('\n').toStdString();
}

// The rename fires its own address as a notice without waiting for the pedal, and its second
// message re-reads the IR list at 0x14000000.
TEST_F(RequestsTest, IrRenameAnnouncesAtOnceAndRereadsTheList) {
    ASSERT_TRUE(model().renameUserIr(0, "Room"));
    settle();
    EXPECT_EQ(notices, (std::vector<std::int64_t>{0x14000002}));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].address, 0x14000000u);
}

// The three names are refused for IR rename, preset rename and save alike: one of 17 characters,
// one with a non-ASCII letter, and one with a tab.
TEST_F(RequestsTest, NamesThePedalCannotGiveBackAreRefused) {
    for (const QString& name :
         {QString("ABCDEFGHIJKLMNOPQ"), QStringLiteral("Verzerrt Ü"), QString("tab\there")}) {
        EXPECT_FALSE(model().renameUserIr(1, name)) << name.toStdString();
        EXPECT_FALSE(model().presetRename(1, name)) << name.toStdString();
        EXPECT_FALSE(model().savePreset(1, name)) << name.toStdString();
    }
    // A refused name sends nothing at all.
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(model().savePreset(1, ""));  // an empty name reads back as itself
    // Sixteen characters is accepted for an IR name, one fewer than the first refused name.
    EXPECT_TRUE(model().renameUserIr(1, "ABCDEFGHIJKLMNOP"));
}

// The current record's name changes only when the saved index equals the current index, 3 here
// from SetUp.
TEST_F(RequestsTest, SaveRenamesTheCurrentPresetOnlyWhenItIsTheSlot) {
    model().savePreset(2, "Other");
    EXPECT_EQ(model().currentPreset->info.name, "Clean");
    model().savePreset(3, "Mine");
    EXPECT_EQ(model().currentPreset->info.name, "Mine");
}

// Reads by preset number wait for the end of the event-loop turn and then send only the last index
// asked for, here 9 at 0x10000000.
TEST_F(RequestsTest, SeveralPresetRequestsInOneTurnSendOnlyTheLast) {
    model().requestPresetWithIndex(5);
    model().requestPresetWithIndex(9);
    EXPECT_TRUE(sent.empty());  // nothing before the turn ends
    settle();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].address, 0x10000000u);
    EXPECT_EQ(sent[0].payload, le(9, 4));
    // Requests of separate turns are each sent.
    model().requestPresetWithIndex(1);
    settle();
    model().requestPresetWithIndex(2);
    settle();
    // One message from the first turn plus one from each of the two later turns gives 3.
    EXPECT_EQ(sent.size(), 3u);
}

// The list holds names P0 to P239 and ids 1000 to 1239, with style "Jazz" only at index 3, so a
// copy can be seen to take the style.
class StorageTest : public RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        auto& list = *model().presetList;
        for (int i = 0; i < 240; ++i)
            list.push_back({QString("P%1").arg(i), 1000 + i, i == 3 ? "Jazz" : "Rock"});
    }
    // Only the first eight names are returned, which is enough to see each move in the cases
    // below.
    QStringList names() const {
        QStringList out;
        for (const auto& e : *RvModelPresetControl::sharedInstance().presetList) out << e.name;
        return out.mid(0, 8);
    }
};

// Worked rows: {2, 0, 5} moves P5 to the front, so P2 shifts to index 3 and the current index
// follows it to 3; {2, 6, 1} moves P1 to index 6, entries 2 to 6 shift down one, so current 2
// becomes 1; when the current preset is itself moved, it goes with it.
TEST_F(StorageTest, MoveKeepsFollowingTheCurrentPreset) {
    struct Case {
        int current, newIndex, oldIndex, expectedCurrent;
        const char* order;
    };
    const Case cases[] = {
        {5, 0, 5, 0, "P5,P0,P1,P2,P3,P4,P6,P7"},
        {2, 0, 5, 3, "P5,P0,P1,P2,P3,P4,P6,P7"},
        {2, 6, 1, 1, "P0,P2,P3,P4,P5,P6,P1,P7"},
        {7, 7, 7, 7, "P0,P1,P2,P3,P4,P5,P6,P7"},
    };
    for (const Case& c : cases) {
        // Each row runs on a newly set up fixture and is torn down after it, so no row sees the
        // list or current index left by the row before.
        SetUp();
        model().currentIndex = c.current;
        sent.clear();
        ASSERT_TRUE(model().movePreset(c.newIndex, c.oldIndex));
        EXPECT_EQ(names().join(','), c.order);
        EXPECT_EQ(model().currentIndex, c.expectedCurrent);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].address, 0x05000003u);
        // The payload is old index then new index, the reverse of movePreset's argument order.
        EXPECT_EQ(sent[0].payload, le(c.oldIndex, 4) + le(c.newIndex, 4));
        TearDown();
    }
}

TEST_F(StorageTest, CopyTakesNameAndStyleAndKeepsTheSlotsId) {
    // Copying 3 into 10 gives entry 10 the name P3 and the style Jazz but keeps its own id 1010.
    ASSERT_TRUE(model().copyPreset(10, 3));
    EXPECT_EQ((*model().presetList)[10], (RvPresetListModel{"P3", 1010, "Jazz"}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].address, 0x05000006u);
    EXPECT_EQ(sent[0].payload, le(3, 4) + le(10, 4));  // "des" the source, "src" the target
}

TEST_F(StorageTest, IndexesOutsideTheStoreAreRefused) {
    // 240 is one past the last index and -1 is below the first; both are refused before anything
    // is sent.
    EXPECT_FALSE(model().movePreset(240, 0));
    EXPECT_FALSE(model().copyPreset(-1, 0));
    EXPECT_TRUE(sent.empty());
}

TEST_F(StorageTest, ImportRefusesFilesThatAreNotPresetFiles) {
    QTemporaryDir dir;
    // The QFile closes when it goes out of scope, so each file is written out before importPreset
    // reads it.
    const auto write = [&](const char* name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    };
    // Files tried: empty; base64 of empty text; base64 of an empty JSON list; text that is not
    // base64; base64 of a JSON object; a list holding 300, which does not fit a byte; a raw byte
    // form; and a path that does not exist.
    const QString files[] = {
        write("empty.prst", ""),
        write("empty-text.prst", QByteArray("").toBase64()),
        write("empty-list.prst", QByteArray("[]").toBase64()),
        write("not-base64.prst", "@@@@"),
        write("not-a-list.prst", QByteArray("{\"a\":1}").toBase64()),
        write("not-bytes.prst", QByteArray("[1, 300]").toBase64()),
        write("byte-form.prst", "TSRP\x01\x02"),
        dir.filePath("missing.prst"),
    };
    for (const QString& f : files) EXPECT_FALSE(model().importPreset(f, 20)) << f.toStdString();
    EXPECT_TRUE(sent.empty());
    // Entry 20 keeps its name P20, so no refused file changes the list.
    EXPECT_EQ((*model().presetList)[20].name, "P20");
}
