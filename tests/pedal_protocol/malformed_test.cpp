#include "pedal_test_support.h"

#include <random>
#include <set>

using namespace pedal_test;

namespace {

// Random payloads at every address the pedal knows, with and without a known sub-command or
// sub-address in front: the pedal must neither crash nor answer at an address of its own
// invention, and its memory must still save and load.
TEST(Malformed, RandomPayloadsNeverBreakThePedal) {
    const std::uint32_t addresses[] = {0x05000001, 0x05000003, 0x05000005, 0x05000006, 0x05000007, 0x0500000E,
                                       0x10000000, 0x10000001, 0x10000002, 0x11000000, 0x11000001, 0x12000000,
                                       0x13000000, 0x14000000, 0x14000001, 0x14000002, 0x14000003, 0x16000000,
                                       0x16000001, 0x16000002, 0x17000000, 0x99000000};
    const std::int32_t prefixes[] = {0x01010001, 0x01010004, 0x01020001, 0x01030001, 0x01030004, 0x01040001,
                                     0x01040002, 0x01040003, 0x01050001, 0x01050002, 0x01050004, 0x01070002,
                                     0x01070003, 0x01080001, 0x010A0000, 0x010A0001, 0x0800, 0x1300, 0x8200,
                                     0x8400, 0x8500, 0x6102, 0x16000001, 14};
    const std::set<std::uint32_t> answers = {0x05000001, 0x05000003, 0x05000006, 0x10000000, 0x10000001,
                                             0x10000002, 0x11000000, 0x11000001, 0x13000000, 0x14000000,
                                             0x14000002, 0x14000003, 0x16000000, 0x16000001, 0x16000002,
                                             0x17000000};
    pedal::Protocol pedal{"/nonexistent"};
    std::mt19937 rng(1234);
    for (int round = 0; round < 20000; ++round) {
        const auto address = addresses[rng() % std::size(addresses)];
        Bytes payload;
        if (rng() % 2) payload = le32(prefixes[rng() % std::size(prefixes)]);
        const std::size_t extra = rng() % 3 == 0 ? rng() % 2000 : rng() % 40;
        for (std::size_t i = 0; i < extra; ++i)
            payload.push_back(static_cast<std::uint8_t>(rng() % 4 ? rng() % 16 : rng()));  // small values mostly
        std::vector<pedal::Reply> out;
        pedal::Effects fx;
        pedal.handle(address, rng() % 2 ? kRead : kWrite, payload, out, fx);
        for (const auto& r : out) ASSERT_TRUE(answers.count(r.address)) << std::hex << r.address;
    }
    pedal::Protocol copy{"/nonexistent"};
    EXPECT_TRUE(copy.load(pedal.save()));
}

}  // namespace
