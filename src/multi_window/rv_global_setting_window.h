#pragma once

#include "common/common/window_key.h"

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
    QLabel* titleLabel_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QPointer<QWidget> body_;
};

// What the run does for its window: the named calls of the main window and the device handle
// it was given.
class RvGlobalSettingWindowState : public QObject {
    Q_OBJECT
public:
    explicit RvGlobalSettingWindowState(RvGlobalSettingWindow& window);

    // The calls of the main window; the sender is always the main window and is not used.
    void handleMethodCallback(const QString& method, const std::optional<QString>& argument);

    // The page of a kind; a plain surface where no page exists yet.
    QWidget* _createBody(WindowKey kind);

    // The device made around the last handle received; the first one received stays the
    // run's current device, which every send of the run goes to.
    RvDevice* device = nullptr;

private:
    void updateLocale(const QString& code);
    void sendDeviceObject(const QString& text);
    void refreshUI(const QString& text);
    void overrideIRName(const QString& text);

    RvGlobalSettingWindow& window_;
};

// The navigator of the settings window's run and the context its dialogs are shown in.
QWidget* subWindow_navigatorKey();
QWidget* subNavigatorContext();
