#pragma once

#include "platform/multi_window/multi_window_frame.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class MultiWindowChannel;
class QProcess;
class QTimer;

// The main window's side of the multi-window facility. Each window is a child process of the
// same executable, started with the arguments "multi_window", its id and the creation text, and
// joined to this process by a private socket pair: the child's end is the only descriptor it
// inherits (its number is in the environment variable MultiWindowHost::kDescriptorVariable),
// and this process's end is close-on-exec, so no other child (a browser, another window) gets
// it. Ids start at 1 and are never reused; the main window is id 0. Everything runs on the
// thread the host lives on; nothing here waits.
class MultiWindowHost : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kDescriptorVariable = "VELMORA_MW_FD";
    static constexpr int kMainWindowId = 0;

    using CallHandler = std::function<void(const QString& method,
                                           const std::optional<QString>& argument, int fromId)>;
    using CreatedHandler = std::function<void(int id)>;

    explicit MultiWindowHost(QObject* parent = nullptr);
    ~MultiWindowHost() override;

    // The program the children run; the running executable unless a test says otherwise.
    void setProgram(const QString& program) { program_ = program; }
    // Receives the named calls the windows send, with the sender's id.
    void setHandler(CallHandler handler) { handler_ = std::move(handler); }

    // Starts a window; `done` gets its id once the child has installed its call handler, or -1
    // when the child could not start, ended or did not answer in time.
    void createWindow(const QString& creationText, CreatedHandler done);

    // The windows whose process runs and whose channel is open and answered, and that are not
    // closing.
    QList<int> openWindowIds() const;
    // Every window whose process has not ended yet: starting, open or closing.
    QList<int> windowIds() const;

    // Sends a named call to a window. Calls to a window that has not installed its handler yet
    // wait in the window until it has. False when the window is not running or is closing.
    bool invoke(int id, const QString& method, const std::optional<QString>& argument);

    bool setFrame(int id, const QRect& frame);
    bool center(int id);
    bool show(int id);
    // Asks the window to close; it may take a few seconds to hand over what it sent before its
    // process ends. A child that does not end in time is terminated, then killed. A window still
    // starting is ended at once, as `end` does.
    bool close(int id);
    // Ends the window's process at once (terminated, then killed), without waiting for
    // anything it holds; a window still starting is never shown.
    bool end(int id);

signals:
    // A window's process ended and it is forgotten.
    void windowEnded(int id);

private:
    struct Window;

    bool sendControl(int id, const char* method, std::optional<QString> argument = std::nullopt);
    void receive(int id, const MultiWindowCall& call);
    void finishCreation(Window& window, int result);
    void forget(int id);

    QString program_;
    CallHandler handler_;
    int nextId_ = 0;
    std::map<int, std::unique_ptr<Window>> windows_;
};
