#include "common/files/rv_firmware_file.h"

#include "common/files/rv_file_chooser.h"
#include "common/files/rv_file_extension.h"

#include <QFile>

namespace {

constexpr qsizetype kModelOffset = 16;
constexpr QByteArrayView kModelName("ZAV-700");

}  // namespace

bool isDeviceFirmware(QByteArrayView bytes) {
    return bytes.size() >= kModelOffset + kModelName.size() &&
           bytes.sliced(kModelOffset, kModelName.size()) == kModelName;
}

bool isFirmwareFile(const QString& path) {
    if (!isFirmwarePath(path)) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Only the header is examined, so a large image is not read into memory here.
    return isDeviceFirmware(file.read(kModelOffset + kModelName.size()));
}

void selectFirmware(std::function<void(std::optional<QString>)> done) {
    RvFileRequest request;
    request.kind = RvFileRequest::Kind::OpenFile;
    request.extensions = {QStringLiteral("bin")};
    fileChooser().choose(request, [done = std::move(done)](const QStringList& paths) {
        if (!done) return;
        if (paths.isEmpty() || !isFirmwareFile(paths.front())) {
            done(std::nullopt);
            return;
        }
        done(paths.front());
    });
}
