#include "common/files/rv_preset_file.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/preset_dimensions.h"
#include "model_records/preset_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>
#include <map>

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

// One module in slot 0 at chain position 0, with its parameter values (by parameter number).
struct OneModule {
    int module = -1;
    int fxid = 0;
    std::map<int, float> params;
};

// A preset that this editor could have written: the fixture's, with an empty chain (no model
// for the checks to look up in a catalogue) or the one module given, and a volume and tempo
// the editor sets.
Bytes editorStream(const PresetDimensions& d = {}, const OneModule& one = {}) {
    using namespace preset_fixture;
    Bytes chain;
    for (int p = 0; p < d.slotCount; ++p) chain.int1(p == 0 && one.module >= 0 ? 0 : -1);
    for (int s = 0; s < d.slotCount; ++s) chain.int1(s == 0 ? one.module : -1);
    for (int s = 0; s < d.slotCount; ++s) chain.int4(s == 0 ? one.fxid : 0);
    Bytes params;
    for (int v = 0; v < d.sceneCount * d.slotCount * d.paramCount; ++v)
        params.f32(v < d.paramCount && one.params.contains(v) ? one.params.at(v) : 0.0f);
    for (int s = 0; s < d.sceneCount * d.slotCount; ++s) params.int1(0);
    params.int2(50).fill(2 * (d.sceneCount - 1), 0);
    params.int2(120).fill(2 * (d.sceneCount - 1), 0);
    params.fill(2 * d.sceneCount, 0);
    return Bytes{}
        .chunk(0, dimensions(d))
        .chunk(1, info())
        .chunk(2, quickKnobs())
        .chunk(3, footswitches(d))
        .chunk(4, chain)
        .chunk(5, params)
        .chunk(7, expression())
        .chunk(8, ctrl(d))
        .chunk(9, version());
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
    const std::vector<std::uint8_t> preset = editorStream().data;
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
    const QString file = exported("other.prst", editorStream(other).data);
    EXPECT_EQ(RvPresetFile::checkFile(file), RvPresetFile::Check::WrongDimensions);
    EXPECT_FALSE(RvPresetFile::readPresetFile(file));
    EXPECT_EQ(programPresetDimensions(), PresetDimensions{});
    // Files made for the current pedal's layout are accepted.
    setProgramPresetDimensions(other);
    EXPECT_EQ(RvPresetFile::checkFile(file), RvPresetFile::Check::Ok);
}

// A module's knob values are taken as its controls could have set them: within the catalogue's
// range (compared as the pedal keeps values, in single precision), or for the partner of a sync
// switch within the note divisions; a model or category the catalogue lacks is refused.
TEST_F(PresetFile, ContentsAreCheckedAgainstTheCatalogue) {
    auto& catalogue = RvModelManagerCenter::sharedInstance();
    QFile shipped(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    ASSERT_TRUE(catalogue.loadCatalogueText(shipped.readAll()));
    // Crystal Echo (DLY 9, 1001): Time 20..2000 (parameter 0), whose sync switch is parameter
    // 4; High Cut 1000..20001 (3). Iron Clamp (DYN 0, 102): Ratio 2..20.1 (2). The knobs not
    // named keep the model's defaults.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        OneModule module;
        RvPresetFile::Check check;
    } cases[] = {
        {"defaults", {9, 1001, {}}, RvPresetFile::Check::Ok},
        {"time and high cut at the ends",
         {9, 1001, {{0, 2000}, {3, 1000}}},
         RvPresetFile::Check::Ok},
        {"a note division with sync on", {9, 1001, {{0, 4}, {4, 1}}}, RvPresetFile::Check::Ok},
        {"20.1 as the pedal keeps it", {0, 102, {{2, 20.1f}}}, RvPresetFile::Check::Ok},
        {"time above its range", {9, 1001, {{0, 2001}}}, RvPresetFile::Check::ForeignContents},
        {"time between the ranges", {9, 1001, {{0, 11}}}, RvPresetFile::Check::ForeignContents},
        {"high cut below its range", {9, 1001, {{3, 999}}}, RvPresetFile::Check::ForeignContents},
        {"not a number", {9, 1001, {{0, kNaN}}}, RvPresetFile::Check::ForeignContents},
        {"a model the catalogue lacks", {9, 99999, {}}, RvPresetFile::Check::ForeignContents},
        {"a category the catalogue lacks", {15, 1001, {}}, RvPresetFile::Check::ForeignContents},
    };
    for (const auto& c : cases) {
        OneModule module = c.module;
        if (const auto model = catalogue.getAlgorithm(module.module, module.fxid))
            for (const auto& knob : model->knobs)
                module.params.try_emplace(knob->ID, knob->savedValue);
        const QString file = exported("module.prst", editorStream({}, module).data);
        EXPECT_EQ(RvPresetFile::checkFile(file), c.check) << c.what;
    }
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
