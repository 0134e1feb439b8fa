/*
 * Loads the pedal library once per process, resolves its entry points into this host's slots and
 * gives it a table whose post function queues integer arrays per port. Tests then pull a queued
 * post with takePost and hand it to dispatch, which calls the callback named inside it on the
 * test's thread. The static callbacks record what arrives in static vectors that clearRecords
 * empties between cases. A port must be opened before posts for it are kept; connect opens and
 * registers it in that order. Scans share a file-level result that holds {-99} until answered.
 */
#include "devicelib/library_host.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

namespace {

// Guards both posts and openPorts; postWake is signalled after each accepted post so a waiting
// takePost can re-check its queue.
std::mutex postMutex;
std::condition_variable postWake;
std::map<std::int64_t, std::deque<Posted>> posts;
std::set<std::int64_t> openPorts;

// The library posts through this, possibly from its own thread. A post for a port that was never
// opened, or was closed, is dropped and reported as false, so no queue grows for a port nobody
// reads.
bool postIntegers(std::int64_t port, const std::int64_t* values, std::int32_t count) {
    std::lock_guard lock(postMutex);
    if (!openPorts.contains(port)) return false;
    posts[port].emplace_back(values, values + count);
    postWake.notify_all();
    return true;
}

const VelmoraApiTable table{1, &postIntegers};

// Throws on any missing symbol, so a constructor either fills every slot or fails.
template <class T>
void resolve(void* lib, const char* name, T& slot) {
    slot = reinterpret_cast<T>(dlsym(lib, name));
    if (!slot) throw std::runtime_error(std::string("missing symbol ") + name);
}

// {-99} means no answer yet; onScan overwrites it with the ports the library reports, which may be
// an empty list.
std::vector<std::int32_t> scanResult;
void onScan(std::int32_t* ports, std::int32_t count) {
    scanResult.assign(ports, ports + count);
}

}  // namespace

std::vector<ReceivedReply> LibraryHost::replies;
std::vector<std::int32_t> LibraryHost::sentIds;
std::vector<std::int32_t> LibraryHost::states;
std::vector<std::vector<std::int32_t>> LibraryHost::progress;

std::string LibraryHost::libraryPath() {
    return std::string(VELMORA_BUILD_DIR) + "/assets/lib/libZuDEREroro.so";
}

LibraryHost::LibraryHost() {
    // Static, so dlopen runs once and later hosts reuse the handle; a failed load stays null and
    // every later constructor throws as well.
    static void* lib = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
    resolve(lib, "InitApiBridge", InitApiBridge);
    resolve(lib, "registerSendPort", registerSendPort);
    resolve(lib, "timerCallback", timerCallback);
    resolve(lib, "scanInDevice", scanInDevice);
    resolve(lib, "scanOutDevice", scanOutDevice);
    resolve(lib, "connectDevice", connectDevice);
    resolve(lib, "disConnectDevice", disConnectDevice);
    resolve(lib, "checkDeviceConnecting", checkDeviceConnecting);
    resolve(lib, "sendMidiMessage", sendMidiMessage);
    resolve(lib, "deviceProcessCallback", deviceProcessCallback);
    resolve(lib, "deviceStartUpdate", deviceStartUpdate);
    resolve(lib, "toolStartCompress", toolStartCompress);
    resolve(lib, "toolStartDecompress", toolStartDecompress);
    resolve(lib, "getNormalWav", getNormalWav);
    // Comes after every slot is resolved, so the library sees the post table only when the host is
    // complete.
    InitApiBridge(&table);
}

void LibraryHost::openPort(std::int64_t port) {
    std::lock_guard lock(postMutex);
    openPorts.insert(port);
}

void LibraryHost::closePort(std::int64_t port) {
    std::lock_guard lock(postMutex);
    openPorts.erase(port);
    // Dropping the queued posts means a port number reused later starts with an empty queue.
    posts.erase(port);
}

Posted LibraryHost::takePost(std::int64_t port, std::chrono::milliseconds wait) {
    std::unique_lock lock(postMutex);
    // On timeout this returns an empty Posted. Looking up an unknown port adds an empty queue for
    // it.
    if (!postWake.wait_for(lock, wait, [&] { return !posts[port].empty(); })) return {};
    Posted p = std::move(posts[port].front());
    posts[port].pop_front();
    return p;
}

std::size_t LibraryHost::pendingPosts(std::int64_t port) {
    std::lock_guard lock(postMutex);
    return posts[port].size();
}

// Layout: kind, callback pointer, handle, then arguments. Kind 0 needs 4 values, kinds 1 and 2
// need 7; shorter posts and other kinds are skipped.
void LibraryHost::dispatch(const Posted& p) {
    if (p.size() < 4) return;
    void* handle = reinterpret_cast<void*>(p[2]);
    if (p[0] == 0) {
        reinterpret_cast<StateCallback>(p[1])(handle, static_cast<std::int32_t>(p[3]));
    } else if (p[0] == 1 && p.size() >= 7) {
        reinterpret_cast<ReceiveCallback>(p[1])(
            handle, static_cast<std::uint32_t>(p[3]), reinterpret_cast<std::uint8_t*>(p[4]),
            static_cast<std::uint32_t>(p[5]), static_cast<std::int32_t>(p[6]));
    } else if (p[0] == 2 && p.size() >= 7) {
        reinterpret_cast<ProgressCallback>(p[1])(
            handle, static_cast<std::int32_t>(p[3]), static_cast<std::int32_t>(p[4]),
            static_cast<std::int32_t>(p[5]), static_cast<std::int32_t>(p[6]));
    }
}

void LibraryHost::onReceive(void* handle, std::uint32_t address, std::uint8_t* bytes,
                            std::uint32_t length, std::int32_t) {
    // Copies the bytes, so the library's buffer need not outlive this call.
    replies.push_back({handle, address, std::vector<std::uint8_t>(bytes, bytes + length)});
}
void LibraryHost::onState(void*, std::int32_t state) {
    states.push_back(state);
}
void LibraryHost::onSent(void*, std::int32_t id, std::int32_t, std::int32_t) {
    sentIds.push_back(id);
}
void LibraryHost::onProgress(void*, std::int32_t kind, std::int32_t current, std::int32_t total,
                             std::int32_t) {
    progress.push_back({kind, current, total});
}

void LibraryHost::clearRecords() {
    replies.clear();
    sentIds.clear();
    states.clear();
    progress.clear();
}

namespace {
// Gives the library its housekeeping ticks, as the editor's 20 ms pump does, until the scan
// is answered (during the call, or a tick later when the pedal takes longer).
std::vector<std::int32_t> awaitScan(LibraryHost& host) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Sleeps 5 ms and ticks until an answer replaces the sentinel or 3 s pass; an answer after 40
    // ms takes about eight ticks. On timeout {-99} is returned.
    while (scanResult == std::vector<std::int32_t>{-99} && std::chrono::steady_clock::now() < end) {
        struct timespec ts {
            0, 5'000'000
        };
        nanosleep(&ts, nullptr);
        host.timerCallback(nullptr, 9);
    }
    return scanResult;
}
}  // namespace

std::vector<std::int32_t> LibraryHost::scanIn(const char* name) {
    // Reset before the call, because the answer may arrive during scanInDevice itself.
    scanResult = {-99};
    scanInDevice(name, &onScan);
    return awaitScan(*this);
}

std::vector<std::int32_t> LibraryHost::scanOut(const char* name) {
    scanResult = {-99};
    scanOutDevice(name, &onScan);
    return awaitScan(*this);
}

bool LibraryHost::scanAnswered() {
    return scanResult != std::vector<std::int32_t>{-99};
}

void LibraryHost::forgetScan() {
    scanResult = {-99};
}

void LibraryHost::onScanAnswer(std::int32_t* ports, std::int32_t count) {
    onScan(ports, count);
}

void* LibraryHost::connect(std::int64_t port, std::int32_t in, std::int32_t out) {
    // A connect that waited its whole moment found the handshake still under way; the next
    // one takes it, as the editor's next scan does. A quick null is a refusal.
    void* handle = nullptr;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Repeats only while a call lasted at least 25 ms and the 3 s have not run out. A null after
    // 25 ms or more means the handshake was still under way, while a null within 25 ms is a
    // refusal and ends the loop.
    for (;;) {
        const auto began = std::chrono::steady_clock::now();
        handle = connectDevice(in, out, ownedText("97"), &onReceive, &onState, &onSent);
        const auto now = std::chrono::steady_clock::now();
        if (handle || now - began < std::chrono::milliseconds(25) || now >= end) break;
    }
    // The port is opened and registered even when the handle is null.
    openPort(port);
    registerSendPort(handle, port);
    return handle;
}

std::int32_t LibraryHost::send(void* handle, std::uint32_t address,
                               const std::vector<std::uint8_t>& payload, std::int32_t type) {
    // Allocates at least one byte, so an empty payload still passes a non-null buffer with length
    // 0.
    auto* buffer = static_cast<std::uint8_t*>(std::calloc(payload.empty() ? 1 : payload.size(), 1));
    if (!payload.empty()) std::memcpy(buffer, payload.data(), payload.size());
    return sendMidiMessage(handle, static_cast<std::int32_t>(address), buffer,
                           static_cast<std::int32_t>(payload.size()), type);
}

// Zero-filled, so the copy is always terminated; it is not freed here.
char* LibraryHost::ownedText(const std::string& text) {
    char* copy = static_cast<char*>(std::calloc(text.size() + 1, 1));
    std::memcpy(copy, text.c_str(), text.size());
    return copy;
}
