// Conversion of any readable WAV file to 24-bit PCM, 44100 Hz, mono, in a new temporary file.

#include "devicelib/device_api.h"
#include "devicelib/regular_file.h"

#include <samplerate.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kTargetRate = 44100;
// A longer source is not an impulse response; refusing it keeps memory bounded.
constexpr sf_count_t kMaxFrames = sf_count_t(60) * 384000;
constexpr std::size_t kKeptPaths = 256;

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

// The descriptor under a SNDFILE opened with `close_desc` false: libsndfile then leaves it
// open in every case (with true it closes it also when the open fails), and this closes it
// once, after the SNDFILE declared after it.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

bool isWav(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

// Every channel averaged into one.
std::optional<std::vector<float>> readMono(const std::string& path, int& rate) {
    // libsndfile would block on a named pipe and read a device without end.
    const Descriptor source{devicelib::openRegularFile(path)};
    if (source.fd < 0) return std::nullopt;
    SF_INFO info{};
    SndFile in(sf_open_fd(source.fd, SFM_READ, &info, SF_FALSE));
    if (!in || !isWav(info.format) || info.channels <= 0 || info.samplerate <= 0 ||
        info.frames <= 0 || info.frames > kMaxFrames)
        return std::nullopt;
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(in.get(), interleaved.data(), info.frames);
    if (got <= 0) return std::nullopt;
    std::vector<float> mono(static_cast<std::size_t>(got));
    for (sf_count_t i = 0; i < got; ++i) {
        double sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += interleaved[i * info.channels + c];
        mono[i] = static_cast<float>(sum / info.channels);
    }
    rate = info.samplerate;
    return mono;
}

std::optional<std::vector<float>> resample(std::vector<float> samples, int rate) {
    if (rate == kTargetRate) return samples;
    const double ratio = double(kTargetRate) / rate;
    std::vector<float> out(static_cast<std::size_t>(samples.size() * ratio) + 16);
    SRC_DATA data{};
    data.data_in = samples.data();
    data.input_frames = static_cast<long>(samples.size());
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = ratio;
    if (src_simple(&data, SRC_SINC_BEST_QUALITY, 1) != 0 || data.output_frames_gen <= 0)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(data.output_frames_gen));
    return out;
}

std::optional<std::string> writeTemporary(const std::vector<float>& samples) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-ir-XXXXXX.wav";
    bool ok = false;
    {
        const Descriptor file{mkstemps(pattern.data(), 4)};
        if (file.fd < 0) return std::nullopt;
        SF_INFO info{};
        info.samplerate = kTargetRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        SndFile out(sf_open_fd(file.fd, SFM_WRITE, &info, SF_FALSE));
        if (out) {
            sf_command(out.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
            ok = sf_writef_float(out.get(), samples.data(),
                                 static_cast<sf_count_t>(samples.size())) ==
                 static_cast<sf_count_t>(samples.size());
            out.reset();  // writes the header
        }
    }
    if (!ok) {
        unlink(pattern.c_str());
        return std::nullopt;
    }
    return pattern;
}

// The returned texts belong to the library; the last few stay valid.
const char* keepPath(std::string path) {
    static std::mutex mutex;
    static std::deque<std::unique_ptr<std::string>> paths;
    std::lock_guard lock(mutex);
    paths.push_back(std::make_unique<std::string>(std::move(path)));
    if (paths.size() > kKeptPaths) paths.pop_front();
    return paths.back()->c_str();
}

}  // namespace

VELMORA_EXPORT const char* getNormalWav(const char* path) {
    if (!path) return nullptr;
    const std::string source(path);
    std::free(const_cast<char*>(path));  // the path text is the library's (device_api.h)
    int rate = 0;
    auto mono = readMono(source, rate);
    if (!mono) return nullptr;
    auto converted = resample(std::move(*mono), rate);
    if (!converted) return nullptr;
    const auto written = writeTemporary(*converted);
    return written ? keepPath(*written) : nullptr;
}
