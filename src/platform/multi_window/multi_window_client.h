#pragma once

#include "platform/multi_window/multi_window_frame.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class MultiWindowChannel;

// A window process's side of the multi-window facility. The main window started this process
// with its end of a private socket pair; the descriptor number is in the environment variable
// VELMORA_MW_FD (MultiWindowHost::kDescriptorVariable). Calls and control frames that arrive
// before the call handler is installed are kept and delivered, in order, once it is. When the
// channel closes (the main window went away, or sent something malformed) the run ends.
class MultiWindowClient : public QObject {
    Q_OBJECT
public:
    using CallHandler = std::function<void(const QString& method,
                                           const std::optional<QString>& argument, int fromId)>;
    enum class Control { Frame, Center, Show, Close };
    // `frame` is set for Control::Frame only.
    using ControlHandler = std::function<void(Control control, const QRect& frame)>;

    // Takes over the descriptor named in the environment and removes the variable, so that
    // nothing this process starts believes it has a channel. Null when the variable is absent or
    // names no open socket (the program was started by hand).
    static std::unique_ptr<MultiWindowClient> fromEnvironment(QObject* parent = nullptr);

    explicit MultiWindowClient(int descriptor, QObject* parent = nullptr);
    ~MultiWindowClient() override;

    // Install before the call handler: control frames queued so far go to it on that install.
    void setControlHandler(ControlHandler handler) { controlHandler_ = std::move(handler); }
    // Delivers what was queued, then tells the main window that this window is ready.
    void setHandler(CallHandler handler);

    // A window talks only to the main window (id 0); any other id is refused.
    bool invoke(int id, const QString& method, const std::optional<QString>& argument);

    bool isConnected() const;
    // Whether a closed channel ends the run (default); tests of the closing switch it off.
    void setQuitOnClose(bool quit) { quitOnClose_ = quit; }

signals:
    void disconnected();

private:
    void receive(const MultiWindowCall& call);
    void dispatch(const MultiWindowCall& call);

    MultiWindowChannel* channel_;
    CallHandler handler_;
    ControlHandler controlHandler_;
    std::deque<MultiWindowCall> pending_;
    bool quitOnClose_ = true;
};
