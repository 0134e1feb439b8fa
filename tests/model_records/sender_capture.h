#pragma once

#include "model/records/record_sender.h"

#include <vector>

// Collects the records' messages instead of sending them to a pedal.
struct SenderCapture {
    SenderCapture() {
        setRecordSender([this](const RecordMessage& m) {
            messages.push_back(m);
            return true;
        });
    }
    ~SenderCapture() { setRecordSender(nullptr); }
    SenderCapture(const SenderCapture&) = delete;
    SenderCapture& operator=(const SenderCapture&) = delete;

    std::vector<RecordMessage> messages;
};
