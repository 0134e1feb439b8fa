#pragma once

#include "devicelib/library_host.h"
#include "support/pedal_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A fresh pedal and the library pointed at it; handles opened through `open` are closed after
// the test.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        pedal.exportSocket();
        LibraryHost::clearRecords();
    }
    void TearDown() override {
        for (void* h : handles) host.disConnectDevice(h);
        for (auto port : ports) LibraryHost::closePort(port);
    }

    void* open(std::int64_t port) {
        ports.push_back(port);
        void* h = host.connect(port);
        if (h) handles.push_back(h);
        return h;
    }
    // Hands posted lists of `port` to their callbacks until `done` holds or the deadline passes.
    template <class F>
    bool pump(std::int64_t port, F done, std::chrono::milliseconds deadline = std::chrono::seconds(3)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            const Posted p = LibraryHost::takePost(port, std::chrono::milliseconds(10));
            if (!p.empty()) LibraryHost::dispatch(p);
        }
        return true;
    }
    // Puts the pedal in firmware mode, where the transport itself answers the probe.
    void firmwareMode() { ASSERT_TRUE(pedal.control({"firmware"})); }
    // Sends 4 MiB of probes, more than a socket holds; a pedal in normal mode reads them and
    // answers none.
    void sendMoreThanTheSocketHolds(void* handle) {
        const std::vector<std::uint8_t> payload(512 * 1024, 0x5A);
        for (int i = 0; i < 8; ++i) host.send(handle, kProbe, payload, 18);
    }

    static constexpr std::uint32_t kProbe = 0x12000000;

    PedalProcess pedal;
    LibraryHost host;
    std::vector<void*> handles;
    std::vector<std::int64_t> ports;
};
