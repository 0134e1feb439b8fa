#include "app/single_editor.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// How long a second start waits for the running editor's answer. The running editor answers
// from its event loop, which may still be starting on a loaded machine.
constexpr int kAnswerMs = 10000;

const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "raised\n";

QString socketPath() {
    return SingleEditor::folder() + QStringLiteral("/editor.sock");
}

void warnUnguarded(const QString& why) {
    std::fprintf(stderr, "velmora: cannot make sure that only one editor runs: %s\n",
                 why.toUtf8().constData());
}

// The folder, made owner-only when it is new; one of another user, or one that is not a folder,
// is not used.
bool makePrivateFolder(const QString& path, QString& error) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        error = QStringLiteral("cannot make the folder %1: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = QStringLiteral("%1 is not a folder").arg(path);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        error = QStringLiteral("the folder %1 belongs to another user").arg(path);
        return false;
    }
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        error = QStringLiteral("cannot make the folder %1 private: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

int remainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(qMax<qint64>(1, deadline.remainingTime()));
}

// Asks the editor listening on the socket to bring its window to the front; true once it said
// it did.
bool askToRaise(const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(remainingMs(deadline))) return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(remainingMs(deadline))) return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(remainingMs(deadline))) return false;
    return socket.readLine() == kRaised;
}

// Whether the lock file names a process that runs. One that cannot be read as a lock (cut short
// as it was written, or holding other bytes) names none. A process that runs under another
// program's name is told apart by the lock itself, which takes such a lock over.
bool namesRunningProcess(const QLockFile& lock, qint64* pid = nullptr) {
    qint64 holder = 0;
    QString host, program;
    if (!lock.getLockInfo(&holder, &host, &program) || holder <= 0) return false;
    if (pid) *pid = holder;
    return ::kill(static_cast<pid_t>(holder), 0) == 0 || errno == EPERM;
}

// An editor writes its lock file right after making it; one made less than a second ago may be
// one whose writing has not ended yet.
bool isSettled(const QString& path) {
    const QDateTime made = QFileInfo(path).lastModified();
    return made.isValid() && qAbs(made.msecsTo(QDateTime::currentDateTime())) >= 1000;
}

}  // namespace

SingleEditor::SingleEditor() = default;

SingleEditor::~SingleEditor() {
    // The socket file goes before the lock, so a start that takes the lock next finds neither.
    server_.close();
}

QString SingleEditor::folder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) return QFile::decodeName(runtime) + QStringLiteral("/velmora");
    return QStringLiteral("/tmp/velmora-%1").arg(::getuid());
}

std::optional<int> SingleEditor::claimOrHandOver() {
    QString error;
    if (!makePrivateFolder(folder(), error)) {
        warnUnguarded(error);
        return std::nullopt;
    }
    lock_ = std::make_unique<QLockFile>(folder() + QStringLiteral("/editor.lock"));
    // A running editor's lock stays its own however old it is; only a lock whose process is
    // gone is taken over.
    lock_->setStaleLockTime(0);

    // Between the running editor's taking the lock and its listening, and while an editor that
    // is closing lets go of both, a start neither gets the lock nor an answer: it tries again.
    const QDeadlineTimer deadline(kAnswerMs);
    for (;;) {
        if (lock_->tryLock(0)) {
            listen();
            return std::nullopt;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            warnUnguarded(QStringLiteral("cannot write the lock file %1").arg(lock_->fileName()));
            lock_.reset();
            return std::nullopt;
        }
        if (!namesRunningProcess(*lock_) && isSettled(lock_->fileName())) {
            // Removed only while no process holds the file open as its lock.
            if (lock_->removeStaleLockFile()) continue;
            if (!QFileInfo(lock_->fileName()).isFile()) {
                warnUnguarded(
                    QStringLiteral("%1 is not a lock file; remove it").arg(lock_->fileName()));
                lock_.reset();
                return std::nullopt;
            }
        }
        if (askToRaise(deadline)) {
            std::fprintf(stderr, "%s\n", kHandedOverLine);
            return 0;
        }
        if (deadline.hasExpired()) break;
        QThread::msleep(100);
    }
    qint64 pid = 0;
    if (!namesRunningProcess(*lock_, &pid)) {
        // A lock file nobody holds that cannot be removed either.
        warnUnguarded(QStringLiteral("the lock file %1 names no running editor and cannot be "
                                     "taken over; remove it")
                          .arg(lock_->fileName()));
        lock_.reset();
        return std::nullopt;
    }
    std::fprintf(stderr,
                 "velmora: another editor (process %lld) is running but does not answer; "
                 "bring its window forward yourself, or end it if it hangs, and start the editor "
                 "again\n",
                 static_cast<long long>(pid));
    return 1;
}

void SingleEditor::listen() {
    const QString path = socketPath();
    // A socket file left by an editor that died; the lock says none is running.
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path)) {
        std::fprintf(stderr,
                     "velmora: a second start of the editor cannot reach this one (%s); it will "
                     "say so and end\n",
                     server_.errorString().toUtf8().constData());
        return;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) answer(socket);
    });
}

void SingleEditor::answer(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kRaise.size()) socket->abort();
            return;
        }
        // Only a window that stays is brought forward: once the window is closing, or before
        // it is made, the start gets no answer and waits for the lock instead.
        if (socket->readLine() == kRaise && offering_ && window_) {
            bringToFront();
            socket->write(kRaised);
        }
        socket->disconnectFromServer();
    });
}

void SingleEditor::windowClosing() {
    if (!offering_) return;
    offering_ = false;
    // A later start finds no one to answer and waits until this editor has let go of its lock.
    server_.close();
}

void SingleEditor::bringToFront() {
    qDebug().noquote() << "velmora: another start of the editor brought this window to the front";
    // Minimised, it comes back as it was before (maximised stays maximised).
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->show();
    window_->raise();
    window_->activateWindow();
}
