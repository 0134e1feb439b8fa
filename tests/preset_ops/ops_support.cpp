/*
 * Test helpers for reading the pedal's state JSON, for driving a window's open dialogs, and for
 * logging toasts. Once installed, the canned chooser hands out queued answers in order. The JSON
 * readers call pedal.memory() afresh each time, and the dialog helpers act on the last open
 * dialog.
 */
#include "preset_ops/ops_support.h"

#include "widgets/common/dialog_helper.h"
#include "widgets/common/overlay_route.h"
#include "widgets/common/toast.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

void CannedFileChooser::choose(const RvFileRequest& request, Done done) {
    requests.append(request);
    QStringList answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // The zero timer runs the callback from the event loop after choose returns; an empty list is
    // passed once the queue is used up.
    QTimer::singleShot(0, [answer, done = std::move(done)] { done(answer); });
}

CannedFileChooser& CannedFileChooser::install() {
    auto chooser = std::make_unique<CannedFileChooser>();
    auto& ref = *chooser;
    // Ownership goes to setFileChooser, and the returned reference is to that same object, so
    // tests can queue answers and read requests.
    setFileChooser(std::move(chooser));
    return ref;
}

nlohmann::json pedalPreset(const PedalProcess& pedal, int slot) {
    const auto state = pedal.memory();
    if (!state.contains("presets")) return {};
    return state["presets"][slot];
}

QString pedalPresetName(const PedalProcess& pedal, int slot) {
    const auto preset = pedalPreset(pedal, slot);
    return preset.is_object() ? QString::fromStdString(preset["name"].get<std::string>()) : QString();
}

QString pedalIrName(const PedalProcess& pedal, int slot) {
    const auto state = pedal.memory();
    if (!state.is_object() || !state.contains("userIrs")) return {};
    return QString::fromStdString(state["userIrs"][slot]["name"].get<std::string>());
}

// Taken by value, so erasing id and name leaves the caller's preset intact; values that are not
// objects come back unchanged.
nlohmann::json presetContents(nlohmann::json preset) {
    if (preset.is_object()) {
        preset.erase("id");
        preset.erase("name");
    }
    return preset;
}

QList<OverlayRoute*> openDialogs(QWidget* window) {
    // Keeps DialogHelper's order and drops routes that are not open, so the last entry is the top
    // dialog.
    QList<OverlayRoute*> open;
    for (OverlayRoute* route : DialogHelper::openDialogs(window))
        if (route->isOpen()) open.append(route);
    return open;
}

bool clickInTopDialog(QWidget* window, const QString& buttonName) {
    const auto dialogs = openDialogs(window);
    if (dialogs.isEmpty()) return false;
    auto* button = dialogs.last()->findChild<QAbstractButton*>(buttonName);
    // A missing or hidden button returns false without a click.
    if (!button || !button->isVisible()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QString topDialogMessage(QWidget* window) {
    const auto dialogs = openDialogs(window);
    if (dialogs.isEmpty()) return {};
    auto* message = dialogs.last()->findChild<QLabel*>(QStringLiteral("message"));
    return message ? message->text() : QString();
}

ToastLog::ToastLog() {
    // With this as the context object, the connection ends when the log is destroyed.
    connect(&Toast::events(), &Toast::shown, this,
            [this](ToastMessageType, const QString& text) { texts.append(text); });
}
