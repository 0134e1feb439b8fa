#pragma once

// What the firmware tests share: firmware files in a folder, file choosers that answer with a
// given path at once or when the test says, the toasts shown and the open progress dialog of
// the main window.

#include "common/files/rv_file_chooser.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/linear_progress_dialog.h"
#include "widgets/common/toast.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QWidget>

namespace firmware_test {

// The run's settings in `folder`, and toasts short enough not to hold a test up.
inline void prepareRun(const QString& folder) {
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    Toast::setDurations({50, 10});
}

// A firmware image of `size` bytes; with `mark` it carries "ZAV-700" at bytes 16 to 22.
inline QString writeImage(const QString& path, int size, bool mark = true) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    if (mark && size >= 23) bytes.replace(16, 7, "ZAV-700");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

// Answers every request with `answer` (empty: cancelled) and keeps the requests.
class CannedChooser : public RvFileChooser {
public:
    explicit CannedChooser(QStringList answer) : answer_(std::move(answer)) {}
    void choose(const RvFileRequest& request, Done done) override {
        requests.append(request);
        done(answer_);
    }
    QList<RvFileRequest> requests;

private:
    QStringList answer_;
};

// Keeps the request open until the test answers it, and cannot be closed: it answers whenever
// the user picks, as a dialog would that nothing closes.
class HeldChooser : public RvFileChooser {
public:
    void choose(const RvFileRequest&, Done d) override { done = std::move(d); }
    Done done;

    static HeldChooser& install() {
        auto chooser = std::make_unique<HeldChooser>();
        HeldChooser& ref = *chooser;
        setFileChooser(std::move(chooser));
        return ref;
    }
};

inline CannedChooser& answerWith(QStringList paths) {
    auto chooser = std::make_unique<CannedChooser>(std::move(paths));
    CannedChooser& ref = *chooser;
    setFileChooser(std::move(chooser));
    return ref;
}

// The toasts shown while it lives, texts only.
class ToastLog : public QObject {
public:
    ToastLog() {
        connect(&Toast::events(), &Toast::shown, this,
                [this](ToastMessageType, const QString& text) { texts << text; });
    }
    QStringList texts;
};

inline LinearProgressDialog* openProgressDialog(QWidget* window) {
    for (OverlayRoute* route : DialogHelper::openDialogs(window))
        if (auto* dialog = qobject_cast<LinearProgressDialog*>(route)) return dialog;
    return nullptr;
}

inline const QString kFailed =
    QStringLiteral("Firmware update failed. Please keep the device connected and try again.");
inline const QString kWrongFile =
    QStringLiteral("Please check the file you want to update and try again. ");
inline const QString kForeign =
    QStringLiteral("The firmware file is not compatible with your device. ");
inline const QString kUnreadable =
    QStringLiteral("The file could not be read. Please check the file and try again.");

}  // namespace firmware_test
