/*
 * Wraps a settings window's call handler so that calls whose method starts with "test." are
 * answered as test queries, while every other call is first logged into a shared list and then
 * passed to the window's own handler. The returned closure holds guarded pointers to the window
 * and the channel and drops every call once either has been destroyed. The state query gathers the
 * window's records together with figures read from /proc: resident memory, and the sockets whose
 * peer is this process's parent. Input queries hand off to settings_window_test_input and answer
 * over the channel with id 0 under the same method name. Unknown "test." calls go to the page
 * queries in the order they were added, until one of them takes the call.
 */
#include "support/test_windows/settings_window_test_queries.h"

#include "common/usb_tools/rv_device_manager.h"
#include "model/records/global_data_struct.h"
#include "model/records/rv_global_eq_model.h"
#include "multi_window/device_handle_text.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_window_manager.h"
#include "support/test_windows/settings_window_test_input.h"
#include "widgets/common/toast.h"
#include "widgets/controls/animation_scale.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

namespace settings_window_test_queries {

namespace {

using Json = nlohmann::ordered_json;

// True only for a Unix socket address that carries a file-system path. An unnamed address is no
// longer than the family field, and a first path byte of NUL marks an abstract name rather than a
// file.
bool hasPath(const sockaddr_un& address, socklen_t length) {
    return length > sizeof(sa_family_t) && address.sun_family == AF_UNIX &&
           address.sun_path[0] != '\0';
}

// The sockets whose other end belongs to the main window, and how many of them have a name in
// the file system or leak into programs this run starts.
Json socketsToMain() {
    // The three counts are separate: a socket can be counted as named, as inheritable, as both or
    // as neither.
    int toMain = 0, named = 0, inheritable = 0;
    // Each entry name is a descriptor number. QDir::System lists entries that are not plain files
    // or folders, and that covers the links for sockets, which point to no real file.
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System)) {
        bool ok = false;
        const int fd = entry.toInt(&ok);
        struct stat info {};
        // This skips names that are not numbers, descriptors closed since the listing was made,
        // and everything that is not a socket.
        if (!ok || ::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        ucred peer{};
        socklen_t size = sizeof peer;
        // SO_PEERCRED gives the pid at the other end of the socket. Sockets with no peer, and
        // sockets whose peer is any process other than the parent, are not counted.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid != ::getppid())
            continue;
        ++toMain;
        sockaddr_un own{}, other{};
        socklen_t ownLength = sizeof own, otherLength = sizeof other;
        // A socket adds one to "named" if either its own address or its peer's address has a path,
        // even when both do.
        if ((::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownLength) == 0 &&
             hasPath(own, ownLength)) ||
            (::getpeername(fd, reinterpret_cast<sockaddr*>(&other), &otherLength) == 0 &&
             hasPath(other, otherLength)))
            ++named;
        // A descriptor without FD_CLOEXEC stays open in any program this process execs. A failing
        // fcntl returns -1, which has every bit set, so that descriptor is not counted.
        if (!(::fcntl(fd, F_GETFD) & FD_CLOEXEC)) ++inheritable;
    }
    return Json{{"toMain", toMain}, {"named", named}, {"inheritable", inheritable}};
}

// A figure of /proc/self/status in KiB ("VmRSS:", resident memory; "RssFile:", the part of it
// that maps files: the program, its libraries and fonts, shared with the main window).
long statusKb(const QByteArray& field) {
    // Returns -1 when the file cannot be read or has no such field.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // For the line "VmRSS:   12345 kB", the text after the field trims to "12345 kB", and its
    // first word gives 12345. A number that does not parse gives 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The list is a function-local static, so it is built on first use and can take queries added from
// other files' static initialisers.
std::vector<PageQuery>& pageQueries() {
    static std::vector<PageQuery> queries;
    return queries;
}

}  // namespace

// Queries are kept in the order they were added, and none can be removed.
void addPageQuery(PageQuery query) {
    pageQueries().push_back(std::move(query));
}

MultiWindowClient::CallHandler wrap(MultiWindowClient::CallHandler handler,
                                    RvGlobalSettingWindow& window, MultiWindowClient& client,
                                    const QString& creationText) {
    // Tests drive the window faster than a user: nothing waits for an animation.
    AnimationScale::setFactor(0);
    // The call list and the toast list are shared pointers, so every copy of the returned closure
    // records into the same lists.
    auto calls = std::make_shared<Json>(Json::array());
    auto toasts = std::make_shared<Json>(Json::array());
    // The window is the context of this connection, so the recording stops once the window is
    // destroyed. Each toast is stored as "<kind>|<text>".
    QObject::connect(&Toast::events(), &Toast::shown, &window,
                     [toasts](ToastMessageType kind, const QString& text) {
                         toasts->push_back((toString(kind) + '|' + text).toStdString());
                     });
    // A QPointer turns null when its object is destroyed, which lets the closure, which may
    // outlive both objects, check them before each use.
    QPointer<RvGlobalSettingWindow> target(&window);
    QPointer<MultiWindowClient> channel(&client);
    return [=](const QString& method, const std::optional<QString>& argument, int fromId) {
        // Once the window or the client is gone, no call is recorded or passed on, and that
        // includes calls that are not tests.
        if (!target || !channel) return;
        // An ordinary call is recorded as {"m": method, "a": argument or null} before the wrapped
        // handler runs, so "test.state" lists calls even if the handler fails.
        if (!method.startsWith(QLatin1String("test."))) {
            calls->push_back(Json{{"m", method.toStdString()},
                                  {"a", argument ? Json(argument->toStdString()) : Json()}});
            handler(method, argument, fromId);
            return;
        }
        // A call with no argument is read as empty text.
        const QString text = argument.value_or(QString());
        if (method == QLatin1String("test.state")) {
            // The device manager exists once a handle arrived; asking it earlier would make it.
            RvDevice* device =
                target->state().device ? RvDeviceManager::instance().getCurrentDevice() : nullptr;
            // The device count is 0 whenever there is no current device, even if the manager holds
            // some.
            const std::size_t devices = device ? RvDeviceManager::instance().devices().size() : 0;
            Json state{
                {"kind", windowKeyText(target->windowKey).toStdString()},
                {"title", target->shownTitle().toStdString()},
                {"windowTitle", target->windowTitle().toStdString()},
                {"visible", target->isVisible()},
                {"calls", *calls},
                {"device", device ? deviceHandleText(device->deviceHandle()).toStdString() : ""},
                {"devices", devices},
                {"eq", target->globalEQModel ? target->globalEQModel->toMap() : Json()},
                {"global", target->globalData ? target->globalData->toJson() : Json()},
                {"creationText", creationText.toStdString()},
                {"rssKb", statusKb("VmRSS:")},
                {"rssFileKb", statusKb("RssFile:")},
                {"sockets", socketsToMain()},
                {"toasts", *toasts}};
            // Answers go to id 0 under the query's own name, and the whole state is sent as one
            // JSON text.
            channel->invoke(0, method, QString::fromStdString(state.dump()));
        } else if (method == QLatin1String("test.setEQValue")) {
            // The text "3,-2.5" gives number 3 and value -2.5. A missing or unparsable part reads
            // as 0.
            if (target->globalEQModel)
                target->globalEQModel->setEQValue(text.section(',', 0, 0).toInt(),
                                                  text.section(',', 1, 1).toDouble(), true);
        } else if (method == QLatin1String("test.notifyMain")) {
            // Parsing without exceptions turns bad JSON into a discarded value, which fails the
            // check below, so the call is silently ignored. In ["name", null], any second item
            // that is not a string passes no argument.
            const Json call = Json::parse(text.toStdString(), nullptr, false);
            if (call.is_array() && call.size() == 2 && call[0].is_string())
                RvMultiWindowManager::notificationMainWindow(
                    QString::fromStdString(call[0].get<std::string>()),
                    call[1].is_string()
                        ? std::optional<QString>(QString::fromStdString(call[1].get<std::string>()))
                        : std::nullopt);
        } else if (method == QLatin1String("test.close")) {
            target->close();
        } else if (method == QLatin1String("test.widgets") ||
                   method == QLatin1String("test.dialogs")) {
            // Both queries answer at once with the JSON they read from the widgets.
            const Json shown = method == QLatin1String("test.widgets")
                                   ? settings_window_test_input::widgets(target)
                                   : settings_window_test_input::dialogs(target);
            channel->invoke(0, method, QString::fromStdString(shown.dump()));
        } else if (method == QLatin1String("test.click") ||
                   method == QLatin1String("test.chooseItem") ||
                   method == QLatin1String("test.clickButton") ||
                   method == QLatin1String("test.fileDialog")) {
            namespace input = settings_window_test_input;
            // When the text is not a JSON object, textOf gives nothing for every key, so the path
            // or text is empty and the file dialog is cancelled.
            const Json request = Json::parse(text.toStdString(), nullptr, false);
            const auto textOf = [&](const char* key) {
                return request.is_object() && request.contains(key) && request[key].is_string()
                           ? std::optional<QString>(
                                 QString::fromStdString(request[key].get<std::string>()))
                           : std::nullopt;
            };
            std::optional<QString> error;
            // click gets the whole request, so it can read its own options beside "path".
            if (method == QLatin1String("test.click"))
                error = input::click(target, textOf("path").value_or(QString()), request);
            else if (method == QLatin1String("test.chooseItem"))
                error = input::chooseItem(target, textOf("text").value_or(QString()));
            else if (method == QLatin1String("test.clickButton"))
                error = input::clickButton(target, textOf("text").value_or(QString()));
            else
                error = input::answerFileDialog(textOf("path"));
            // The answer comes once the click has been handled, so the caller can go on.
            channel->invoke(0, method, error.value_or(QStringLiteral("ok")));
        } else if (method == QLatin1String("test.drag")) {
            // The drag answers later than the other queries. Missing or non-numeric "dx", "dy" and
            // "ms" read as 0.
            const Json request = Json::parse(text.toStdString(), nullptr, false);
            const auto number = [&](const char* key) {
                return request.is_object() && request.contains(key) && request[key].is_number()
                           ? request[key].get<double>()
                           : 0.0;
            };
            const QString path =
                request.is_object() && request.contains("path") && request["path"].is_string()
                    ? QString::fromStdString(request["path"].get<std::string>())
                    : QString();
            // The callback carries its own guarded channel, because the client may be destroyed
            // before the release comes.
            settings_window_test_input::drag(
                target, path, QPointF(number("dx"), number("dy")), int(number("ms")),
                [channel, method](std::optional<QString> error) {
                    if (channel) channel->invoke(0, method, error.value_or(QStringLiteral("ok")));
                });
        } else {
            // The first query that returns true stops the search. If none takes the call, no
            // answer is sent.
            for (const PageQuery& query : pageQueries())
                if (query(*target, *channel, method, text)) break;
        }
    };
}

}  // namespace settings_window_test_queries
