// Reading WAV bytes into the IR sample list, and the IR message built from it: the sample
// widening and padding, which files are refused or converted, the 4128-byte payload with its
// checksum against a literal fixture, and which converted copies may be deleted.

#include "common/task/ir_import/ir_converted_copy.h"
#include "common/task/ir_import/ir_message.h"
#include "common/task/ir_import/wav_ir_data.h"
#include "common/usb_tools/rv_message_manager.h"
#include "ir_import/wav_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

using namespace irtest;

namespace {

// Adds the bytes of a slice as unsigned values, so 0xFF counts as 255 and not -1; a count of -1
// makes `mid` take everything from `from` to the end.
std::uint32_t sum(const QByteArray& b, qsizetype from = 0, qsizetype count = -1) {
    const QByteArray part = b.mid(from, count);
    return std::accumulate(part.begin(), part.end(), 0u, [](std::uint32_t s, char c) {
        return s + static_cast<std::uint8_t>(c);
    });
}

// Builds the bytes the message manager would put on the wire for the parameter map, one char per
// value, so the tests check the sent layout rather than the map itself.
QByteArray payload(const RvParamMap& map) {
    QByteArray out;
    for (auto v : RvMessageManager::instance().makeDataList(map)) out.append(static_cast<char>(v));
    return out;
}

}  // namespace

TEST(IrSampleList, WidensSamplesAndPadsByTheBytesRead) {
    struct Case {
        int dataBytes;
        int steps;  // samples built
        int zeros;  // 4096 minus the bytes read (at most 4096)
    };
    // 3073 bytes leave one byte over, so a 1025th step takes it plus two bytes of what follows;
    // 6000 bytes stop after 1366 steps, the first to pass 4096 bytes read, and leave no room for
    // zeros.
    for (const Case c : {Case{3000, 1000, 1096}, Case{3072, 1024, 1024}, Case{3073, 1025, 1023},
                         Case{6000, 1366, 0}}) {
        SCOPED_TRACE(c.dataBytes);
        const QByteArray data = ramp(c.dataBytes);
        // A chunk follows, so the last step may read past the data chunk's end.
        const QByteArray file = wav24(data) + (c.dataBytes % 2 ? "\0" : "") + chunk("LIST", "ab");
        const QByteArray list = wavSampleList(file);
        ASSERT_EQ(list.size(), c.steps * 4 + c.zeros);
        for (int i = 0; i < c.steps; ++i) {
            // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header put the first
            // sample at 44.
            const QByteArray sample = file.mid(44 + 3 * i, 3);  // the data start at byte 44
            ASSERT_EQ(list.mid(4 * i, 3), sample) << "sample " << i;
            // The fourth byte sign-extends the little-endian 24-bit sample, taken from the top bit
            // of its third byte.
            const char sign = static_cast<std::uint8_t>(sample[2]) >= 0x80 ? '\xFF' : '\0';
            ASSERT_EQ(list[4 * i + 3], sign) << "sample " << i;
        }
        EXPECT_EQ(list.right(c.zeros), QByteArray(c.zeros, '\0'));
    }
}

TEST(IrSampleList, SignByteFollowsTheTopBit) {
    // Top bytes 0x7F and 0x80 sit on either side of the sign bit, giving sign bytes 00 and FF.
    const QByteArray list = wavSampleList(wav24(QByteArray("\x01\x02\x7F\x03\x04\x80", 6)));
    EXPECT_EQ(list.left(8), QByteArray("\x01\x02\x7F\x00\x03\x04\x80\xFF", 8));
}

TEST(IrSampleList, FileStructures) {
    const QByteArray fmt = chunk("fmt ", formatBody(1, 44100, 24));
    const QByteArray data = chunk("data", ramp(6));
    struct Case {
        const char* what;
        QByteArray file;
        bool usable;
    };
    // "FIRR" is accepted but "RIFX" is not, so the four RIFF letters are checked as a set; a
    // stated size of 6 over 5 bytes, or 7 bytes whose third step would run off the file, are both
    // refused.
    const Case cases[] = {
        {"plain", wav24(ramp(6)), true},
        {"RIFF letters in any order", riff(fmt + data, "FIRR"), true},
        {"other RIFF letters", riff(fmt + data, "RIFX"), false},
        {"not WAVE", QByteArray(wav24(ramp(6))).replace(8, 4, "AVI "), false},
        {"format chunk of 18 with no extension",
         riff(chunk("fmt ", formatBody(1, 44100, 24) + le(0, 2), 18) + data), true},
        {"format chunk of 14", riff(chunk("fmt ", formatBody(1, 44100, 24), 14) + data), false},
        {"other chunk before the data", riff(fmt + chunk("LIST", "abcd") + data), true},
        {"odd chunk and its pad byte", riff(fmt + chunk("LIST", "abc") + '\0' + data), true},
        {"empty data chunk skipped", riff(fmt + chunk("data", {}) + data), true},
        {"no data chunk", riff(fmt + chunk("LIST", "abcd")), false},
        {"chunk id not UTF-8", riff(fmt + chunk("\xFF\xFE\x00\x01", "abcd") + data), false},
        {"sample cut short", riff(fmt + chunk("data", ramp(5), 6)), false},
        {"last step beyond the end of the file", riff(fmt + chunk("data", ramp(7))), false},
        {"chunk header cut short", riff(fmt + "dat"), false},
        {"36 bytes", wav24(ramp(6)).left(36), false},
        {"0 bytes", QByteArray(), false},
        {"text", QByteArray("this is not a sound file, only some words in it"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray list = wavSampleList(c.file);
        // A refused file gives an empty list, so emptiness alone tells the two apart.
        EXPECT_EQ(!list.isEmpty(), c.usable);
        if (c.usable) {
            // ramp(6) holds the samples 00 01 02 and 03 04 05, both positive, so each is followed
            // by a zero sign byte.
            EXPECT_EQ(list.left(8), QByteArray("\x00\x01\x02\x00\x03\x04\x05\x00", 8));
        }
    }
}

TEST(IrSampleList, OnlyTwentyFourBitMono44100IsSentAsItIs) {
    struct Case {
        int channels, rate, bits;
        bool converted;
    };
    for (const Case c : {Case{1, 44100, 24, false}, Case{1, 44100, 16, true},
                         Case{1, 48000, 24, true}, Case{2, 44100, 24, true}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " " << c.rate << " " << c.bits);
        const auto header = getFileWavHdr(
            riff(chunk("fmt ", formatBody(c.channels, c.rate, c.bits)) + chunk("data", ramp(6))));
        ASSERT_TRUE(header);
        // Any change of channels, rate or width from mono 24-bit 44100 Hz marks the file for
        // conversion.
        EXPECT_EQ(needsConversion(*header), c.converted);
    }
}

TEST(IrSampleList, ConvertedCopyGetsItsFormatChunkAtByte12) {
    const QByteArray fmt = chunk("fmt ", formatBody(1, 44100, 24));
    const QByteArray data = chunk("data", ramp(6));
    const QByteArray junk = riff(chunk("JUNK", ramp(8)) + fmt + data);
    // The JUNK chunk pushes the format chunk to byte 20; the aligned copy must read the same
    // samples as a plain file.
    const QByteArray aligned = alignFormatChunk(junk);
    EXPECT_EQ(aligned.mid(12, 4), "fmt ");
    EXPECT_EQ(aligned.left(8), junk.left(8));  // the RIFF size is left as it was
    EXPECT_EQ(wavSampleList(aligned), wavSampleList(wav24(ramp(6))));
    EXPECT_EQ(alignFormatChunk(wav24(ramp(6))), wav24(ramp(6)));
    // With no format chunk to move, the bytes come back unchanged.
    EXPECT_EQ(alignFormatChunk("RIFF....WAVEnothing"), "RIFF....WAVEnothing");
}

TEST(IrMessage, NameDropsTheLowerCaseExtensionAndKeepsSixteenCharacters) {
    // "a.wav.b.wav" becoming "a.b" shows every lower-case ".wav" is removed, not only the last;
    // "CAB.WAV" keeps its upper-case extension.
    const std::pair<QString, QString> cases[] = {
        {"cab.wav", "cab"},
        {"CAB.WAV", "CAB.WAV"},
        {"a.wav.b.wav", "a.b"},
        {"twenty_characters_ab.wav", "twenty_character"},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(irNameForFile(file), name) << file.toStdString();
}

TEST(IrMessage, PayloadMatchesTheLiteralLayout) {
    const QByteArray list = wavSampleList(wav24(QByteArray("\x01\x02\x03\xFF\xFF\x80", 6)));
    const QByteArray bytes = payload(irMessageParams(3, "ab", list));
    // 4128 bytes are a 32-byte header followed by 4096 bytes of samples.
    ASSERT_EQ(bytes.size(), 4128);
    // checksum 1+2+3 + 0xFF+0xFF+0x80+0xFF + 'a'+'b' + 3 = 1097 = 0x449
    const QByteArray head(
        "\x03\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x49\x04\x00\x00"
        "ab\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x01\x02\x03\x00\xFF\xFF\x80\xFF",
        40);
    EXPECT_EQ(bytes.left(40), head);
    EXPECT_EQ(bytes.mid(40), QByteArray(4128 - 40, '\0'));
}

TEST(IrMessage, ChecksumAlsoCountsSamplesBeyondTheMessage) {
    QByteArray data = ramp(6000);
    const QByteArray list = wavSampleList(wav24(data));
    const QByteArray bytes = payload(irMessageParams(0x0102, "x", list));
    ASSERT_EQ(bytes.size(), 4128);
    EXPECT_EQ(bytes.mid(32), list.left(4096));
    // Reassembles the little-endian checksum from bytes 8 to 11.
    const std::uint32_t checksum = sum(bytes, 8, 1) | sum(bytes, 9, 1) << 8 |
                                   sum(bytes, 10, 1) << 16 | sum(bytes, 11, 1) << 24;
    // The slot 0x0102 adds its two non-zero bytes; the sum runs over the whole list, all 1366
    // samples.
    EXPECT_EQ(checksum, sum(list) + 'x' + 0x01 + 0x02);
    EXPECT_GT(sum(list), sum(bytes, 32));  // samples 1025 to 1366 are counted, not sent
}

TEST(IrConvertedCopy, OnlyAnotherFileInTheTemporaryFolderIsDeleted) {
    // A temporary folder of the test's own beside a folder outside it, wherever the test runs.
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid() && QDir(base.path()).mkpath("tmp") &&
                QDir(base.path()).mkpath("outside"));
    // QDir::tempPath follows TMPDIR, so pointing it at base/tmp makes `temp` lie inside the
    // temporary folder and `outside` outside it.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", base.filePath("tmp").toLocal8Bit());
    // The destructor restores TMPDIR even when an ASSERT returns early; an empty saved value means
    // it was unset.
    struct RestoreTemp {
        QByteArray value;
        ~RestoreTemp() { value.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", value); }
    } restore{oldTemp};
    QTemporaryDir temp;  // inside the temporary folder
    QTemporaryDir outside(base.filePath("outside/ir-copy-XXXXXX"));
    ASSERT_TRUE(temp.isValid() && outside.isValid());
    // These two checks establish the premise the cases below depend on.
    ASSERT_TRUE(temp.path().startsWith(QDir::tempPath()));
    ASSERT_FALSE(outside.path().startsWith(QDir::tempPath()));
    auto make = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    const QString userFile = temp.filePath("user.wav");
    const QString copy = temp.filePath("copy.wav");
    const QString foreign = outside.filePath("copy.wav");
    const QString link = temp.filePath("link.wav");
    ASSERT_TRUE(make(userFile) && make(copy) && make(foreign));
    // A symbolic link names the user's file under another path inside the temporary folder.
    ASSERT_TRUE(QFile::link(userFile, link));

    EXPECT_TRUE(isTemporaryCopy(copy, userFile));
    EXPECT_FALSE(isTemporaryCopy(userFile, userFile));  // the library gave the source back
    EXPECT_FALSE(isTemporaryCopy(link, userFile));      // the same file by another name
    EXPECT_FALSE(isTemporaryCopy(foreign, userFile));   // outside the temporary folder
    // A path that does not exist is not treated as a copy to delete.
    EXPECT_FALSE(isTemporaryCopy(temp.filePath("gone.wav"), userFile));
}
