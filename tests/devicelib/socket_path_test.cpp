// What the library says when VELMORA_PEDAL_SOCKET names something it cannot use, and that it
// leaves whatever is there alone.

#include "devicelib/link_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

namespace {

// Sends this process's stderr, where the library writes its lines, to a file while it exists.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        char pattern[] = "/tmp/velmora-stderr-XXXXXX";
        file_ = mkstemp(pattern);
        path_ = pattern;
        dup2(file_, STDERR_FILENO);
    }
    ~StderrCapture() {
        restore();
        close(file_);
        unlink(path_.c_str());
    }
    // The library's lines so far.
    std::vector<std::string> lines() {
        std::fflush(stderr);
        std::ifstream in(path_);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("velmora device library: ")) out.push_back(line);
        return out;
    }
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

private:
    int saved_ = -1;
    int file_ = -1;
    std::string path_;
};

// What is at a path, to show afterwards that nothing was changed there.
struct Snapshot {
    bool exists = false;
    mode_t mode = 0;
    timespec mtime{};
    std::string content;

    static Snapshot of(const std::string& path) {
        Snapshot s;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) return s;
        s.exists = true;
        s.mode = st.st_mode;
        s.mtime = st.st_mtim;
        if (S_ISREG(st.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            s.content = text.str();
        } else if (S_ISDIR(st.st_mode)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                s.content += entry.path().filename().string() + "\n";
        }
        return s;
    }
    bool operator==(const Snapshot& o) const {
        return exists == o.exists && mode == o.mode && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && content == o.content;
    }
};

}  // namespace

class SocketPathTest : public LinkTest {
protected:
    // Several rounds of what the editor does while no device is found: scans in both directions,
    // and a connect attempt as after a scan that found the ports.
    void scanSeveralTimes() {
        for (int round = 0; round < 4; ++round) {
            EXPECT_TRUE(host.scanIn().empty());
            EXPECT_TRUE(host.scanOut().empty());
            EXPECT_EQ(
                host.connectDevice(1, 2, LibraryHost::ownedText("97"), &LibraryHost::onReceive,
                                   &LibraryHost::onState, &LibraryHost::onSent),
                nullptr);
        }
    }
};

TEST_F(SocketPathTest, AnUnusablePathIsNamedOnceAndLeftAsItWas) {
    const std::string dir = pedal.folder();
    std::ofstream(dir + "/file") << "the user's own file";
    std::filesystem::create_directory(dir + "/folder");
    std::ofstream(dir + "/folder/inside") << "kept";
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    const std::string tooLong = dir + "/" + std::string(120, 'a');
    const std::string prefix = "velmora device library: the pedal socket \"";
    struct Case {
        std::string path;
        std::string line;
        std::string untouched;  // what must be exactly as it was afterwards
    } cases[] = {
        {dir + "/file", prefix + dir + "/file\" is a regular file, not a socket", dir + "/file"},
        {dir + "/folder", prefix + dir + "/folder\" is a folder, not a socket", dir + "/folder"},
        // Opening a named pipe would block the scan: the library only looks at it.
        {dir + "/pipe", prefix + dir + "/pipe\" is a named pipe, not a socket", dir + "/pipe"},
        {dir + "/missing/pedal.sock",
         prefix + dir + "/missing/pedal.sock\" cannot be reached: its folder \"" + dir +
             "/missing\" does not exist",
         dir + "/missing"},
        {dir + "/file/pedal.sock",
         prefix + dir +
             "/file/pedal.sock\" cannot be reached: a part of its folder is not a folder",
         dir + "/file"},
        {tooLong,
         prefix + tooLong + "\" is too long for a socket address (" +
             std::to_string(tooLong.size()) + " bytes, at most 107)",
         tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        setenv("VELMORA_PEDAL_SOCKET", c.path.c_str(), 1);
        const Snapshot before = Snapshot::of(c.untouched);
        const Snapshot folderBefore = Snapshot::of(dir);
        StderrCapture capture;
        scanSeveralTimes();
        const auto lines = capture.lines();
        capture.restore();
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        EXPECT_TRUE(Snapshot::of(c.untouched) == before);
        EXPECT_TRUE(Snapshot::of(dir) == folderBefore);  // nothing made or removed beside it
    }
}

TEST_F(SocketPathTest, NoPedalRunningYetIsOneQuietLineAndAStartedPedalIsFound) {
    StderrCapture capture;
    pedal.stop();  // removes its socket: the folder is there, the socket not yet
    scanSeveralTimes();
    const std::string waiting =
        "velmora device library: no pedal listens on \"" + pedal.socketPath() + "\" yet";
    EXPECT_EQ(capture.lines(), std::vector<std::string>{waiting});

    ASSERT_TRUE(pedal.start()) << pedal.log();
    EXPECT_EQ(host.scanIn(), std::vector<std::int32_t>{1});
    // A pedal that dies leaves its socket behind; that is "no pedal" again, said once more.
    pedal.kill();
    const Snapshot socketBefore = Snapshot::of(pedal.socketPath());
    ASSERT_TRUE(socketBefore.exists);
    scanSeveralTimes();
    const auto lines = capture.lines();
    capture.restore();
    EXPECT_EQ(lines, (std::vector<std::string>{waiting, waiting}));
    EXPECT_TRUE(Snapshot::of(pedal.socketPath()) == socketBefore);
}
