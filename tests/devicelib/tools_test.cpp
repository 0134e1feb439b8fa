/*
 * Tests two tool calls of the library: compression and decompression into a caller's buffer, and
 * conversion of a sound file to a normalised WAV copy. Each Output buffer has 50,000 bytes of
 * room, followed by guard bytes that must survive every call, so any write past the room shows up.
 * The compression tests check a round trip, empty and random input, and streams that inflate to
 * just past or exactly onto the room. The WavConversion fixture writes sine-wave files with
 * libsndfile into a per-process temporary folder. It checks the converted copy's format and level,
 * and checks that non-WAV files, missing paths, null, a named pipe and a link to a device are
 * refused.
 */
#include "devicelib/library_host.h"
#include "support/hang_guard.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

constexpr std::size_t kRoom = 50000;
// Every byte past kRoom starts as this value, so a changed one there means something was written
// beyond the room.
constexpr std::uint8_t kGuard = 0xA5;

// An output buffer with guard bytes after the 50,000 bytes of room.
struct Output {
    // The vector holds kRoom bytes plus 4096, all set to kGuard; guardIntact looks only at the
    // 4096 from index kRoom on.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kRoom + 4096, kGuard);
    bool guardIntact() const {
        return std::all_of(bytes.begin() + kRoom, bytes.end(), [](auto b) { return b == kGuard; });
    }
};

std::vector<std::uint8_t> randomBytes(std::size_t n) {
    // The fixed seed gives the same bytes on every run, so a failure repeats; each 32-bit draw is
    // cut to its low byte.
    std::mt19937 rng(7);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
}

}  // namespace

TEST(Compression, RoundTripKeepsTheBytes) {
    LibraryHost host;
    std::vector<std::uint8_t> preset(1213);
    // A 17-byte pattern repeated over 1213 bytes compresses well, which the check that n is below
    // the input size relies on.
    for (std::size_t i = 0; i < preset.size(); ++i) preset[i] = static_cast<std::uint8_t>(i % 17);
    Output packed, unpacked;
    const int n = host.toolStartCompress(preset.data(), int(preset.size()), packed.bytes.data());
    ASSERT_GT(n, 0);
    EXPECT_LT(n, int(preset.size()));
    const int m = host.toolStartDecompress(packed.bytes.data(), n, unpacked.bytes.data());
    ASSERT_EQ(m, int(preset.size()));
    EXPECT_TRUE(std::equal(preset.begin(), preset.end(), unpacked.bytes.begin()));
}

TEST(Compression, NeverWritesBeyondTheRoom) {
    LibraryHost host;
    Output out;
    // Empty input and garbage give nothing.
    std::uint8_t none = 0;
    EXPECT_EQ(host.toolStartCompress(&none, 0, out.bytes.data()), 0);
    auto garbage = randomBytes(300);
    EXPECT_EQ(host.toolStartDecompress(garbage.data(), int(garbage.size()), out.bytes.data()), 0);

    // Incompressible data larger than the room does not fit once compressed.
    auto noise = randomBytes(60000);
    // 60,000 random bytes barely shrink, so their compressed form stays above the 50,000-byte room
    // and 0 is expected.
    EXPECT_EQ(host.toolStartCompress(noise.data(), int(noise.size()), out.bytes.data()), 0);
    EXPECT_TRUE(out.guardIntact());

    // A stream that inflates beyond the room is refused; one that fills it exactly is not.
    for (const std::size_t size : {kRoom + 1, kRoom}) {
        std::vector<std::uint8_t> zeros(size, 0);
        // compressBound is zlib's worst-case output size; compress then sets packedSize to the
        // length it actually wrote.
        std::vector<std::uint8_t> packed(compressBound(size));
        uLongf packedSize = packed.size();
        ASSERT_EQ(compress(packed.data(), &packedSize, zeros.data(), size), Z_OK);
        Output inflated;
        const int n =
            host.toolStartDecompress(packed.data(), int(packedSize), inflated.bytes.data());
        EXPECT_EQ(n, size == kRoom ? int(kRoom) : 0) << size;
        EXPECT_TRUE(inflated.guardIntact()) << size;
    }
}

class WavConversion : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("velmora-wav-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string writeSound(const std::string& name, int format, int rate, int channels,
                           int frames) {
        const std::string path = (folder / name).string();
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
        // Samples are interleaved frame by frame, and every channel gets the same half-scale 440
        // Hz sine, so a mono mix should keep a peak near 0.5.
        std::vector<float> samples(std::size_t(frames) * channels);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[i * channels + c] = 0.5f * std::sin(2 * M_PI * 440 * i / rate);
        sf_writef_float(f, samples.data(), frames);
        sf_close(f);
        return path;
    }

    const char* convert(const std::string& path) {
        return host.getNormalWav(LibraryHost::ownedText(path));
    }

    LibraryHost host;
    std::filesystem::path folder;
};

TEST_F(WavConversion, MakesA24Bit44100MonoCopyAndLeavesTheSource) {
    const std::string source =
        writeSound("stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 48000);
    const auto sizeBefore = std::filesystem::file_size(source);
    const char* converted = convert(source);
    ASSERT_NE(converted, nullptr);
    const std::string result = converted;
    EXPECT_NE(result, source);
    EXPECT_EQ(std::filesystem::file_size(source), sizeBefore);

    SF_INFO info{};
    SNDFILE* f = sf_open(result.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 1);
    EXPECT_NEAR(double(info.frames), 44100.0, 64.0);
    // The mix keeps the signal: a half-scale sine in both channels stays half-scale.
    std::vector<float> samples(static_cast<std::size_t>(info.frames));
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.5f, 0.02f);
    std::filesystem::remove(result);
}

TEST_F(WavConversion, RefusesWhatIsNotAReadableWav) {
    std::ofstream(folder / "notes.wav") << "this is not a sound";
    EXPECT_EQ(convert((folder / "notes.wav").string()), nullptr);
    const std::string aiff =
        writeSound("sound.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 1, 1000);
    EXPECT_EQ(convert(aiff), nullptr);
    EXPECT_TRUE(std::filesystem::exists(aiff));
    EXPECT_EQ(convert((folder / "missing.wav").string()), nullptr);
    EXPECT_EQ(host.getNormalWav(nullptr), nullptr);
    // A named pipe and a device are refused without blocking or reading without end.
    const std::string pipe = (folder / "pipe.wav").string(), zero = (folder / "zero.wav").string();
    ASSERT_TRUE(makeNamedPipe(pipe));
    ASSERT_TRUE(makeLinkToZero(zero));
    // Declared before both conversions so that it stays alive across them until the test ends.
    const HangGuard guard("WAV file that is no regular file");
    EXPECT_EQ(convert(pipe), nullptr);
    EXPECT_EQ(convert(zero), nullptr);
}
