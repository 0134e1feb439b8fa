// IR import against the real device library and a virtual pedal process, with WAV files
// written into a temporary folder: what reaches the pedal's slots, the conversion of other
// formats, refused files, resends and the time-out, the progress, the list reload and the
// "[IR]" lines. The dialogs are answered by a scripted user.

#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/task/ir_import/ir_import_task.h"
#include "common/task/rv_task_manager.h"
#include "common/usb_tools/rv_device_manager.h"
#include "ir_import/wav_bytes.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/install_device_model.h"
#include "support/event_loop_wait.h"
#include "support/pedal_process.h"
#include "tasks/printed_lines.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sndfile.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

QCoreApplication& app() {
    return testApplication("ir_import_pedal_test");
}

// Lets the loop run for `ms`, for checks that something does not happen.
void idle(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Resend intervals: long enough that a busy machine never resends where an answer is
// expected, short where the resends and the time-out are the point of the test.
constexpr int kCalmInterval = 2000;
constexpr int kInterval = 300;

// Shortens the resend interval for one test.
struct ShortResends {
    ShortResends() { IR_ImportTask::setTimings({20, kInterval}); }
    ~ShortResends() { IR_ImportTask::setTimings({20, kCalmInterval}); }
};

// Writes a WAV file with libsndfile; `samples` are per frame and channel, full 32-bit scale.
void writeWav(const QString& path, int rate, int channels, int format,
              const std::vector<int>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_write_int(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 24-bit values alternating in sign, so both sign bytes occur.
std::vector<int> values24(int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back((i % 2 ? -1 : 1) * (i * 7919 % 0x7FFFFF));
    return v;
}

// The dialogs, answered as a user would: each question after a turn of the loop.
struct ScriptedUser {
    bool continueOnFileError = true;
    bool answerTimeout = true;
    QStringList questions;  // "title|message"
    QStringList timeouts;   // "title|message|button"
    QStringList toasts;
    int alertsClosed = 0;
    QString slotNameAtToast;
    int watchedSlot = -1;

    IrImportUi ui() {
        IrImportUi u;
        u.closeAlerts = [this] { ++alertsClosed; };
        u.askFileError = [this](const QString& title, const QString& message,
                                std::function<void()> onContinue, std::function<void()> onCancel) {
            questions << title + u'|' + message;
            QTimer::singleShot(0, [=, this] { continueOnFileError ? onContinue() : onCancel(); });
        };
        u.showTimeout = [this](const QString& title, const QString& message, const QString& ok,
                               std::function<void()> onOk) {
            timeouts << title + u'|' + message + u'|' + ok;
            if (answerTimeout) QTimer::singleShot(0, onOk);
        };
        u.showSuccess = [this](const QString& text) {
            toasts << text;
            const auto& irs = RvModelManagerCenter::sharedInstance().userIRs();
            if (watchedSlot >= 0 && watchedSlot < irs.size())
                slotNameAtToast = irs[watchedSlot].name;
        };
        return u;
    }
};

class IrImportPedal : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        app();
        tmp = new QTemporaryDir();
        // The library writes its converted copies into TMPDIR; a folder of this test's own
        // shows that they are removed again.
        QDir(tmp->path()).mkdir("tmp");
        setenv("TMPDIR", QFile::encodeName(tmp->filePath("tmp")).constData(), 1);
        RvModelManagerCenter::setDefaultCataloguePath(VELMORA_SOURCE_DIR
                                                      "/assets/alg/alg_data.json");
        installCatalogueLookup();
        installDeviceModel();
        pedal = new PedalProcess();
        pedal->exportSocket();
        RvDeviceManager::instance().startScanTimer();
        IR_ImportTask::setTimings({20, kCalmInterval});
        GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
            &app(), [](const RvMessageNoticeEvent& e) {
                if (e.code == 0x14000000) ++listReplies;
            });
    }
    static void TearDownTestSuite() {
        delete pedal;
        delete tmp;
    }

    void SetUp() override {
        ASSERT_TRUE(waitFor([] {
            return RvDeviceManager::instance().getCurrentDevice() != nullptr;
        })) << pedal->log();
        ASSERT_TRUE(waitFor([] { return RvModelManagerCenter::sharedInstance().isParsed(); }));
    }

    QString file(const QString& name) { return tmp->filePath(name); }

    // Starts an import of the files (in the folder) into the slots, as the IR manager does.
    std::shared_ptr<IR_ImportTask> start(const QStringList& names, const QList<int>& dests,
                                         ScriptedUser& user) {
        QStringList paths;
        QList<QByteArray> bytes;
        for (const auto& n : names) {
            paths << file(n);
            bytes << readAll(file(n));
        }
        auto& center = RvModelManagerCenter::sharedInstance();
        center.setIrImportProgress(0);
        center.setIrImportProgressText(QStringLiteral("0/%1").arg(names.size()));
        return IR_ImportTask::MODELMNAGE_StartIrImport(dests, paths, bytes, names, user.ui());
    }

    static bool idleMachine() { return RvTaskMangager::instance().taskQueue().empty(); }

    // The name and data of a slot in the pedal's memory, from its state file.
    static std::pair<std::string, QByteArray> pedalSlot(int slot) {
        const auto state = pedal->memory();
        if (!state.contains("userIrs")) return {};
        const auto& ir = state["userIrs"][slot];
        return {ir["name"].get<std::string>(),
                QByteArray::fromHex(QByteArray::fromStdString(ir["data"].get<std::string>()))};
    }

    static int sends(const tasktest::PrintedLines& lines) {
        return static_cast<int>(
            lines.lines()
                .filter(QRegularExpression(R"(^\[IR\].+ Send IR data finished\.$)"))
                .size());
    }

    static inline PedalProcess* pedal = nullptr;
    static inline QTemporaryDir* tmp = nullptr;
    static inline int listReplies = 0;
};

}  // namespace

TEST_F(IrImportPedal, SendsTwentyFourBitMonoAsItIsAndConvertsOtherFiles) {
    const std::vector<int> mono = values24(1000);  // a data chunk of 3000 bytes
    std::vector<int> scaled;
    for (int v : mono) scaled.push_back(v * 256);
    writeWav(file("mono24.wav"), 44100, 1, SF_FORMAT_PCM_24, scaled);
    std::vector<int> stereo;
    for (int i = 0; i < 2 * 600; ++i) stereo.push_back((i % 40 - 20) << 26);
    writeWav(file("stereo16.wav"), 48000, 2, SF_FORMAT_PCM_16, stereo);
    const QByteArray stereoBytes = readAll(file("stereo16.wav"));

    QList<double> percents;
    QStringList texts;
    auto& center = RvModelManagerCenter::sharedInstance();
    QObject watcher;
    QObject::connect(&center, &RvModelManagerCenter::irImportProgressChanged, &watcher,
                     [&](double p) { percents << p; });
    QObject::connect(&center, &RvModelManagerCenter::irImportProgressTextChanged, &watcher,
                     [&](const QString& t) { texts << t; });

    tasktest::PrintedLines lines;
    ScriptedUser user;
    user.watchedSlot = 5;
    start({"mono24.wav", "stereo16.wav"}, {2, 5}, user);
    ASSERT_TRUE(waitFor([&] { return !user.toasts.isEmpty() && idleMachine(); })) << pedal->log();

    EXPECT_EQ(user.toasts, QStringList{"Import Success"});
    EXPECT_EQ(user.alertsClosed, 1);
    EXPECT_TRUE(user.questions.isEmpty());
    // The list was read again before the toast.
    EXPECT_EQ(user.slotNameAtToast, "stereo16");
    EXPECT_EQ(texts, (QStringList{"0/2", "1/2", "2/2", ""}));  // "0/2" set by the caller
    EXPECT_EQ(percents, (QList<double>{50, 100, 0}));

    // Each sample sign-extended to 32 bits, then zeros up to 4096 bytes.
    QByteArray expected;
    for (int v : mono)
        for (int b = 0; b < 4; ++b) expected.append(static_cast<char>((v >> (8 * b)) & 0xFF));
    expected.append(QByteArray(96, '\0'));
    const auto [monoName, monoData] = pedalSlot(2);
    EXPECT_EQ(monoName, "mono24");
    EXPECT_EQ(monoData, expected);
    const auto [stereoName, stereoData] = pedalSlot(5);
    EXPECT_EQ(stereoName, "stereo16");
    ASSERT_EQ(stereoData.size(), 4096);
    EXPECT_NE(stereoData, QByteArray(4096, '\0'));
    // Both files fit the message, so the pedal's own sum agrees with the checksum.
    EXPECT_EQ(pedal->log().find("checksum"), std::string::npos) << pedal->log();

    // The user's files are untouched; the converted copy is gone.
    EXPECT_EQ(readAll(file("stereo16.wav")), stereoBytes);
    EXPECT_TRUE(QFileInfo::exists(file("mono24.wav")));
    EXPECT_TRUE(QDir(tmp->filePath("tmp")).entryList(QDir::Files).isEmpty());

    const QString time = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})";
    for (const char* pattern :
         {R"(^\[IR\]T import now:0, total:2, irname:mono24\.wav, dest-location:2$)",
          R"(^\[IR\]T import next, now index:0$)",
          R"(^\[IR\]T import next:1, total:2, irname:stereo16\.wav, dest-location:5$)",
          R"(^\[IR\]T import next, now index:1$)", R"(^\[IR\]import ir finished\. next\.\.\.\.\.$)",
          R"(^\[IR\]T Recieve IR write finish rsp\.$)", R"(^\[IR\]request ir name list\.$)",
          R"(^\[IR\]Import IR and request IR list all success\.$)", R"(^nameArr: mono24$)",
          R"(^ImportIR: nameArr --- stereo16 -- addrLength: 8$)",
          R"(^ImportIR: irname ---- stereo16\.wav -- addrLength: 12$)"}) {
        const QRegularExpression re(QString::fromUtf8(pattern).replace("T", time));
        EXPECT_FALSE(lines.lines().filter(re).isEmpty()) << pattern;
    }
    EXPECT_EQ(sends(lines), 2);
}

TEST_F(IrImportPedal, RefusedFilesAreAskedAboutAndLeaveTheirSlots) {
    QFile(file("empty.wav")).open(QIODevice::WriteOnly);
    {
        QFile text(file("notes.wav"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("These are notes about a cabinet, not a sound file.\n");
    }
    writeWav(file("whole.wav"), 44100, 1, SF_FORMAT_PCM_24, values24(900));
    {
        QFile cut(file("cut.wav"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(readAll(file("whole.wav")).left(44 + 100));  // the data chunk cut short
    }
    {
        QFile odd(file("odd16.wav"));
        ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
        odd.write(irtest::unconvertible16());
    }
    writeWav(file("good.wav"), 44100, 1, SF_FORMAT_PCM_24, values24(300));
    using Slots = std::vector<std::pair<std::string, QByteArray>>;
    const Slots before{pedalSlot(0), pedalSlot(1), pedalSlot(3), pedalSlot(4)};

    tasktest::PrintedLines lines;
    ScriptedUser user;
    start({"empty.wav", "notes.wav", "cut.wav", "odd16.wav", "good.wav"}, {0, 1, 3, 4, 8}, user);
    ASSERT_TRUE(waitFor([&] { return !user.toasts.isEmpty() && idleMachine(); })) << pedal->log();

    EXPECT_EQ(user.questions, (QStringList{"Import IR|empty.wav file error, will it continue?",
                                           "Import IR|notes.wav file error, will it continue?",
                                           "Import IR|cut.wav file error, will it continue?",
                                           "Import IR|odd16.wav file error, will it continue?"}));
    EXPECT_EQ(lines.count("[IR]read wav file[cut.wav] failed, empty."), 1);
    EXPECT_EQ(sends(lines), 1);
    EXPECT_EQ((Slots{pedalSlot(0), pedalSlot(1), pedalSlot(3), pedalSlot(4)}), before);
    EXPECT_EQ(pedalSlot(8).first, "good");
    EXPECT_EQ(user.toasts, QStringList{"Import Success"});
}

TEST_F(IrImportPedal, CancelOnAFileErrorReloadsTheListWithoutSuccess) {
    {
        QFile text(file("readme.wav"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("plain words");
    }
    writeWav(file("later.wav"), 44100, 1, SF_FORMAT_PCM_24, values24(300));
    const auto slot7 = pedalSlot(7);
    const int repliesBefore = listReplies;

    tasktest::PrintedLines lines;
    ScriptedUser user;
    user.continueOnFileError = false;
    start({"readme.wav", "later.wav"}, {6, 7}, user);
    ASSERT_TRUE(waitFor([&] { return listReplies > repliesBefore && idleMachine(); }));
    idle(300);

    EXPECT_EQ(user.questions.size(), 1);
    EXPECT_EQ(user.alertsClosed, 1);
    EXPECT_TRUE(user.toasts.isEmpty());
    EXPECT_TRUE(user.timeouts.isEmpty());
    EXPECT_EQ(sends(lines), 0);
    EXPECT_EQ(pedalSlot(7), slot7);
}

TEST_F(IrImportPedal, UnansweredMessagesAreSentAgainThenTimeOut) {
    writeWav(file("slow.wav"), 44100, 1, SF_FORMAT_PCM_24, values24(200));
    ShortResends shortResends;
    struct Case {
        int dropped;  // acknowledgements the pedal loses
        int sends;
        bool timedOut;
    };
    for (const Case c : {Case{2, 3, false}, Case{4, 4, true}}) {
        SCOPED_TRACE(c.dropped);
        for (int i = 0; i < c.dropped; ++i) ASSERT_TRUE(pedal->control({"drop", "0x14000003"}));
        const int repliesBefore = listReplies;
        tasktest::PrintedLines lines;
        ScriptedUser user;
        start({"slow.wav"}, {9}, user);
        ASSERT_TRUE(waitFor([&] {
            return (!user.toasts.isEmpty() || !user.timeouts.isEmpty()) && idleMachine() &&
                   listReplies > repliesBefore;
        }));
        EXPECT_EQ(sends(lines), c.sends);
        EXPECT_EQ(user.alertsClosed, 1);
        if (c.timedOut) {
            EXPECT_EQ(user.timeouts,
                      QStringList{"Import IR|Data transfer timeout. Please try again.|OK"});
            EXPECT_TRUE(user.toasts.isEmpty());
            // An acknowledgement that comes after the time-out changes nothing.
            ASSERT_TRUE(pedal->control({"push", "14000003", "09", "00", "00", "00"}));
            idle(5 * kInterval);
            EXPECT_EQ(sends(lines), c.sends);
            EXPECT_EQ(user.timeouts.size(), 1);
            EXPECT_EQ(user.alertsClosed, 1);
        } else {
            EXPECT_EQ(user.toasts, QStringList{"Import Success"});
            EXPECT_TRUE(user.timeouts.isEmpty());
        }
    }
}

TEST_F(IrImportPedal, ALostListReplyTimesOutLikeAFile) {
    writeWav(file("listed.wav"), 44100, 1, SF_FORMAT_PCM_24, values24(200));
    ShortResends shortResends;
    ASSERT_TRUE(pedal->control({"drop", "0x14000000"}));
    const int repliesBefore = listReplies;
    ScriptedUser user;
    start({"listed.wav"}, {12}, user);
    ASSERT_TRUE(waitFor([&] { return !user.timeouts.isEmpty() && idleMachine(); }));
    EXPECT_EQ(user.alertsClosed, 1);
    EXPECT_TRUE(user.toasts.isEmpty());
    // "OK" asks for the list once more, and this time it comes.
    EXPECT_TRUE(waitFor([&] { return listReplies > repliesBefore; }));
    EXPECT_EQ(RvModelManagerCenter::sharedInstance().userIRs().value(12).name, "listed");
}

TEST_F(IrImportPedal, APedalThatGoesAwayEndsTheImport) {
    writeWav(file("lost.wav"), 44100, 1, SF_FORMAT_PCM_24, values24(200));
    // Unplugging is noticed at the next connection check, within a second, so well before the
    // first resend.
    constexpr int kLongInterval = 3000;
    IR_ImportTask::setTimings({20, kLongInterval});
    ASSERT_TRUE(pedal->control({"drop", "0x14000003"}));
    tasktest::PrintedLines lines;
    ScriptedUser user;
    auto import = start({"lost.wav"}, {11}, user);
    ASSERT_TRUE(waitFor([&] { return sends(lines) == 1; }));
    ASSERT_TRUE(pedal->control({"unplug"}));
    ASSERT_TRUE(waitFor([] { return RvDeviceManager::instance().getCurrentDevice() == nullptr; }));
    EXPECT_TRUE(import->ended());
    EXPECT_TRUE(idleMachine());
    idle(kLongInterval + 300);
    EXPECT_EQ(sends(lines), 1);
    // The alerts close and the user is told, once.
    EXPECT_EQ(user.alertsClosed, 1);
    EXPECT_EQ(user.timeouts, QStringList{"Import IR|Data transfer timeout. Please try again.|OK"});
    EXPECT_TRUE(user.toasts.isEmpty());
    IR_ImportTask::setTimings({20, kCalmInterval});

    // A later import runs normally once the pedal is back.
    ASSERT_TRUE(pedal->control({"replug"}));
    ASSERT_TRUE(waitFor([] { return RvDeviceManager::instance().getCurrentDevice() != nullptr; }));
    ScriptedUser again;
    start({"lost.wav"}, {11}, again);
    EXPECT_TRUE(waitFor([&] { return !again.toasts.isEmpty() && idleMachine(); }));
}
