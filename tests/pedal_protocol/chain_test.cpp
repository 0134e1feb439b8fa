/*
 * Tests chain edits written to the command address 0x10000001: insert, append, replace, remove,
 * move, paste and model change. An accepted edit answers with an 89-byte chain push, which
 * ChainTest::decode splits into fields, then the request echoed. Some edits add a third reply that
 * flags the preset as modified. A refused edit answers with a single push of the unchanged chain.
 * All cases start from the built-in factory chain, and EditTable builds a fresh Protocol for each
 * case so the cases share no chain state.
 */
#include "pedal_test_support.h"

using namespace pedal_test;

namespace {

constexpr std::uint32_t kCommand = 0x10000001;

// The factory preset 0 (built-in models) holds seven modules in slots 0..6:
// DYN 1, DRV 2, AMP 1, CAB 1, MOD 1, DLY 1, RVB 1.
class ChainTest : public PedalTest {
protected:
    // One chain push split into its parts, each with one entry per slot 0..11 except added.
    struct Push {
        Bytes sequence, modules, states;
        std::vector<std::int32_t> fxids;
        int added;
    };
    // The push layout is a 4-byte header, 12 sequence bytes at 4, 12 module numbers at 16, twelve
    // little-endian 32-bit fxids at 28, 12 state bytes at 76 and one byte at 88: 4+12+12+48+12+1 =
    // 89 bytes.
    static Push decode(const pedal::Reply& r) {
        EXPECT_EQ(r.address, kCommand);
        const auto& p = r.payload;
        EXPECT_EQ(p.size(), 89u);
        EXPECT_EQ(Bytes(p.begin(), p.begin() + 4), hex("00 00 04 01"));
        Push out;
        out.sequence.assign(p.begin() + 4, p.begin() + 16);
        out.modules.assign(p.begin() + 16, p.begin() + 28);
        for (int s = 0; s < 12; ++s) out.fxids.push_back(readI32(p, 28 + 4 * s));
        out.states.assign(p.begin() + 76, p.begin() + 88);
        // The byte is read as signed so 0xFF becomes -1, meaning no slot named.
        out.added = static_cast<std::int8_t>(p[88]);
        return out;
    }
};

TEST_F(ChainTest, InsertPushesTheChainBeforeTheEchoAndNamesTheNewSlot) {
    // The new module lands in slot 7, the first free slot after the seven factory slots, and its
    // slot number appears third in the sequence.
    const Bytes request = hex("01 00 04 01 FF 02 09 01 00 00 00");  // DLY model 1 at position 2
    auto r = send(kCommand, kWrite, request);
    ASSERT_EQ(r.size(), 3u);
    auto push = decode(r[0]);
    EXPECT_EQ(push.sequence, hex("00 01 07 02 03 04 05 06 FF FF FF FF"));
    EXPECT_EQ(push.modules[7], 9);
    EXPECT_EQ(push.fxids[7], 1);
    EXPECT_EQ(push.states[7], 1);
    EXPECT_EQ(push.added, 7);
    EXPECT_EQ(r[1].payload, request);
    // The third reply sets setting 0x0800 to 1, marking the preset as edited.
    EXPECT_EQ(r[2].payload, hex("00 08 00 00 01 00 00 00"));
    // The new module holds the model's defaults.
    auto data = send(0x10000000, kRead, le32(0)).at(0).payload;
    // Chunk kind 5 holds 15 floats per slot, so slot 7's first knob is at 4*15*7 and its second at
    // 4*(15*7+1).
    auto params = chunksByKind(Bytes(data.begin() + 4, data.end()))[5];
    EXPECT_EQ(readF32(params, 4 * 15 * 7), 350.0f);
    EXPECT_EQ(readF32(params, 4 * (15 * 7 + 1)), 40.0f);
}

struct EditCase {
    const char* what;
    Bytes request;
    Bytes sequence;
    int added;
};

// Only insert-like and replace edits name a slot in added: appending takes slot 7 and replacing
// position 0 reuses slot 0, while remove and move report -1.
TEST_F(ChainTest, EditTable) {
    const EditCase cases[] = {
        {"append past the end", hex("01 00 04 01 FF 0B 0E 01 00 00 00"), hex("00 01 02 03 04 05 06 07 FF FF FF FF"), 7},
        {"replace position 0", hex("01 00 04 01 00 00 04 02 00 00 00"), hex("00 01 02 03 04 05 06 FF FF FF FF FF"), 0},
        {"remove position 1", hex("01 00 04 01 01 FF 00 00 00 00 00"), hex("00 02 03 04 05 06 FF FF FF FF FF FF"), -1},
        {"move 0 to 3", hex("01 00 04 01 00 03 FF FF FF FF FF"), hex("01 02 03 00 04 05 06 FF FF FF FF FF"), -1},
        {"move 6 to 0", hex("01 00 04 01 06 00 FF FF FF FF FF"), hex("06 00 01 02 03 04 05 FF FF FF FF FF"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A missing catalogue path keeps the built-in models, as in PedalTest.
        pedal::Protocol fresh{"/nonexistent"};
        std::vector<pedal::Reply> out;
        pedal::Effects fx;
        fresh.handle(kCommand, kWrite, c.request, out, fx);
        ASSERT_EQ(out.size(), 3u);
        auto push = decode(out[0]);
        EXPECT_EQ(push.sequence, c.sequence);
        EXPECT_EQ(push.added, c.added);
        EXPECT_EQ(out[1].payload, c.request);
    }
}

TEST_F(ChainTest, RemovedSlotIsCleared) {
    // A no-op move of position 0 to 0 is sent only to get a fresh push of the chain.
    send(kCommand, kWrite, hex("01 00 04 01 05 FF 00 00 00 00 00"));  // the delay in slot 5
    auto push = decode(send(kCommand, kWrite, hex("01 00 04 01 00 00 FF FF FF FF FF")).at(0));
    EXPECT_EQ(push.modules[5], 0xFF);
    EXPECT_EQ(push.fxids[5], 0);
    EXPECT_EQ(push.states[5], 0);
}

TEST_F(ChainTest, RefusedEditsResyncTheEditorWithTheUnchangedChain) {
    // Five inserts at position 0 fill slots 7..11, each landing in front, which yields the full
    // sequence below.
    for (int i = 0; i < 5; ++i) send(kCommand, kWrite, hex("01 00 04 01 FF 00 00 01 00 00 00"));
    const Bytes full = hex("0B 0A 09 08 07 00 01 02 03 04 05 06");
    const Bytes refused[] = {
        hex("01 00 04 01 FF 00 00 01 00 00 00"),  // a 13th module
        hex("01 00 04 01 FF 00 0F 01 00 00 00"),  // module number 15
    };
    for (const auto& c : refused) {
        auto r = send(kCommand, kWrite, c);
        ASSERT_EQ(r.size(), 1u);
        auto push = decode(r[0]);
        EXPECT_EQ(push.sequence, full);
        EXPECT_EQ(push.added, -1);
        EXPECT_FALSE(effects.stateChanged);
    }
    // After switching to preset 1, position 9 holds no module, so a replace there is refused.
    send(kCommand, kWrite, hex("01 00 0A 01 01 00 00 00"));  // preset 1: 7 modules
    auto r = send(kCommand, kWrite, hex("01 00 04 01 09 09 04 01 00 00 00"));  // replace an empty position
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(decode(r[0]).added, -1);
}

TEST_F(ChainTest, PastePushesTheChainThenEchoesAllValues) {
    // Paste-insert AMP model 2 at position 1 with two knob values.
    auto r = send(kCommand, kWrite, hex("03 00 04 01 FF 01 04 02 00 00 00 00 00 80 3F 00 00 00 3F"));
    ASSERT_EQ(r.size(), 3u);
    auto push = decode(r[0]);
    EXPECT_EQ(push.sequence, hex("00 07 01 02 03 04 05 06 FF FF FF FF"));
    EXPECT_EQ(push.added, -1);  // the values come with the echo, not as defaults
    const auto& echo = r[1].payload;
    ASSERT_EQ(echo.size(), 71u);
    EXPECT_EQ(Bytes(echo.begin(), echo.begin() + 11), hex("03 00 04 01 FF 01 04 02 00 00 00"));
    EXPECT_EQ(readF32(echo, 11), 1.0f);
    EXPECT_EQ(readF32(echo, 15), 0.5f);
    EXPECT_EQ(readF32(echo, 19), 50.0f);  // the model's default for the third knob
    EXPECT_EQ(r[2].payload, hex("00 08 00 00 01 00 00 00"));
    // Paste-cover at position 0.
    r = send(kCommand, kWrite, hex("03 00 04 01 00 00 04 02 00 00 00 00 00 20 41"));
    // Covering an existing slot returns only the push and the echo, with no modified-flag reply.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(readF32(r[1].payload, 11), 10.0f);
    EXPECT_EQ(r[1].payload[5], 0);
    // Two bytes of a float are not a value, so the whole paste gets no reply.
    EXPECT_TRUE(send(kCommand, kWrite, hex("03 00 04 01 FF 01 04 02 00 00 00 00 00")).empty());  // partial value
}

TEST_F(ChainTest, ModelChangePushesTheChainThenEchoes) {
    auto r = send(kCommand, kWrite, hex("02 00 04 01 01 03 01 00 00 00"));  // slot 1: DRV model 1
    ASSERT_EQ(r.size(), 3u);
    auto push = decode(r[0]);
    EXPECT_EQ(push.fxids[1], 1);
    EXPECT_EQ(push.added, -1);
    EXPECT_EQ(r[1].payload, hex("02 00 04 01 01 03 01 00 00 00"));
    // A model change for a slot outside the chain still pushes the chain but is not echoed.
    r = send(kCommand, kWrite, hex("02 00 04 01 0B 03 01 00 00 00"));  // slot 11 is not in the chain
    ASSERT_EQ(r.size(), 1u);
    // A request missing its last two bytes gets no reply at all.
    EXPECT_TRUE(send(kCommand, kWrite, hex("02 00 04 01 01 03 01 00")).empty());
}

}  // namespace
