#include "common/usb_tools/rv_device_manager.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    // The device link runs from the start: the 20 ms library tick and the 1 s scan.
    RvDeviceManager::instance().startScanTimer();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora"));
    window.resize(1400, 740);
    window.show();
    return app.exec();
}
