#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QLocalSocket;
class QWidget;

// One main window per user. Two editors on one pedal each keep their own idea of the current
// preset, so a Save in one stores the other's preset over the slot it shows; the second start
// of the main window therefore hands over to the running editor instead.
//
// The running editor holds "editor.lock" in the user's runtime folder and listens on
// "editor.sock" beside it. A later start finds the lock taken, asks the running editor through
// the socket to bring its window to the front, says so on its standard error and ends; while the
// running editor closes, the later start waits for the lock instead. A lock that names no
// running process (left by an editor that died, or spoilt) is taken over, as is its socket file.
//
//   SingleEditor single;
//   if (const auto status = single.claimOrHandOver()) return *status;
//   ...
//   single.setWindow(&mainWindow);
//   // once the window has begun to close:
//   single.windowClosing();
class SingleEditor : public QObject {
    Q_OBJECT
public:
    // What the second start prints when the running editor has come to the front.
    static constexpr const char* kHandedOverLine =
        "velmora: the editor is already running; its window was brought to the front";

    SingleEditor();
    ~SingleEditor() override;

    // The folder of the lock and the socket: $XDG_RUNTIME_DIR/velmora, else
    // /tmp/velmora-<uid>, the folder of the device library's default pedal socket.
    static QString folder();

    // Takes the lock, or hands over to the editor that holds it. None: this start is the
    // editor (also when the runtime folder or the lock file's place cannot be used; that is
    // said on the standard error and the editor runs unguarded). Else the exit status of this
    // start: 0 once the running editor has brought its window to the front, 1 when it does not
    // answer.
    std::optional<int> claimOrHandOver();

    // The window that another start brings to the front.
    void setWindow(QWidget* window) { window_ = window; }

    // The window has begun to close: a later start no longer hands over to this editor, it
    // waits for the lock to be free and takes it.
    void windowClosing();

private:
    void listen();
    void answer(QLocalSocket* socket);
    void bringToFront();

    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    QPointer<QWidget> window_;
    bool offering_ = true;
};
