#include <QDebug>

// "Import IR" opens the IR manager over the main window.
void openIrManagerFromEditor() {
    qDebug() << "Import IR: the IR manager is not available in this build";
}
