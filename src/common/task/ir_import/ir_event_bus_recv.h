#pragma once

#include <QObject>

// Feeds the task machine from the bus: the pedal's IR write acknowledgement (0x14000003) is
// "file done", any user IR list reply (0x14000000) is "list received". The machine refuses
// inputs its head task cannot take, so this needs no knowledge of an import's state. Also ends
// the running imports when the pedal goes away. Made at the first import, kept for the run.
class IREventBusRecv : public QObject {
    Q_OBJECT
public:
    static IREventBusRecv& instance();

private:
    IREventBusRecv();
};
