#pragma once

#include <QString>

#include <functional>

// What the batch jobs ask or tell the user. The UI installs these at start-up; the jobs never
// build widgets themselves.
struct RvBatchDialogs {
    // `continueExport` is true for "Continue", false for "Cancel"; closing the question counts
    // as "Cancel", so an export never waits behind a question nobody can answer.
    using Answer = std::function<void(bool continueExport)>;
    using Ask = std::function<void(const QString& title, const QString& message, Answer answer)>;
    using Tell = std::function<void(const QString& title, const QString& message)>;

    // A warning with "Continue" and "Cancel". Until one is installed the question is answered
    // "Cancel" at once: presets that use a user IR are skipped, never exported silently.
    static Ask& askUserIrExport();
    // A warning with one confirm button. Until one is installed the text goes to the log.
    static Tell& showExportWriteFailed();

    // The installed hooks, or the fallbacks described above.
    static void ask(const QString& title, const QString& message, Answer answer);
    static void tell(const QString& title, const QString& message);
};
