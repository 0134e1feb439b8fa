#include "common/files/rv_user_file.h"

#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<QFile> openUserFile(const QString& path) {
    // Checked first, so that a device is not even opened (an open can have effects of its own).
    if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
    // Opened without blocking, then checked again on what was opened: a pipe put in the file's
    // place since the check opens at once here and is refused.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat opened {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

std::optional<QByteArray> readUserFile(const QString& path, qint64 maxBytes) {
    const auto file = openUserFile(path);
    if (!file) return std::nullopt;
    // A file that reports more than the bound is refused unread. The reported size is not
    // trusted otherwise: reading stops at one byte more than the bound, which tells a file that
    // is too large without reading the rest of it.
    if (file->size() > maxBytes) return std::nullopt;
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray bytes;
    bytes.reserve(file->size() + 1);
    while (bytes.size() <= maxBytes) {
        const QByteArray chunk = file->read(std::min(kChunk, maxBytes + 1 - bytes.size()));
        if (file->error() != QFileDevice::NoError) return std::nullopt;
        if (chunk.isEmpty()) break;
        bytes += chunk;
    }
    if (bytes.size() > maxBytes) return std::nullopt;
    return bytes;
}
