#pragma once

#include "model/records/rv_model_preset.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Preset files ".prst". The editor writes the text form: one line of standard Base64 of the
// UTF-8 JSON list of the preset bytes compressed by the device library (e.g. "[1,2,255]").
// The older byte form, which starts with "TSRP", is recognised only to be refused: its content
// cannot be imported.
struct RvPresetFile {
    // Why a file is refused; the wrong-file message covers them all. `ForeignContents`: its
    // preset holds what this editor never sets (a model or module the catalogue lacks, a knob
    // value outside its range, a volume or tempo outside the sliders' ranges, a name or style
    // that does not read back).
    enum class Check { Ok, Unreadable, NotPresetFile, ByteForm, WrongDimensions, ForeignContents };

    // Writes the text form of the preset bytes (an export reply without its preset number),
    // replacing the file atomically once every byte is on the disk. False when the compression
    // fails or the file could not be written whole; then nothing of it is left, and a file that
    // was there before stays as it was.
    static bool exportPresetToFilePath(const QString& file, std::span<const std::uint8_t> preset);

    // The text form of already compressed bytes, and its reverse (none when the text is not
    // strict Base64 of a JSON list of whole numbers 0 to 255, or the list is empty).
    static QByteArray encodeTextForm(std::span<const std::uint8_t> compressed);
    static std::optional<std::vector<std::uint8_t>> decodeTextForm(QByteArrayView text);

    // The decompressed preset bytes of a text-form file; none when it is not one.
    static std::optional<std::vector<std::uint8_t>> readPresetFileTextForm(const QString& path);

    // Byte form: -1 when the file is not of the byte form (no regular file, unreadable, larger
    // than a preset file is, shorter than its 17-byte header, no "TSRP") or fails its checksum;
    // else 2 when its preset uses a user IR, else 1.
    static int checkFilePathisOldPresetVersion(const QString& path);

    // The checks made before anything is sent: a regular text-form file whose bytes parse as a
    // preset with the current preset dimensions and with contents this editor could have set,
    // checked against the catalogue. The program-wide dimensions are left alone.
    static Check checkFile(const QString& path);
    static bool checkData(const QString& path) { return checkFile(path) == Check::Ok; }

    // What a file that `checkFile` accepts holds: its preset, and the decompressed preset bytes
    // that an import sends. The import reads files through this, so it takes exactly the files
    // that the checks accept.
    struct Contents {
        RvModelPreset preset;
        std::vector<std::uint8_t> bytes;
    };
    static std::optional<Contents> readPresetFileContents(const QString& path);

    // The preset a file holds, when `checkFile` accepts it.
    static std::optional<RvModelPreset> readPresetFile(const QString& path);
};
