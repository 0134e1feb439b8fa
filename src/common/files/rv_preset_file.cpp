#include "common/files/rv_preset_file.h"

#include "common/files/rv_user_file.h"
#include "common/usb_tools/rv_device_manager.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/rv_model_preset_control.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A valid text form is at most about 270 KB (50,000 compressed bytes); a file of either form
// that is much larger is no preset file and is not read further, so that a stray big file
// cannot tie up memory.
constexpr qint64 kMaxPresetFileSize = 1024 * 1024;
constexpr qsizetype kByteFormHeader = 17;
constexpr int kChecksumPresent = 256;

std::optional<QByteArray> readSmallFile(const QString& path) {
    return readUserFile(path, kMaxPresetFileSize);
}

// True when every byte reached the open file. QSaveFile's own results do not tell: on a full disk
// its buffered bytes fail to reach the file while write() and commit() still report success, and
// the commit then puts an empty file in place of the old one. So the bytes are flushed, synced to
// the disk, and the file's size there is compared with what was written, before the commit.
bool writeWhole(QSaveFile& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size() || !out.flush() || out.error() != QFileDevice::NoError)
        return false;
    struct stat written {};
    const int fd = out.handle();
    return fd >= 0 && ::fsync(fd) == 0 && ::fstat(fd, &written) == 0 &&
           written.st_size == bytes.size();
}

// A value the knob's control could have set: within the catalogue's range, or, for the partner
// of a sync switch, within the note divisions the switch re-ranges it to. The pedal keeps
// values as 32-bit floats, so the bounds are compared in that precision.
bool withinKnobRange(const RvKnobModel& knob, bool syncPartner, double value) {
    const auto within = [value](double min, double max) {
        return float(value) >= float(min) && float(value) <= float(max);
    };
    return within(knob.savedMin, knob.savedMax) ||
           (syncPartner && within(RvKnobModel::kNoteDivisionMin, RvKnobModel::kNoteDivisionMax));
}

// True when every model of the preset is one of the catalogue's and its knob values lie in
// their ranges; a slot without a module (-1) is empty and holds nothing to check.
bool modelsKnown(const RvModelPreset& preset) {
    const auto& center = RvModelManagerCenter::sharedInstance();
    const PresetDimensions& dims = preset.dims();
    const auto& modules = preset.slot.effectSlotModule;
    const auto& models = preset.slot.effectSlotAlgro;  // by slot id, like the modules
    const auto& params = preset.scene.params;
    for (std::size_t s = 0; s < modules.size() && s < models.size(); ++s) {
        if (modules[s] == -1) continue;
        const RvAlgorithmModelPtr model = center.getAlgorithm(modules[s], models[s]);
        if (!model) {
            qDebug() << "preset file: slot" << s << "holds module" << modules[s] << "model"
                     << models[s] << "that the catalogue lacks";
            return false;
        }
        QList<int> partners;
        for (const RvKnobModelPtr& knob : model->knobs)
            if (knob->sync >= 0) partners << knob->sync;
        for (const RvKnobModelPtr& knob : model->knobs) {
            if (knob->ID < 0 || knob->ID >= dims.paramCount) continue;
            for (int scene = 0; scene < dims.sceneCount; ++scene) {
                const std::size_t at =
                    (std::size_t(scene) * modules.size() + s) * std::size_t(dims.paramCount) +
                    std::size_t(knob->ID);
                if (at >= params.size()) continue;
                if (!withinKnobRange(*knob, partners.contains(knob->position), params[at])) {
                    qDebug() << "preset file: slot" << s << "knob" << knob->name << "holds"
                             << params[at] << "outside its range";
                    return false;
                }
            }
        }
    }
    return true;
}

// True when the preset holds only what this editor itself sets: names that read back, models
// of the catalogue with their knobs in range, and the volume and tempo of its sliders.
bool contentsFitEditor(const RvModelPreset& preset) {
    if (!preset.info.textsReadBack || !RvModelPresetControl::isStorableName(preset.info.name) ||
        !RvModelPresetControl::isStorableName(preset.info.style)) {
        qDebug() << "preset file: a name that does not read back";
        return false;
    }
    const auto within = [](std::optional<int> value, int min, int max) {
        return !value || (*value >= min && *value <= max);
    };
    if (!within(preset.scene.presetVol, kPresetVolumeMin, kPresetVolumeMax) ||
        !within(preset.scene.presetBPM, kPresetTempoMin, kPresetTempoMax)) {
        qDebug() << "preset file: volume" << preset.scene.presetVol.value_or(-1) << "or tempo"
                 << preset.scene.presetBPM.value_or(-1) << "out of range";
        return false;
    }
    return modelsKnown(preset);
}

std::optional<std::pair<RvPresetFile::Contents, RvPresetFile::Check>> parseFile(
    const QString& path) {
    if (RvPresetFile::checkFilePathisOldPresetVersion(path) != -1)
        return std::pair{RvPresetFile::Contents{}, RvPresetFile::Check::ByteForm};
    auto bytes = RvPresetFile::readPresetFileTextForm(path);
    if (!bytes) return std::nullopt;
    auto preset = RvModelPreset::fromBytes(*bytes);
    if (!preset) return std::nullopt;
    // Parsed with the file's own dimensions; a file made for other dimensions is refused, and
    // so is one holding what no copy of this editor writes: the pedal would keep a module
    // without a model, or refuse the preset without an answer.
    const auto check = !preset->matchesProgramDimensions() ? RvPresetFile::Check::WrongDimensions
                       : !contentsFitEditor(*preset)       ? RvPresetFile::Check::ForeignContents
                                                           : RvPresetFile::Check::Ok;
    return std::pair{RvPresetFile::Contents{std::move(*preset), std::move(*bytes)}, check};
}

}  // namespace

QByteArray RvPresetFile::encodeTextForm(std::span<const std::uint8_t> compressed) {
    const nlohmann::ordered_json list(std::vector<int>(compressed.begin(), compressed.end()));
    const std::string json = list.dump();  // "[1,2,255]": no blanks
    return QByteArray(json.data(), static_cast<qsizetype>(json.size())).toBase64();
}

std::optional<std::vector<std::uint8_t>> RvPresetFile::decodeTextForm(QByteArrayView text) {
    // Editors may add a line end; the Base64 itself must be strict.
    const auto decoded = QByteArray::fromBase64Encoding(
        text.trimmed().toByteArray(),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    const auto json = nlohmann::ordered_json::parse(decoded.decoded.begin(), decoded.decoded.end(),
                                                    nullptr, false);
    if (json.is_discarded() || !json.is_array() || json.empty()) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(json.size());
    for (const auto& value : json) {
        if (!value.is_number_integer()) return std::nullopt;
        const auto n = value.get<std::int64_t>();
        if (n < 0 || n > 255) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(n));
    }
    return bytes;
}

bool RvPresetFile::exportPresetToFilePath(const QString& file,
                                          std::span<const std::uint8_t> preset) {
    const auto compressed =
        RvDeviceManager::startCompressData(std::vector<std::uint8_t>(preset.begin(), preset.end()));
    if (compressed.empty()) return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (!writeWhole(out, encodeTextForm(compressed))) {
        out.cancelWriting();  // the temporary file goes; a file already there stays as it was
        return false;
    }
    return out.commit();
}

std::optional<std::vector<std::uint8_t>> RvPresetFile::readPresetFileTextForm(const QString& path) {
    const auto text = readSmallFile(path);
    if (!text) return std::nullopt;
    const auto compressed = decodeTextForm(*text);
    if (!compressed) return std::nullopt;
    auto bytes = RvDeviceManager::startDecompressData(*compressed);
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

int RvPresetFile::checkFilePathisOldPresetVersion(const QString& path) {
    const auto bytes = readSmallFile(path);
    if (!bytes) return -1;
    const QByteArray& file = *bytes;
    if (file.size() < kByteFormHeader || !file.startsWith("TSRP")) return -1;
    const auto byte = [&file](int i) { return static_cast<std::uint8_t>(file[i]); };
    if ((byte(13) | (byte(14) << 8)) == kChecksumPresent) {
        unsigned sum = 0;
        for (const char c : file.sliced(kByteFormHeader)) sum += static_cast<std::uint8_t>(c);
        const unsigned low = sum & 0xFF;
        if (byte(15) != (low >> 4) || byte(16) != (low & 0x0F)) return -1;
    }
    return byte(8) == 1 ? 2 : 1;
}

RvPresetFile::Check RvPresetFile::checkFile(const QString& path) {
    if (!QFile::exists(path)) return Check::Unreadable;
    const auto parsed = parseFile(path);
    return parsed ? parsed->second : Check::NotPresetFile;
}

std::optional<RvPresetFile::Contents> RvPresetFile::readPresetFileContents(const QString& path) {
    auto parsed = parseFile(path);
    if (!parsed || parsed->second != Check::Ok) return std::nullopt;
    return std::move(parsed->first);
}

std::optional<RvModelPreset> RvPresetFile::readPresetFile(const QString& path) {
    auto contents = readPresetFileContents(path);
    if (!contents) return std::nullopt;
    return std::move(contents->preset);
}
