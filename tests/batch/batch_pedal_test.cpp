/*
 * Runs the batch export and operate jobs end to end against the virtual pedal. It covers a
 * byte-exact round trip of all 240 presets, hostile preset names, unwritable folders and full
 * disks, import files refused before sending, and dropped, late or foreign pedal answers. It also
 * covers batch deletes, the single user-IR question and a pedal that disappears mid-job. The pedal
 * is steered through control commands (drop, delay, push), and tests install their own dialog
 * hooks, which the fixture clears after each test. Waits with a condition that is never true serve
 * as plain pauses that keep the event loop running.
 */
#include "batch/batch_fixture.h"

#include "common/files/rv_export_names.h"
#include "common/files/rv_preset_file.h"
#include "common/task/batch/rv_batch_dialogs.h"
#include "common/task/batch/rv_batch_kinds.h"
#include "common/task/batch/rv_model_upload_center.h"
#include "model/rv_model_preset_control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <numeric>

namespace {

RvModelPresetControl& model() {
    return RvModelPresetControl::sharedInstance();
}

std::vector<int> allPresets() {
    // Slot numbers 0 through 239, the full list that reloadList expects.
    std::vector<int> numbers(240);
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
}

// The pedal writes a preset's own number into the first field of its kind-1 chunk; the rest of
// an exported preset must not depend on the slot it sits in.
std::vector<std::uint8_t> withNumber(std::vector<std::uint8_t> stream, std::int32_t number) {
    std::size_t at = 0;
    // Reads a little-endian 32-bit word; the top byte is widened to unsigned first so shifting it
    // by 24 cannot overflow a signed int.
    auto i32 = [&](std::size_t p) {
        return std::int32_t(stream[p] | stream[p + 1] << 8 | stream[p + 2] << 16 |
                            std::uint32_t(stream[p + 3]) << 24);
    };
    // Walks a chain of chunks: bytes 4 to 7 of each head give the length of what follows the
    // 8-byte head, and bits 16 to 23 of the word at offset 8 give its kind. A chunk at 0 with
    // length 20 moves the walk to 28.
    while (at + 12 <= stream.size()) {
        const std::int32_t length = i32(at + 4);
        const int kind = (i32(at + 8) >> 16) & 0xFF;
        if (kind == 1 && at + 16 <= stream.size())
            for (int b = 0; b < 4; ++b) stream[at + 12 + b] = std::uint8_t(number >> (8 * b));
        // A length below 4, negative ones included, ends the walk, so a bad length can neither
        // step backwards nor loop forever.
        if (length < 4) break;
        at += 8 + std::size_t(length);
    }
    return stream;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed open aborts only this helper, not the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void answerEveryQuestion(bool continueExport, int* asked = nullptr) {
    // The hook checks the question text, counts each showing when asked is given, and answers at
    // once with the fixed choice. asked is captured as a pointer, so the counter must outlive the
    // hook unless the hook is replaced first.
    RvBatchDialogs::askUserIrExport() = [=](const QString&, const QString& message,
                                            RvBatchDialogs::Answer answer) {
        EXPECT_EQ(message, RvModelExport::userIrQuestionText());
        if (asked) ++*asked;
        answer(continueExport);
    };
}

}  // namespace

TEST_F(BatchPedal, AllPresetsExportedAndImportedIntoOtherSlotsStayByteIdentical) {
    answerEveryQuestion(true);  // keep presets that another test gave a user IR
    QTemporaryDir first, second;
    auto out = exportTo(first.path(), allPresets());
    ASSERT_EQ(out->jobStatus, RvJobStatus::done);
    EXPECT_FALSE(out->nothingWritten);
    EXPECT_TRUE(out->failedFiles.isEmpty());
    ASSERT_EQ(out->doneMap.size(), 240u);
    EXPECT_EQ(QDir(first.path()).entryList(QDir::Files).size(), 240);

    // Every preset moves one slot on: slot t receives the file of preset t - 1.
    QStringList files;
    // Worked example: t = 0 takes (0 + 239) % 240 = 239, the last preset's file, and t = 5 takes
    // preset 4's file.
    for (int t = 0; t < 240; ++t) files << out->doneMap.at((t + 239) % 240);
    auto in = operate(allPresets(), RvModelOperate::kImportAddress, files);
    ASSERT_EQ(in->jobStatus, RvJobStatus::done);
    EXPECT_EQ(in->doneMap.size(), 240u);

    auto back = exportTo(second.path(), allPresets());
    ASSERT_EQ(back->jobStatus, RvJobStatus::done);
    for (int t = 0; t < 240; ++t) {
        const auto original = presetBytes(out->doneMap.at((t + 239) % 240));
        ASSERT_FALSE(original.empty());
        // Only the number field of the kind-1 chunk may differ, and it must now hold the new slot
        // t.
        EXPECT_EQ(presetBytes(back->doneMap.at(t)), withNumber(original, t)) << "slot " << t;
    }
}

TEST_F(BatchPedal, ANameFullOfPathCharactersIsExportedInsideTheChosenFolder) {
    const QString hostile = "../..\\x/:*?|<>$";
    bool renamed = false;
    // The waiter is registered before the rename is sent, so the pedal's answer cannot arrive
    // before anyone listens for it.
    model().waitForResult(0x01010001, [&](bool ok) { renamed = ok; });
    ASSERT_TRUE(model().presetRename(5, hostile));
    ASSERT_TRUE(waitFor([&] { return renamed; }));
    ASSERT_EQ(name(5), hostile);

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    auto job = exportTo(dir.filePath("out"), {5});
    ASSERT_EQ(job->jobStatus, RvJobStatus::done);
    // Every path character in the name is percent-escaped, so the single file lands directly in
    // out.
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files),
              QStringList{"02-B ..%2F..%5Cx%2F%3A%2A%3F%7C%3C%3E%24.prst"});
    // Nothing escaped into the parent folder, which still holds only out.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"out"});
    EXPECT_FALSE(presetBytes(job->doneMap.at(5)).empty());
}

TEST_F(BatchPedal, AFolderThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    writeFile(dir.filePath("plain"), "not a folder");  // no one, root included, writes below it
    QStringList told;
    RvBatchDialogs::showExportWriteFailed() = [&](const QString& title, const QString& message) {
        told << title << message;
    };
    // The target lies below a regular file, so creating the folder fails for both presets.
    auto job = exportTo(dir.filePath("plain/presets"), {0, 1});
    EXPECT_EQ(job->jobStatus, RvJobStatus::done);
    EXPECT_TRUE(job->nothingWritten);
    EXPECT_EQ(job->failedFiles.size(), 2);
    EXPECT_EQ(job->doneMap.size(), 2u);  // the job went through all the same
    EXPECT_EQ(told, (QStringList{"Export Preset", RvModelExport::writeFailedText()}));
    // The regular file in the way keeps its content.
    EXPECT_EQ(readFile(dir.filePath("plain")), "not a folder");
}

namespace {

// A 64 KiB tmpfs mounted on a temporary folder, for a disk that runs out of room. Mounting
// needs root; `why` says what stood in the way when it is not mounted.
class SmallDisk {
public:
    // The conditions are checked in order, and only a successful mount sets mounted_, which the
    // destructor relies on.
    SmallDisk() : where_(QFile::encodeName(dir_.path())) {
        if (!dir_.isValid()) {
            why = "no temporary folder";
        } else if (::geteuid() != 0) {
            why = "mounting a tmpfs needs root";
        } else if (::mount("tmpfs", where_.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=64k,mode=0700") != 0) {
            why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        } else {
            mounted_ = true;
        }
    }
    ~SmallDisk() {
        // A plain unmount can fail, for example while a file inside is still open, so a lazy
        // detach follows. dir_ is destroyed after this body runs, so the folder is removed only
        // after the unmount.
        if (mounted_ && ::umount(where_.constData()) != 0)
            ::umount2(where_.constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    // Returns 0 when statvfs fails, which the test rejects before filling.
    qint64 blockSize() const { return qint64(stats().f_bsize); }

    // Fills the disk with the file "fill" so that exactly `room` bytes (whole blocks) stay free.
    bool fillLeaving(qint64 room) {
        QFile fill(dir_.filePath("fill"));
        if (!fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        const QByteArray block(4096, 'f');
        while (fill.write(block) > 0) continue;  // until the disk is full
        fill.close();
        const auto fs = stats();
        // Shrinking the fill file by room frees that many bytes. The check passes only if free
        // blocks times the block size equals room exactly, so room must be whole blocks: with
        // 4096-byte blocks and room 8192, f_bavail must become 2.
        return fill.resize(fill.size() - room) &&
               qint64(stats().f_bavail) * qint64(fs.f_bsize) == room;
    }

    std::string why;

private:
    struct statvfs stats() const {
        struct statvfs fs {};
        // A failed statvfs gives all zeros rather than stale values.
        if (::statvfs(where_.constData(), &fs) != 0) fs = {};
        return fs;
    }

    QTemporaryDir dir_;
    const QByteArray where_;
    bool mounted_ = false;
};

// The names of every file in the folder, hidden ones included, in name order.
std::string filesIn(const QString& folder) {
    // Joined into one string so a mismatch prints every name in a single readable line.
    return QDir(folder)
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)
        .join(" | ")
        .toStdString();
}

}  // namespace

// A disk that runs out of room ends like a folder that cannot be written: the warning, no
// file that is not whole, and an older file of the same name untouched.
TEST_F(BatchPedal, ADiskWithoutRoomKeepsOnlyWholeFilesAndIsReported) {
    const std::vector<int> five{0, 1, 2, 3, 4};
    QTemporaryDir reference;
    // A reference export to an ordinary folder gives the complete first file and its name to
    // compare against.
    auto whole = exportTo(reference.path(), five);
    ASSERT_EQ(whole->jobStatus, RvJobStatus::done);
    ASSERT_TRUE(whole->failedFiles.isEmpty());
    const QString firstName = QFileInfo(whole->doneMap.at(0)).fileName();
    const QByteArray firstFile = readFile(whole->doneMap.at(0));
    ASSERT_FALSE(firstFile.isEmpty());

    const struct {
        const char* what;
        bool roomForTheFirst;
        bool olderFile;  // a file of the first preset's name is there before the export
    } cases[] = {
        {"no room, an older file of the same name", false, true},
        {"room for the first file only", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk;
        // Without root or a mount the test is skipped with the reason, not failed.
        if (!disk.mounted()) GTEST_SKIP() << disk.why;
        if (c.olderFile) writeFile(disk.path() + '/' + firstName, "an older export");
        const qint64 block = disk.blockSize();
        ASSERT_GT(block, 0);
        // Rounds the first file up to whole blocks: a 5000-byte file with 4096-byte blocks gives
        // (5000 + 4095) / 4096 * 4096 = 8192.
        const qint64 room = c.roomForTheFirst ? (firstFile.size() + block - 1) / block * block : 0;
        ASSERT_TRUE(disk.fillLeaving(room));

        QStringList told;
        RvBatchDialogs::showExportWriteFailed() =
            [&](const QString& title, const QString& message) { told << title << message; };
        auto job = exportTo(disk.path(), five);
        EXPECT_EQ(job->jobStatus, RvJobStatus::done);
        EXPECT_EQ(job->doneMap.size(), five.size());
        EXPECT_EQ(job->nothingWritten, !c.roomForTheFirst);
        // With room for the first file the other four fail; without room all five fail.
        EXPECT_EQ(job->failedFiles.size(), c.roomForTheFirst ? 4 : 5);
        EXPECT_EQ(told.join(" | ").toStdString(),
                  ("Export Preset | " + RvModelExport::writeFailedText()).toStdString());

        // No partial or temporary file may remain beside fill and the first preset's name.
        QStringList expected{"fill"};
        if (c.olderFile) expected << firstName;
        if (c.roomForTheFirst) expected << firstName;
        expected.sort();
        EXPECT_EQ(filesIn(disk.path()), expected.join(" | ").toStdString());
        if (c.roomForTheFirst) {
            EXPECT_EQ(readFile(job->doneMap.at(0)), firstFile);
        }
        if (c.olderFile) {
            EXPECT_EQ(readFile(disk.path() + '/' + firstName), "an older export");
            // Written straight onto it, the older file stays as it was too.
            EXPECT_FALSE(RvPresetFile::exportPresetToFilePath(disk.path() + '/' + firstName,
                                                              presetBytes(whole->doneMap.at(0))));
            EXPECT_EQ(readFile(disk.path() + '/' + firstName), "an older export");
            EXPECT_EQ(filesIn(disk.path()), expected.join(" | ").toStdString());
        }
    }
}

TEST_F(BatchPedal, TruncatedOrForeignFilesAreRefusedBeforeAnythingIsSent) {
    QTemporaryDir dir;
    auto good = exportTo(dir.path(), {0});
    ASSERT_EQ(good->jobStatus, RvJobStatus::done);
    const QString goodFile = good->doneMap.at(0);
    const QByteArray text = readFile(goodFile);

    // The explicit length 17 keeps the embedded zero bytes, which construction from a plain C
    // string would cut off at the first zero.
    QByteArray byteForm("TSRP\0\0\0\0\0\0\0\0\0\0\0\0\0", 17);
    byteForm += "content";
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"truncated", text.left(text.size() / 2)},
        {"not Base64", "{\"preset\": 1}"},
        {"Base64 of no list", QByteArray("hello").toBase64()},
        {"byte form", byteForm},
        {"empty", QByteArray()},
    };
    const QString before30 = name(30), before31 = name(31);
    // Slot 30 must differ from slot 0, or importing the good file into it would leave no trace to
    // detect.
    ASSERT_NE(before30, name(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bad = dir.filePath(QString("bad %1.prst").arg(c.what));
        writeFile(bad, c.bytes);
        auto job = RvModelUploadCenter::sharedInstance().addOperateTask(
            {30, 31}, RvModelOperate::kImportAddress);
        // Subscribed before startOperate, so a refusal announced inside that call is still caught.
        Announcements<RvModelOperate> seen(job);
        job->filePaths = {goodFile, bad};
        job->startOperate();
        EXPECT_EQ(job->jobStatus, RvJobStatus::refused);  // at once, without waiting
        EXPECT_EQ(job->refusedFile, bad);
        EXPECT_TRUE(job->doneMap.empty());
        ASSERT_TRUE(waitFor([&] { return !seen.list.empty(); }));
        // Exactly one announcement, made with nothing done.
        EXPECT_EQ(seen.list, (std::vector<Announcement>{{0, RvJobStatus::refused}}));
        EXPECT_EQ(name(30), before30);
    }
    // The pedal never received the good file either.
    ASSERT_TRUE(reloadList());
    EXPECT_EQ(name(30), before30);
    EXPECT_EQ(name(31), before31);
}

TEST_F(BatchPedal, APedalThatDropsTheAnswersGetsTheTimeOut) {
    QTemporaryDir dir;
    auto source = exportTo(dir.path(), {0});
    ASSERT_EQ(source->jobStatus, RvJobStatus::done);
    const struct {
        const char* dropped;
        std::int32_t operation;  // 0: export
    } cases[] = {
        {"0x10000002", 0},
        {"0x17000000", RvModelOperate::kDeleteAddress},
        {"0x17000000", RvModelOperate::kImportAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // The pedal is told to drop its answers of the given kind, so the job can only end by its
        // step time-out.
        ASSERT_TRUE(pedal->control({"drop", c.dropped}));
        std::shared_ptr<RvBatchJob> job;
        if (c.operation == 0) {
            auto e = RvModelUploadCenter::sharedInstance().addUploadTask({2});
            e->savePath = dir.path();
            // A 300 ms step time-out keeps each case short.
            e->setStepTimeout(std::chrono::milliseconds(300));
            e->startGetPresets();
            job = e;
        } else {
            auto o = RvModelUploadCenter::sharedInstance().addOperateTask({200}, c.operation);
            o->filePaths = {source->doneMap.at(0)};
            o->setStepTimeout(std::chrono::milliseconds(300));
            o->startOperate();
            job = o;
        }
        ASSERT_TRUE(waitFor([&] { return !job->running(); }));
        EXPECT_EQ(job->jobStatus, RvJobStatus::timedOut);
    }
}

TEST_F(BatchPedal, AStaleExportAnswerOrAForeignAcknowledgementChangesNothing) {
    QTemporaryDir dir;
    // The answer comes after the time-out: the job has ended and writes nothing.
    ASSERT_TRUE(pedal->control({"delay", "600"}));
    auto late = RvModelUploadCenter::sharedInstance().addUploadTask({3});
    late->savePath = dir.path();
    late->setStepTimeout(std::chrono::milliseconds(200));
    late->startGetPresets();
    ASSERT_TRUE(waitFor([&] { return !late->running(); }));
    EXPECT_EQ(late->jobStatus, RvJobStatus::timedOut);
    // Pauses 800 ms, past the pedal's 600 ms delay, so the late answer has arrived before the
    // checks that nothing was written.
    waitFor([] { return false; }, 800);
    // The delay is reset so the later steps get prompt answers.
    ASSERT_TRUE(pedal->control({"delay", "0"}));
    EXPECT_TRUE(late->doneMap.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // The pedal's answer to preset 3 is dropped; an answer for preset 4 is pushed instead.
    ASSERT_TRUE(pedal->control({"drop", "0x10000002"}));
    auto job = RvModelUploadCenter::sharedInstance().addUploadTask({3});
    job->savePath = dir.path();
    job->setStepTimeout(std::chrono::milliseconds(1500));
    job->startGetPresets();
    ASSERT_TRUE(pedal->control({"push", "10000002", "04", "00", "00", "00"}));
    ASSERT_TRUE(waitFor([&] { return !job->running(); }));
    // An answer naming another preset does not complete the job; it still ends by its time-out
    // without writing.
    EXPECT_EQ(job->jobStatus, RvJobStatus::timedOut);
    EXPECT_TRUE(job->doneMap.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // A delete waits through an IR acknowledgement and an import acknowledgement.
    ASSERT_TRUE(pedal->control({"drop", "0x17000000"}));
    auto del =
        RvModelUploadCenter::sharedInstance().addOperateTask({44}, RvModelOperate::kDeleteAddress);
    del->setStepTimeout(std::chrono::milliseconds(5000));
    del->startOperate();
    ASSERT_TRUE(pedal->control({"push", "14000003", "05", "00", "00", "05"}));
    ASSERT_TRUE(pedal->control({"push", "17000000", "02", "00", "00", "10"}));
    ASSERT_TRUE(pedal->control({"push", "17000000", "05", "00"}));  // too short to name one
    // After 300 ms the two foreign acknowledgements and the short one still leave the delete
    // waiting.
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(del->running());
    EXPECT_TRUE(del->doneMap.empty());
    // Only this last push ends the delete, well within its 5 s step time-out.
    ASSERT_TRUE(pedal->control({"push", "17000000", "05", "00", "00", "05"}));
    ASSERT_TRUE(waitFor([&] { return !del->running(); }));
    EXPECT_EQ(del->jobStatus, RvJobStatus::done);
}

TEST_F(BatchPedal, BatchDeleteClearsEachPresetInTurnAndReportsProgress) {
    ASSERT_NE(name(4), "Velmora");
    ASSERT_NE(name(9), "Velmora");
    const QString untouched = name(5);
    auto job = RvModelUploadCenter::sharedInstance().addOperateTask(
        {4, 9, 4}, RvModelOperate::kDeleteAddress);  // a row named twice is cleared once
    Announcements<RvModelOperate> seen(job);
    job->startOperate();
    // Waits until the latest announcement carries a non-zero status.
    ASSERT_TRUE(waitFor([&] { return !seen.list.empty() && seen.list.back().status != 0; }));
    EXPECT_EQ(seen.list,
              (std::vector<Announcement>{{1, RvJobStatus::running}, {2, RvJobStatus::done}}));
    // The in-memory list is updated at once, and the reload below confirms the pedal holds the
    // same.
    for (int n : {4, 9}) {
        EXPECT_EQ(name(n), "Velmora");
        EXPECT_EQ((*model().presetList)[n].style, "-");
    }
    ASSERT_TRUE(reloadList());
    EXPECT_EQ(name(4), "Velmora");
    EXPECT_EQ(name(9), "Velmora");
    EXPECT_EQ(name(5), untouched);
}

namespace {

// Makes the stored preset `number` use user IR slot 3: an IR module at the head of its chain,
// saved under its own name.
bool giveUserIr(int number) {
    int done = 0;
    // A success adds 1 and a failure adds 100. A failure therefore pushes done past every target,
    // and the wait for that target fails on its time-out: two successes give 2, a failure at the
    // second step gives 101.
    auto count = [&](bool ok) { done += ok ? 1 : 100; };
    model().waitForResult(0x10000000, count);
    if (!model().changeCurretIndex(number) || !waitFor([&] { return done == 1; })) return false;
    model().waitForResult(0x01040000, count);
    if (!model().changeEffectChain(-1, 0, 6, 0x0A100003) || !waitFor([&] { return done == 2; }))
        return false;
    model().waitForResult(0x05000001, count);
    return model().savePreset(number, (*model().presetList)[number].name) &&
           waitFor([&] { return done == 3; });
}

}  // namespace

TEST_F(BatchPedal, PresetsWithAUserIrAreExportedOrSkippedAsTheUserAnswersOnce) {
    ASSERT_TRUE(giveUserIr(10));
    ASSERT_TRUE(giveUserIr(12));
    // Cancel, or no dialog at all, skips presets 10 and 12 and leaves only preset 11's file; with
    // only IR presets nothing is written.
    const struct {
        const char* what;
        std::optional<bool> answer;  // none: no dialog installed, answered as Cancel
        std::vector<int> numbers;
        int files;
    } cases[] = {
        {"continue", true, {10, 11, 12}, 3},
        {"cancel", false, {10, 11, 12}, 1},
        {"no dialog", std::nullopt, {10, 11, 12}, 1},
        {"only IR presets, cancel", false, {12, 10}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        // Cleared first so the "no dialog" case really has no hook left over from the previous
        // case.
        RvBatchDialogs::askUserIrExport() = {};
        if (c.answer) answerEveryQuestion(*c.answer, &asked);
        QTemporaryDir dir;
        auto job = exportTo(dir.path(), c.numbers);
        EXPECT_EQ(job->jobStatus, RvJobStatus::done);
        // The question is asked at most once per export, even with two IR presets in it.
        EXPECT_EQ(asked, c.answer ? 1 : 0);
        EXPECT_EQ(job->doneMap.size(), c.numbers.size());  // skipped presets are recorded
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.files);
        EXPECT_EQ(job->nothingWritten, c.files == 0);
        EXPECT_TRUE(job->failedFiles.isEmpty());
    }
}

TEST_F(BatchPedal, AnUnansweredQuestionHoldsTheExportWithoutATimeOut) {
    RvBatchDialogs::Answer pending;
    RvBatchDialogs::askUserIrExport() = [&](const QString&, const QString&,
                                            RvBatchDialogs::Answer answer) {
        pending = std::move(answer);
    };
    ASSERT_TRUE(giveUserIr(14));
    QTemporaryDir dir;
    auto job = RvModelUploadCenter::sharedInstance().addUploadTask({14, 15});
    job->savePath = dir.path();
    job->setStepTimeout(std::chrono::milliseconds(200));
    job->startGetPresets();
    ASSERT_TRUE(waitFor([&] { return bool(pending); }));
    // The pause is longer than the 200 ms step time-out, so a question still open afterwards shows
    // that the wait is not bounded by it.
    waitFor([] { return false; }, 500);
    EXPECT_TRUE(job->running());
    EXPECT_TRUE(job->questionOpen());
    // Continuing resumes the export, and both presets are written.
    pending(true);
    ASSERT_TRUE(waitFor([&] { return !job->running(); }));
    EXPECT_EQ(job->jobStatus, RvJobStatus::done);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(BatchPedal, AJobEndsAtOnceWhenThePedalGoesAway) {
    // Dropped acknowledgements keep the delete waiting when the pedal is killed. The 60 s step
    // time-out then shows that the job ends because the pedal went away, not because time ran out.
    ASSERT_TRUE(pedal->control({"drop", "0x17000000"}));
    auto job = RvModelUploadCenter::sharedInstance().addOperateTask({60, 61},
                                                                    RvModelOperate::kDeleteAddress);
    job->setStepTimeout(std::chrono::milliseconds(60000));
    Announcements<RvModelOperate> seen(job);
    job->startOperate();
    ASSERT_TRUE(job->running());
    pedal->kill();
    ASSERT_TRUE(waitFor([&] { return !seen.list.empty(); }));
    // Reported as timedOut with nothing done, in a single announcement.
    EXPECT_EQ(seen.list, (std::vector<Announcement>{{0, RvJobStatus::timedOut}}));
    // Nothing to send to: a new job fails at once instead of waiting for its time-out.
    auto next =
        RvModelUploadCenter::sharedInstance().addOperateTask({62}, RvModelOperate::kDeleteAddress);
    next->startOperate();
    EXPECT_EQ(next->jobStatus, RvJobStatus::timedOut);
    // The pedal is restarted so later tests have a device again; SetUp waits for it to be found.
    ASSERT_TRUE(pedal->start());
}
