#include "common/files/rv_firmware_file.h"

#include "common/files/rv_file_chooser.h"
#include "common/files/rv_file_extension.h"
#include "common/files/rv_user_file.h"

namespace {

constexpr qsizetype kModelOffset = 16;
constexpr QByteArrayView kModelName("ZAV-700");

}  // namespace

bool isDeviceFirmware(QByteArrayView bytes) {
    return bytes.size() >= kModelOffset + kModelName.size() &&
           bytes.sliced(kModelOffset, kModelName.size()) == kModelName;
}

FirmwareFileCheck checkFirmwareFile(const QString& path) {
    // The extension is compared exactly: "fw.BIN" is not a firmware file.
    if (!isFirmwarePath(path)) return FirmwareFileCheck::WrongName;
    const auto file = openUserFile(path);
    if (!file) return FirmwareFileCheck::Unreadable;
    // Only the header is examined, so a large image is not read into memory here; the library
    // reads the image itself when it sends it.
    return isDeviceFirmware(file->read(kModelOffset + kModelName.size()))
               ? FirmwareFileCheck::Ok
               : FirmwareFileCheck::NotFirmware;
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
