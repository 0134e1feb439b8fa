#pragma once

// The batch jobs against the real device library and a virtual pedal process, with real files
// in a temporary folder. One pedal serves the whole suite; every test works on slots of its
// own or restores what it relies on.

#include "common/task/batch/rv_model_export.h"
#include "common/task/batch/rv_model_operate.h"
#include "support/event_loop_wait.h"
#include "support/pedal_process.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

// What a job announced of itself: the size of its `doneMap` and its status, in order.
struct Announcement {
    std::size_t done;
    int status;
    bool operator==(const Announcement&) const = default;
};

template <class Job>
class Announcements {
public:
    explicit Announcements(const std::shared_ptr<Job>& job);
    std::vector<Announcement> list;

private:
    QObject context_;
};

class BatchPedal : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The preset list, read again from the pedal.
    static bool reloadList();
    static QString name(int presetNumber);

    // Runs an export to its end (or to a time-out of the wait).
    static std::shared_ptr<RvModelExport> exportTo(const QString& folder,
                                                   const std::vector<int>& numbers);
    static std::shared_ptr<RvModelOperate> operate(const std::vector<int>& numbers,
                                                   std::int32_t address,
                                                   const QStringList& files = {});
    // The decompressed preset bytes of an exported file.
    static std::vector<std::uint8_t> presetBytes(const QString& file);

    static inline PedalProcess* pedal = nullptr;
};
