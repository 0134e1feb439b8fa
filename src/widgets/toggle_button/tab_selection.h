#pragma once

#include "platform/observable.h"

#include <QObject>

// Which tab of a group of tab buttons is shown. The buttons write `tabIndex` and then call
// `notifyListeners`, on which the tab body follows; a tap on the tab already shown changes no
// value but still notifies. A controller that owns a tab group derives from this class.
class TabSelection : public QObject {
    Q_OBJECT
public:
    explicit TabSelection(QObject* parent = nullptr) : QObject(parent) {}

    Observable<int> tabIndex{0};

    // Tells the plain listeners (the tab body) that a tab was chosen.
    void notifyListeners() { emit notified(); }

signals:
    void notified();
};
