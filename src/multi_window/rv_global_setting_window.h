#pragma once

#include "common/common/window_key.h"
#include "multi_window/settings_window_link.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

class GlobalDataStruct;
class QLabel;
class QVBoxLayout;
class RvDevice;
class RvGlobalEQModel;
class RvGlobalSettingWindowState;
class RvModelPreset;

// The root view of a settings window's run: a top bar with the translated title over the body
// of the window's kind, and the record the body shows. The records are replaced whole when the
// main window sends a newer one; a body reads them from here, never keeps one of its own.
class RvGlobalSettingWindow : public QWidget {
    Q_OBJECT
public:
    RvGlobalSettingWindow(WindowKey windowKey, QString title, QWidget* parent = nullptr);
    ~RvGlobalSettingWindow() override;

    const WindowKey windowKey;
    const QString title;                             // English; shown translated
    std::shared_ptr<GlobalDataStruct> globalData;    // globalSettings
    std::shared_ptr<RvGlobalEQModel> globalEQModel;  // globalEQ
    std::shared_ptr<RvModelPreset> preset;           // patchSettings

    // Replaces the record of the window's kind with the one in `data`, in the form of the
    // creation text and of "refreshUI": the global record's part map (an object), the
    // equaliser's or the preset's JSON text (a string). False, and the record kept, when
    // `data` holds no such record; kinds without a record ignore it.
    bool takeRecord(const nlohmann::ordered_json& data);
    // Takes the last record that the main window sent again, in place of what a page changed
    // in the window's record since; false when none was taken.
    bool retakeRecord();

    RvGlobalSettingWindowState& state() { return *state_; }
    // Builds the body; call once the records are set.
    void initState();

    QString shownTitle() const;
    QWidget* body() const { return body_; }

signals:
    // A record was replaced or the user IR names changed; the body updates in place.
    void dataChanged();

protected:
    void changeEvent(QEvent* event) override;
    // Fills the background; a style sheet of the window's own would bring every widget of the
    // window under Qt's style-sheet engine.
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();

    std::unique_ptr<RvGlobalSettingWindowState> state_;
    std::optional<nlohmann::ordered_json> lastRecord_;  // as `takeRecord` last took it
    QLabel* titleLabel_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QPointer<QWidget> body_;
};

// What the run does for its window: the named calls of the main window, the device handle it
// was given and the link to the pedal made with it.
class RvGlobalSettingWindowState : public QObject {
    Q_OBJECT
public:
    explicit RvGlobalSettingWindowState(RvGlobalSettingWindow& window);
    ~RvGlobalSettingWindowState() override;

    // The calls of the main window; the sender is always the main window and is not used.
    void handleMethodCallback(const QString& method, const std::optional<QString>& argument);

    // The page of a kind; a plain surface where no page exists yet.
    QWidget* _createBody(WindowKey kind);

    // Makes the run's records send through the window's link; the run calls it once. A change
    // that cannot go out (no handle yet, or the link ended) is not shown: the page goes back to
    // the last record the main window sent and the user is told that the pedal did not answer.
    // A link that ended closes the window.
    void sendThroughLink();

    // The device made around the last handle received; the first one received stays the
    // run's current device, which every send of the run goes to. Null again once the link
    // made with the handle ended.
    RvDevice* device = nullptr;

private:
    void updateLocale(const QString& code);
    void sendDeviceObject(const QString& text);
    void refreshUI(const QString& text);
    void overrideIRName(const QString& text);
    // The window's record was replaced: the page shows it.
    void recordTaken();
    void linkEnded();
    void changeNotSent();

    RvGlobalSettingWindow& window_;
    SettingsWindowLink link_;
    bool sendingThroughLink_ = false;
    bool notSentPending_ = false;
};

// The navigator of the settings window's run and the context its dialogs are shown in.
QWidget* subWindow_navigatorKey();
QWidget* subNavigatorContext();
