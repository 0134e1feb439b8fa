#include "common/files/rv_preset_file.h"
#include "model/records/preset_dimensions.h"
#include "model_records/preset_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Preset files written and read through the real device library's compression.
namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "tasks_preset_file_test";
    static char* argv[] = {name, nullptr};
    static auto* application = new QCoreApplication(argc, argv);  // the library sits beside it
    return *application;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class PresetFile : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        ASSERT_TRUE(dir.isValid());
        resetProgramPresetDimensions();
    }
    void TearDown() override { resetProgramPresetDimensions(); }

    QString path(const QString& name) const { return dir.filePath(name); }

    QString exported(const QString& name, const std::vector<std::uint8_t>& bytes) {
        const QString file = path(name);
        EXPECT_TRUE(RvPresetFile::exportPresetToFilePath(file, bytes));
        return file;
    }

    QTemporaryDir dir;
    const std::vector<std::uint8_t> preset = preset_fixture::fullStream().data;
};

TEST_F(PresetFile, RoundTripGivesBackTheSameBytes) {
    const QString file = exported("01-A Lead.prst", preset);
    const QByteArray text = readAll(file);
    EXPECT_FALSE(text.contains('\n'));
    // One line of Base64 of a compact JSON list of byte values.
    const QByteArray json = QByteArray::fromBase64(text);
    EXPECT_TRUE(json.startsWith('[') && json.endsWith(']'));
    EXPECT_FALSE(json.contains(' '));

    EXPECT_EQ(RvPresetFile::readPresetFileTextForm(file), preset);
    EXPECT_EQ(RvPresetFile::checkFile(file), RvPresetFile::Check::Ok);
    const auto read = RvPresetFile::readPresetFile(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->info.name, QStringLiteral("Lead"));
    // A line end added by an editor is harmless; exporting again replaces the whole content.
    writeFile(file, text + "\n\n");
    EXPECT_TRUE(RvPresetFile::checkData(file));
    EXPECT_TRUE(RvPresetFile::exportPresetToFilePath(file, preset));
    EXPECT_EQ(readAll(file), text);
}

TEST_F(PresetFile, BrokenAndForeignFilesAreRefused) {
    const QByteArray good = readAll(exported("good.prst", preset));
    const QByteArray compressedJunk = QByteArray("[1,2,3,4,5,6,7,8]").toBase64();
    const std::pair<const char*, QByteArray> cases[] = {
        {"truncated", good.left(good.size() / 2)},
        {"cut by one", good.chopped(1)},
        {"empty", {}},
        {"plain text", "hello, this is not a preset"},
        {"json not base64", "[1,2,3]"},
        {"base64 of text", QByteArray("hello").toBase64()},
        {"empty list", QByteArray("[]").toBase64()},
        {"not compressed", compressedJunk},
        {"a wav header", QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16)},
    };
    for (const auto& [name, bytes] : cases) {
        writeFile(path("x.prst"), bytes);
        EXPECT_FALSE(RvPresetFile::checkData(path("x.prst"))) << name;
        EXPECT_EQ(RvPresetFile::checkFile(path("x.prst")), RvPresetFile::Check::NotPresetFile)
            << name;
    }
    EXPECT_EQ(RvPresetFile::checkFile(path("missing.prst")), RvPresetFile::Check::Unreadable);
    // Valid compression of bytes that are no preset stream.
    const QString junk = exported("junk.prst", std::vector<std::uint8_t>(40, 0xEE));
    EXPECT_EQ(RvPresetFile::checkFile(junk), RvPresetFile::Check::NotPresetFile);
}

TEST_F(PresetFile, ADifferentLayoutIsRefusedAndChangesNothing) {
    const PresetDimensions other{4, 2, 6, 3, 1, 5};
    const QString file = exported("other.prst", preset_fixture::fullStream(other).data);
    EXPECT_EQ(RvPresetFile::checkFile(file), RvPresetFile::Check::WrongDimensions);
    EXPECT_FALSE(RvPresetFile::readPresetFile(file));
    EXPECT_EQ(programPresetDimensions(), PresetDimensions{});
    // Files made for the current pedal's layout are accepted.
    setProgramPresetDimensions(other);
    EXPECT_EQ(RvPresetFile::checkFile(file), RvPresetFile::Check::Ok);
}

QByteArray byteForm(int irFlag, int checksumFlag, const QByteArray& content) {
    QByteArray bytes("TSRP");
    bytes += QByteArray(4, '\0');
    bytes += char(irFlag);
    bytes += QByteArray(4, '\0');
    bytes += char(checksumFlag & 0xFF);
    bytes += char(checksumFlag >> 8);
    unsigned sum = 0;
    for (const char c : content) sum += std::uint8_t(c);
    bytes += char((sum & 0xFF) >> 4);
    bytes += char(sum & 0x0F);
    return bytes + content;
}

TEST_F(PresetFile, ByteFormIsRecognisedThenRefused) {
    const QByteArray content("\x10\x20\xF0\x33\x7F", 5);
    QByteArray changed = byteForm(1, 256, content);
    changed[18] = char(changed[18] + 1);
    QByteArray noChecksum = byteForm(0, 255, content);
    noChecksum[15] = 9;  // not tested when the flag is not 256
    QByteArray foreign = byteForm(1, 256, content);
    foreign[0] = 'X';
    const std::pair<QByteArray, int> cases[] = {
        {byteForm(1, 256, content), 2},
        {byteForm(0, 256, content), 1},
        {byteForm(7, 256, content), 1},
        {byteForm(1, 256, {}), 2},  // a bare header sums to 0
        {changed, -1},
        {noChecksum, 1},
        {byteForm(1, 1, content), 2},
        {byteForm(1, 256, content).left(16), -1},
        {foreign, -1},
    };
    int i = 0;
    for (const auto& [bytes, kind] : cases) {
        const QString file = path(QStringLiteral("b%1.prst").arg(i++));
        writeFile(file, bytes);
        EXPECT_EQ(RvPresetFile::checkFilePathisOldPresetVersion(file), kind) << i;
        // Its content cannot be imported, so it is refused before anything is sent.
        if (kind != -1) {
            EXPECT_EQ(RvPresetFile::checkFile(file), RvPresetFile::Check::ByteForm) << i;
        }
        EXPECT_FALSE(RvPresetFile::checkData(file)) << i;
    }
}

TEST_F(PresetFile, AFailedWriteIsReportedAndLeavesTheOldFile) {
    EXPECT_FALSE(RvPresetFile::exportPresetToFilePath(path("no/such/folder/a.prst"), preset));
    EXPECT_FALSE(RvPresetFile::exportPresetToFilePath(path("empty.prst"), {}));
    EXPECT_FALSE(QFile::exists(path("empty.prst")));
}

}  // namespace
