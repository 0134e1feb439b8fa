#pragma once

#include "multi_window/window_info.h"

#include <QList>
#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class MultiWindowClient;
class MultiWindowHost;

// The main window's registry of settings windows. Each settings window is a process of its own
// (see MultiWindowHost); the registry creates it with a creation text that carries the page's
// record, shows it again when it is still open, keeps every open window supplied with the
// language and the device handle, forwards the pedal's news to the window that shows the
// changed record, handles the calls the windows send, and ends them all on a disconnection.
//
// One per main window run, created on first use. A settings window never makes one:
// `notificationMainWindow` works without it.
class RvMultiWindowManager : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    using Shown = std::function<void(int windowId)>;

    static RvMultiWindowManager& instance();
    static bool hasInstance();

    // Opens the window of a kind, or shows it again when it is still open (it then keeps the
    // record it was created with). `data` is the page's record in its creation-text form (see
    // `pageData`); none gives null. `shown` gets the window's id once done, -1 when the window
    // could not be started. A second call for a kind whose window is still starting starts no
    // second window: it is answered when the first one is.
    void showWindow(WindowKey key, std::optional<Json> data = std::nullopt, Shown shown = {});

    // Closes every settings window; the main window's close request calls it. An open window
    // hands over what it sent before its process ends; one still starting is never shown.
    void closeAllSubWindow();
    // Ends every settings window's process at once, open, starting or closing, so that none
    // outlives a pedal that is gone nor appears after it; a disconnection calls it.
    void endAllSubWindows();

    void notificationAllWindow(const QString& method, const QString& text);
    void notificationWindowWithKey(WindowKey key, const QString& method, const QString& text);
    // Sends a call to the main window. For settings windows; needs no registry.
    static void notificationMainWindow(const QString& method,
                                       const std::optional<QString>& argument = std::nullopt);
    // The settings window run's channel to the main window.
    static void setMainWindowChannel(MultiWindowClient* client);

    // The ids of the open settings windows (the main window is not listed).
    QList<int> getAllSubWindowsIds() const;

    // Insertion-ordered, at most one entry per kind; entries are replaced, never removed.
    const std::vector<WindowInfo>& windowInfoMap() const { return windowInfoMap_; }

    // The page record of a kind as the windows are given it, from the main window's records:
    // the global record's part map (an object), the equaliser's or the current preset's JSON
    // text as a JSON string (null without a current preset); null for the other kinds.
    static Json pageData(WindowKey key);

    // "en", "zh", or the language of the system when no language is set.
    static QString currentLanguageCode();

    // The calls the settings windows send to the main window.
    void _handleMethodCallback(const QString& method, const std::optional<QString>& argument,
                               int fromId);

    MultiWindowHost& host() { return *host_; }

private:
    RvMultiWindowManager();

    void _createNewWindow(WindowKey key, const Json& data, Shown created);
    void _synchronizeDeviceHandleObject();
    void forwardNotice(std::int64_t code);
    void fwUpdate(const std::optional<QString>& path);
    void knowMore();
    std::optional<int> openIdOf(WindowKey key) const;

    MultiWindowHost* host_;
    std::vector<WindowInfo> windowInfoMap_;
    // Kinds whose window is being started, with the callers waiting for it.
    std::map<WindowKey, std::vector<Shown>> starting_;
};
