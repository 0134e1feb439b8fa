/*
 * Covers the storage requests: save and save-as at 0x05000001, move at 0x05000003, delete at
 * 0x05000005, copy at 0x05000006, export and import of one preset's chunk stream at 0x10000002,
 * and the firmware-mode request. The tests check the replies, then read the list, the current
 * index and exported streams to see what the store now holds. A write that targets the current
 * preset replaces its edits and pushes the modified flag cleared. Refused requests get no reply
 * and leave the saved state unchanged.
 */
#include "pedal_test_support.h"

using namespace pedal_test;

namespace {

constexpr std::uint32_t kCommand = 0x10000001;
constexpr std::uint32_t kData = 0x10000000;
// Reading here exports a preset and writing here imports one.
constexpr std::uint32_t kTransfer = 0x10000002;
// Delete and import are acknowledged at this address. The first four payload bytes are the request
// address in little-endian order.
constexpr std::uint32_t kAck = 0x17000000;

// Pads a name with zeros to the 17-byte field of the save request; a longer string is cut to 17
// bytes.
Bytes name17(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.resize(17, 0);
    return b;
}

class StorageTest : public PedalTest {
protected:
    Bytes list() { return send(kCommand, kRead, hex("00 00 0A 01")).at(0).payload; }
    // Names sit in 17-byte fields from offset 964 of the list, and ids in 32-bit fields from
    // offset 4.
    std::string nameAt(int i) { return fieldAt(list(), 964 + 17 * i, 17); }
    int idAt(int i) { return readI32(list(), 4 + 4 * i); }
    int current() { return readI32(send(kCommand, kRead, hex("01 00 0A 01")).at(0).payload, 4); }
    // Unlike presetData, this does not check the echoed index before dropping it.
    Bytes stream(std::uint32_t address, int index) {
        auto r = send(address, kRead, le32(index));
        EXPECT_EQ(r.size(), 1u);
        return Bytes(r.at(0).payload.begin() + 4, r.at(0).payload.end());
    }
};

TEST_F(StorageTest, SaveStoresTheEditsAndClearsTheFlag) {
    send(kCommand, kWrite, hex("03 00 05 01 25 00 00 00"));  // volume 37: modified
    // Saving into index 0, the preset being edited, answers with the echo and the cleared flag.
    auto r = send(0x05000001, kWrite, cat({le32(0), name17("Saved")}));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].address, 0x05000001u);
    EXPECT_EQ(r[0].payload, cat({le32(0), name17("Saved")}));
    EXPECT_EQ(r[1].payload, hex("00 08 00 00 00 00 00 00"));
    EXPECT_EQ(nameAt(0), "Saved");
    send(kCommand, kWrite, hex("01 00 0A 01 00 00 00 00"));  // reload from the store
    // Volume 37 survives the reload, so the save wrote the edits to the store.
    EXPECT_EQ(chunksByKind(stream(kData, 0))[5][732], 37);
}

TEST_F(StorageTest, SaveAsKeepsTheCurrentPresetModified) {
    send(kCommand, kWrite, hex("03 00 05 01 25 00 00 00"));
    // Saving into index 7 is a save-as. It gets one reply, because the current preset is not the
    // target.
    auto r = send(0x05000001, kWrite, cat({le32(7), name17("")}));  // an empty name is allowed
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(nameAt(7), "");
    EXPECT_EQ(idAt(7), 7);
    // The edits went into slot 7, while the flag read below stays set for the current preset.
    EXPECT_EQ(chunksByKind(stream(kTransfer, 7))[5][732], 37);
    EXPECT_EQ(send(0x11000001, kRead, hex("00 08 00 00")).at(0).payload, hex("00 08 00 00 01 00 00 00"));
}

TEST_F(StorageTest, MoveKeepsTheCurrentPreset) {
    struct Case {
        int current, oldIndex, newIndex, currentAfter;
    };
    // Fields are current, from, to and expected current. Moving 5 to 0 shifts 0..4 down one place,
    // so current 2 becomes 3. Moving the current preset takes the current index along, and moving
    // 7 onto 7 changes nothing.
    for (auto c : {Case{5, 5, 0, 0}, Case{2, 5, 0, 3}, Case{0, 0, 5, 5}, Case{7, 7, 7, 7}}) {
        SCOPED_TRACE(c.current);
        // A fresh Protocol per case keeps moves from earlier cases out of the list.
        pedal::Protocol fresh{"/nonexistent"};
        std::vector<pedal::Reply> out;
        pedal::Effects fx;
        fresh.handle(kCommand, kWrite, cat({hex("01 00 0A 01"), le32(c.current)}), out, fx);
        out.clear();
        fresh.handle(0x05000003, kWrite, cat({le32(c.oldIndex), le32(c.newIndex)}), out, fx);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].address, 0x05000003u);
        EXPECT_EQ(out[0].payload, cat({le32(c.oldIndex), le32(c.newIndex)}));
        out.clear();
        fresh.handle(kCommand, kRead, hex("01 00 0A 01"), out, fx);
        EXPECT_EQ(readI32(out.at(0).payload, 4), c.currentAfter);
        out.clear();
        fresh.handle(kCommand, kRead, hex("00 00 0A 01"), out, fx);
        // Factory ids equal their index, so the entry now at newIndex must carry id oldIndex.
        EXPECT_EQ(readI32(out.at(0).payload, 4 + 4 * c.newIndex), c.oldIndex);  // the id moved along
    }
}

TEST_F(StorageTest, CopyTakesTheSourceFromTheFirstField) {
    // Copies source 3 into target 10; the target keeps its own id.
    auto r = send(0x05000006, kWrite, cat({le32(3), le32(10)}));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].payload, cat({le32(3), le32(10)}));
    EXPECT_EQ(nameAt(10), nameAt(3));
    EXPECT_EQ(idAt(10), 10);
    EXPECT_EQ(chunksByKind(stream(kTransfer, 10))[4], chunksByKind(stream(kTransfer, 3))[4]);
}

TEST_F(StorageTest, CopyOverTheCurrentPresetReloadsIt) {
    send(kCommand, kWrite, hex("03 00 05 01 25 00 00 00"));
    // Copying into index 0, the preset being edited, replaces the edits, so the flag is pushed
    // cleared. Index 0 then reads as preset 3, name included.
    auto r = send(0x05000006, kWrite, cat({le32(3), le32(0)}));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].payload, hex("00 08 00 00 00 00 00 00"));
    EXPECT_EQ(chunksByKind(stream(kData, 0))[4], chunksByKind(stream(kTransfer, 3))[4]);
    EXPECT_EQ(fieldAt(chunksByKind(stream(kData, 0))[1], 4, 17), nameAt(3));
}

TEST_F(StorageTest, DeleteIsAcknowledgedAtTheBatchAddress) {
    auto r = send(0x05000005, kWrite, le32(4));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].address, kAck);
    // 05 00 00 05 is the delete address 0x05000005 in little-endian order.
    EXPECT_EQ(Bytes(r[0].payload.begin(), r[0].payload.begin() + 4), hex("05 00 00 05"));
    EXPECT_EQ(nameAt(4), "Velmora");
    // Offset 5044 + 40 is the style field of index 4, left empty by the delete.
    EXPECT_EQ(fieldAt(list(), 5044 + 40, 10), "");
    const Bytes chain = chunksByKind(stream(kTransfer, 4))[4];
    EXPECT_EQ(Bytes(chain.begin(), chain.begin() + 12), Bytes(12, 0xFF));  // no modules
    EXPECT_TRUE(send(0x05000005, kWrite, le32(240)).empty());
}

TEST_F(StorageTest, ExportAndImportRoundTrip) {
    auto r = send(kTransfer, kRead, le32(9));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].address, kTransfer);
    EXPECT_EQ(readI32(r[0].payload, 0), 9);
    const Bytes exported(r[0].payload.begin() + 4, r[0].payload.end());
    // An export equals the kData read of the same index.
    EXPECT_EQ(exported, stream(kData, 9));

    r = send(kTransfer, kWrite, cat({le32(20), exported}));
    ASSERT_EQ(r.size(), 1u);  // never answered at 0x10000002, which would read as an export
    EXPECT_EQ(r[0].address, kAck);
    // 02 00 00 10 is the import address 0x10000002 in little-endian order.
    EXPECT_EQ(Bytes(r[0].payload.begin(), r[0].payload.begin() + 4), hex("02 00 00 10"));
    EXPECT_EQ(nameAt(20), nameAt(9));
    // The import takes the source's name but the id of its target slot.
    EXPECT_EQ(idAt(20), 20);
    EXPECT_EQ(chunksByKind(stream(kTransfer, 20))[5], chunksByKind(exported)[5]);
}

TEST_F(StorageTest, ImportIntoTheCurrentSlotReplacesTheEdits) {
    send(kCommand, kWrite, hex("03 00 05 01 25 00 00 00"));
    const Bytes exported = stream(kTransfer, 9);
    // Importing into index 0 replaces the current edits and pushes the flag cleared.
    auto r = send(kTransfer, kWrite, cat({le32(0), exported}));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].payload, hex("00 08 00 00 00 00 00 00"));
    EXPECT_EQ(chunksByKind(stream(kData, 0))[4], chunksByKind(exported)[4]);
}

TEST_F(StorageTest, MalformedImportsAreRefusedWithoutAnAcknowledgement) {
    const Bytes good = stream(kTransfer, 9);
    Bytes otherDimensions = good;
    // Byte 12 + 6 is body byte 6 of the first chunk, the dimensions chunk, past its 8-byte header
    // and 4-byte kind word.
    otherDimensions[12 + 6] = 16;  // P 16
    Bytes unknownKind = good;
    // Offset 10 is the kind byte of the first chunk: the third byte of the word after the 8-byte
    // header.
    unknownKind[8 + 2] = 10;  // first chunk of kind 10
    Bytes shortLength = good;
    // Offset 4 is the first chunk's length L, counted after the 8-byte header and including the
    // kind word.
    shortLength[4] = 2;  // L below 4
    Bytes badChain = good;
    // Walks the chunks by their length fields to the one of kind 4, then skips its header and kind
    // word to the slot sequence. For the good stream the first step is 8 + 11 = 19 bytes: a 4-byte
    // kind word and a 7-byte body.
    const std::size_t chainAt = [&] {
        std::size_t at = 0;
        while (((static_cast<std::uint32_t>(readI32(good, at + 8)) >> 16) & 0xFF) != 4)
            at += 8 + static_cast<std::size_t>(readI32(good, at + 4));
        return at + 12;
    }();
    badChain[chainAt + 1] = 0;  // slot 0 twice in the chain
    const Bytes cases[] = {
        Bytes(good.begin(), good.end() - 1),   // cut short
        cat({good, hex("00 00 00")}),          // trailing bytes
        otherDimensions, unknownKind, shortLength, badChain,
        Bytes(good.begin() + 19, good.end()),  // no dimensions chunk first
        {},
    };
    const auto before = pedal.save();
    for (const auto& c : cases) {
        EXPECT_TRUE(send(kTransfer, kWrite, cat({le32(20), c})).empty());
        EXPECT_FALSE(effects.stateChanged);
    }
    // An out-of-range index 240 and a two-byte payload are refused too.
    EXPECT_TRUE(send(kTransfer, kWrite, cat({le32(240), good})).empty());
    EXPECT_TRUE(send(kTransfer, kWrite, hex("14 00")).empty());
    EXPECT_EQ(pedal.save(), before);
}

TEST_F(StorageTest, FirmwareModeRequestAndProbe) {
    // The firmware-mode request only raises its effect: no reply and no state change.
    EXPECT_TRUE(send(0x0500000E, kWrite, {}).empty());
    EXPECT_TRUE(effects.enterFirmwareMode);
    EXPECT_FALSE(effects.stateChanged);
    EXPECT_TRUE(send(0x12000000, kRead, {}).empty());  // the probe belongs to the transport
    // The next send leaves the flag false, so effects reflect only the latest request.
    EXPECT_FALSE(effects.enterFirmwareMode);
    EXPECT_TRUE(send(0x05000007, kWrite, le32(0)).empty());  // only pushed by the pedal
}

}  // namespace
