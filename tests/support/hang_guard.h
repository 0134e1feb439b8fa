#pragma once

// Ends the test program when the code it guards blocks or floods memory, so that a read of a
// named pipe or of a device fails the test instead of hanging the suite or exhausting the
// machine. The guard watches from a thread of its own, as the guarded code may hold the
// thread that runs the test for good.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

// The two files that are no regular files a user may choose: a named pipe, which blocks whoever
// opens it to read until a writer comes, and a link to /dev/zero, which reports a size of 0 and
// gives bytes without end. False when it cannot be made.
inline bool makeNamedPipe(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}
inline bool makeLinkToZero(const std::string& path) {
    return ::symlink("/dev/zero", path.c_str()) == 0;
}

class HangGuard {
public:
    explicit HangGuard(std::string what, std::chrono::seconds limit = std::chrono::seconds(30),
                       long maxGrowthMegabytes = 512)
        : what_(std::move(what)), watcher_([this, limit, maxGrowthMegabytes] {
              const long start = residentMegabytes();
              const auto deadline = std::chrono::steady_clock::now() + limit;
              std::unique_lock lock(mutex_);
              while (!done_) {
                  if (std::chrono::steady_clock::now() > deadline)
                      fail("still running after " + std::to_string(limit.count()) + " s");
                  if (residentMegabytes() - start > maxGrowthMegabytes)
                      fail("grew by more than " + std::to_string(maxGrowthMegabytes) + " MB");
                  wake_.wait_for(lock, std::chrono::milliseconds(20));
              }
          }) {}
    ~HangGuard() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    static long residentMegabytes() {
        long pages = 0, resident = 0;
        std::ifstream("/proc/self/statm") >> pages >> resident;
        return resident * (::sysconf(_SC_PAGESIZE) / 1024) / 1024;
    }
    [[noreturn]] void fail(const std::string& why) {
        std::fprintf(stderr, "FAIL: %s: %s\n", what_.c_str(), why.c_str());
        std::fflush(stderr);
        std::_Exit(3);
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread watcher_;
};
