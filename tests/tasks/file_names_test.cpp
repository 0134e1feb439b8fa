/*
 * Table-driven GoogleTest cases for export file names, the preset text form, file extension
 * checks, firmware file recognition and the file chooser hook. Each case streams its input into
 * the failure message, so a failing row can be told apart. Tests that need files write them into a
 * QTemporaryDir. The firmware selection test swaps in a chooser that answers at once and then
 * restores the one it replaced.
 */
#include "common/files/rv_export_names.h"
#include "common/files/rv_file_chooser.h"
#include "common/files/rv_file_extension.h"
#include "common/files/rv_firmware_file.h"
#include "common/files/rv_preset_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Each of the twelve characters becomes % followed by upper-case hex. A percent sign that is
// already there, and every other character, stays as it is, and empty text stays empty.
TEST(ExportNames, EscapesExactlyTheTwelveCharacters) {
    const std::pair<QString, QString> cases[] = {
        {"*", "%2A"},
        {"\"", "%22"},
        {"/", "%2F"},
        {":", "%3A"},
        {"?", "%3F"},
        {"\\", "%5C"},
        {"<", "%3C"},
        {">", "%3E"},
        {"|", "%7C"},
        {"$", "%24"},
        {"(", "%28"},
        {")", "%29"},
        {"100% Lead", "100% Lead"},
        {"a.b-c_d e~", "a.b-c_d e~"},
        {"A/B (live)", "A%2FB %28live%29"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(strPathToUrlPath(text), escaped) << text.toStdString();
}

TEST(ExportNames, LabelsCarryBankLetterAndEscapedName) {
    // The expectations fit a slot of index / 4 + 1 and a letter of A + index % 4: 5 gives 02 and
    // B, and 239 gives 60 and D.
    EXPECT_EQ(presetFileLabel(5, "Lead"), "02-B Lead");
    EXPECT_EQ(presetFileLabel(0, "A/B (live)"), "01-A A%2FB %28live%29");
    EXPECT_EQ(presetFileLabel(239, "Clean"), "60-D Clean");
    // "%1" in a name comes out unchanged, which shows that no QString::arg substitution takes
    // place.
    EXPECT_EQ(presetFileLabel(39, "%1 %2"), "10-D %1 %2");  // no arg() pattern involved
}

// A taken name gets " 1", then " 2", before the ".prst" extension.
TEST(ExportNames, TakeTheFirstFreeCounter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    EXPECT_EQ(getSaveFileWithSavePath(folder, "60-D Clean"), folder + "/60-D Clean.prst");
    writeFile(folder + "/60-D Clean.prst", "x");
    EXPECT_EQ(getSaveFileWithSavePath(folder, "60-D Clean"), folder + "/60-D Clean 1.prst");
    writeFile(folder + "/60-D Clean 1.prst", "x");
    EXPECT_EQ(getSaveFileWithSavePath(folder, "60-D Clean"), folder + "/60-D Clean 2.prst");
}

TEST(ExportNames, StayInsideTheChosenFolderWhateverTheNameHolds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString names[] = {"../../etc/passwd", "..", ".", "a/b", "/abs", "..\\..\\x", "~/x"};
    for (const QString& name : names) {
        // Escaping turns slashes into %2F, so each name must give a path whose folder is exactly
        // the chosen one.
        const auto path = getSaveFileWithSavePath(dir.path(), presetFileLabel(3, name));
        ASSERT_TRUE(path) << name.toStdString();
        EXPECT_EQ(QFileInfo(*path).absoluteDir(), QDir(dir.path())) << name.toStdString();
    }
    // A label that is not one plain file name is refused rather than written elsewhere.
    const QString labels[] = {"..", ".", "a/../../b", "", QString("01-A nul") + QChar(0) + "x"};
    // Labels that are empty, dot names, contain a path, or hold a NUL character give no path at
    // all.
    for (const QString& label : labels)
        EXPECT_FALSE(getSaveFileWithSavePath(dir.path(), label)) << label.toStdString();
}

// Decoding accepts a trailing newline.
TEST(PresetTextForm, IsBase64OfACompactJsonList) {
    const std::uint8_t bytes[] = {1, 2, 255};
    EXPECT_EQ(RvPresetFile::encodeTextForm(bytes), "WzEsMiwyNTVd");
    EXPECT_EQ(RvPresetFile::decodeTextForm("WzEsMiwyNTVd\n"),
              (std::vector<std::uint8_t>{1, 2, 255}));
    // The decoder refuses empty text, invalid base64, extra padding, an empty list, values outside
    // 0..255, non-integers, strings, objects, unterminated JSON and trailing bytes.
    const QByteArray refused[] = {
        "",
        "not base64!",
        "WzEsMiwyNTVd=",
        QByteArray("[]").toBase64(),
        QByteArray("[1,256]").toBase64(),
        QByteArray("[1,-1]").toBase64(),
        QByteArray("[1,2.5]").toBase64(),
        QByteArray("[\"1\"]").toBase64(),
        QByteArray("{\"a\":1}").toBase64(),
        QByteArray("[1,2").toBase64(),
        QByteArray("[1,2]\xff").toBase64(),
    };
    for (const QByteArray& text : refused)
        EXPECT_FALSE(RvPresetFile::decodeTextForm(text)) << text.toStdString();
}

// The extension is taken from the file name alone, so "/a.bin/update" does not count while
// "/a/b.tar.bin" does. Only wav matches in any case.
TEST(FileExtensions, WavIgnoresCasePresetAndFirmwareDoNot) {
    struct Case {
        QString path;
        bool wav, preset, firmware;
    };
    const Case cases[] = {
        {"/a/b.wav", true, false, false},       {"/a/b.WAV", true, false, false},
        {"/a/b.Wav", true, false, false},       {"/a/b.prst", false, true, false},
        {"/a/b.PRST", false, false, false},     {"/a/b.bin", false, false, true},
        {"/a/update.BIN", false, false, false}, {"/a.bin/update", false, false, false},
        {"/a/b.tar.bin", false, false, true},   {"/a/bin", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isWavPath(c.path), c.wav) << c.path.toStdString();
        EXPECT_EQ(isPresetFilePath(c.path), c.preset) << c.path.toStdString();
        EXPECT_EQ(isFirmwarePath(c.path), c.firmware) << c.path.toStdString();
    }
}

// The model text "ZAV-700" fills offsets 16 to 22, so 23 is the smallest size that holds all of
// it. left(size) keeps the result to the requested size.
QByteArray firmwareBytes(qsizetype size = 64) {
    QByteArray bytes(size, '\0');
    bytes.replace(16, 7, "ZAV-700");
    return bytes.left(size);
}

// A file is accepted only with a lower-case ".bin" name and the full model text at offset 16. Text
// that starts one byte early, or with a changed last character, is refused.
TEST(FirmwareFile, ChecksNameAndModelBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray shifted(64, '\0');
    shifted.replace(15, 7, "ZAV-700");
    QByteArray otherModel = firmwareBytes();
    otherModel[22] = '1';
    struct Case {
        QString name;
        QByteArray bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"update.bin", firmwareBytes(), true},
        {"exact.bin", firmwareBytes(23), true},
        {"short.bin", firmwareBytes(64).left(22), false},
        {"update.BIN", firmwareBytes(), false},
        {"update.bin.txt", firmwareBytes(), false},
        {"shifted.bin", shifted, false},
        {"other.bin", otherModel, false},
        {"empty.bin", {}, false},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        writeFile(path, c.bytes);
        EXPECT_EQ(isFirmwareFile(path), c.accepted) << c.name.toStdString();
    }
    EXPECT_FALSE(isFirmwareFile(dir.filePath("missing.bin")));
    // isDeviceFirmware looks only at the bytes: 23 bytes pass, and 22 cut the model text short.
    EXPECT_TRUE(isDeviceFirmware(firmwareBytes(23)));
    EXPECT_FALSE(isDeviceFirmware(firmwareBytes(22)));
}

// Answers every request with the paths it was given and remembers the request.
class CannedChooser : public RvFileChooser {
public:
    CannedChooser(QStringList answer, RvFileRequest* seen)
        : answer_(std::move(answer)), seen_(seen) {}
    // The request is recorded, then answered before choose returns, so selectFirmware's callback
    // has run by the time `called` is checked.
    void choose(const RvFileRequest& request, Done done) override {
        *seen_ = request;
        done(answer_);
    }

private:
    QStringList answer_;
    // Not owned. The request it points to must outlive the chooser.
    RvFileRequest* seen_;
};

TEST(FirmwareFile, SelectionAnswersOnlyWithAFirmwareFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("update.bin"), firmwareBytes());
    writeFile(dir.filePath("update.BIN"), firmwareBytes());
    const std::pair<QStringList, std::optional<QString>> cases[] = {
        {{dir.filePath("update.bin")}, dir.filePath("update.bin")},
        {{dir.filePath("update.BIN")}, std::nullopt},
        {{dir.filePath("gone.bin")}, std::nullopt},
        {{}, std::nullopt},  // cancelled
    };
    for (const auto& [answer, expected] : cases) {
        RvFileRequest seen;
        // setFileChooser returns the chooser it replaces, which is put back at the end of each
        // case.
        auto previous = setFileChooser(std::make_unique<CannedChooser>(answer, &seen));
        bool called = false;
        // A structured binding cannot be captured by a lambda before C++20, so `expected` is bound
        // again by reference under its own name.
        selectFirmware([&, &expected = expected](std::optional<QString> path) {
            called = true;
            EXPECT_EQ(path, expected);
        });
        EXPECT_TRUE(called);
        EXPECT_EQ(seen.kind, RvFileRequest::Kind::OpenFile);
        EXPECT_EQ(seen.extensions, QStringList{"bin"});
        setFileChooser(std::move(previous));
    }
}

TEST(FileChooser, WithoutOneEveryRequestIsCancelled) {
    bool called = false;
    // With no chooser installed, the request is answered at once with an empty list.
    fileChooser().choose({}, [&](const QStringList& paths) {
        called = true;
        EXPECT_TRUE(paths.isEmpty());
    });
    EXPECT_TRUE(called);
}

}  // namespace
