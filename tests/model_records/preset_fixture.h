#pragma once

#include "byte_builder.h"
#include "model/records/preset_dimensions.h"

// The payloads of a preset with every chunk kind, for the dimensions F 7, A 3, N 12, C 5,
// S 1, P 15 (or the ones given).
namespace preset_fixture {

inline Bytes dimensions(const PresetDimensions& d = {}) {
    return Bytes{}
        .u8(d.fsCount)
        .u8(d.abFsCount)
        .u8(d.slotCount)
        .u8(0)
        .u8(d.ctrlCount)
        .u8(d.sceneCount)
        .u8(d.paramCount);
}

inline Bytes info() {
    return Bytes{}.int4(7).text("Lead", 17).text("notes", 20).text("more", 50).text("Rock", 10);
}

inline Bytes quickKnobs() {
    return Bytes{}.int1(0).int1(-1).int1(12).int1(3).int1(0).int1(5);
}

inline Bytes footswitches(const PresetDimensions& d = {}) {
    Bytes b;
    for (int i = 0; i < d.fsCount; ++i) b.int1(i + 1);
    for (int i = 0; i < d.fsCount; ++i) b.int1(i == 0 ? -1 : i + 10);
    for (int i = 0; i < d.abFsCount; ++i) b.int1(20 + i);
    return b;
}

// Positions 0..2 hold slots 2, 0, 5; the rest are empty. Slot s holds module s % 15 and
// algorithm 100 + s (slot 5 an algorithm above one byte).
inline Bytes effectChain(const PresetDimensions& d = {}) {
    Bytes b;
    const int sequence[] = {2, 0, 5};
    for (int p = 0; p < d.slotCount; ++p) b.int1(p < 3 ? sequence[p] : -1);
    for (int s = 0; s < d.slotCount; ++s) b.int1(s % 15);
    for (int s = 0; s < d.slotCount; ++s) b.int4(s == 5 ? 70000 : 100 + s);
    return b;
}

// Parameter p of slot s is s x 100 + p, except slot 1 parameter 2, the filler.
inline Bytes parameters(const PresetDimensions& d = {}) {
    Bytes b;
    const int count = d.sceneCount * d.slotCount;
    for (int s = 0; s < count; ++s)
        for (int p = 0; p < d.paramCount; ++p) {
            if (s == 1 && p == 2)
                b.f32Bits(0xFFFFFFFF);
            else
                b.f32(float(s * 100 + p));
        }
    for (int s = 0; s < count; ++s) b.int1(s % 2);  // slot states: odd slots on
    b.int2(-6).fill(2 * (d.sceneCount - 1), 0);     // volume
    b.int2(133).fill(2 * (d.sceneCount - 1), 0);    // tempo
    return b.fill(2 * d.sceneCount, 0x55);
}

inline Bytes expression() {
    Bytes b;
    b.u8(0xF1);
    for (int k = 0; k < 9; ++k) b.int1(k == 8 ? -1 : k);
    for (int k = 0; k < 9; ++k) b.int1(14 - k);
    for (int k = 0; k < 9; ++k) b.f32(float(k) / 2);
    for (int k = 0; k < 9; ++k) b.f32(100.0f - k);
    return b;
}

inline Bytes ctrl(const PresetDimensions& d = {}) {
    Bytes b;
    for (int c = 0; c < d.ctrlCount; ++c) b.u8(c == 0 ? 0xFF : c);
    for (int i = 0; i < d.ctrlCount * d.slotCount; ++i) b.u8(i % 3 == 0 ? 1 : 0);
    return b;
}

inline Bytes version() {
    return Bytes{}.f32(1.5f).int4(3);
}

inline Bytes fullStream(const PresetDimensions& d = {}) {
    return Bytes{}
        .chunk(0, dimensions(d))
        .chunk(1, info())
        .chunk(2, quickKnobs())
        .chunk(3, footswitches(d))
        .chunk(4, effectChain(d))
        .chunk(5, parameters(d))
        .chunk(6, Bytes{1, 2, 3})
        .chunk(7, expression())
        .chunk(8, ctrl(d))
        .chunk(9, version());
}

}  // namespace preset_fixture
