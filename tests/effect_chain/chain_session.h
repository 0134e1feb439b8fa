#pragma once

// The whole editor in-process against a virtual pedal, connected and showing the main layout,
// for the effect chain's tests; with readers of the pedal's own chain (its state file) and a
// record of the toasts shown.

#include "app/my_app.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "support/pedal_process.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// The chain of the pedal's edited preset, in chain order.
struct PedalChain {
    std::vector<int> modules;
    std::vector<int> fxids;
    std::vector<int> states;
    std::vector<int> slotIds;
    std::vector<std::vector<double>> params;
};

class RvEffectChainWidget;

class ChainSession {
public:
    explicit ChainSession(const QString& locale = QStringLiteral("en_US"));
    ~ChainSession();

    // Starts the editor and waits for the main layout; false when it did not come.
    bool connect();
    // Unplugs the pedal and waits until the editor has noticed.
    bool unplug();

    PedalProcess& pedal() { return *pedal_; }
    MyApp& app() { return *app_; }
    EffectController* controller() const;
    RvEffectChainWidget* chainWidget() const;

    PedalChain pedalChain() const;
    // Waits until the pedal's chain holds these modules, in this order.
    bool waitForPedalModules(const std::vector<int>& modules, int ms = 20000) const;
    // Waits until the editor's list holds these modules, in this order, and the chain view
    // shows that list (its module views follow the list a turn later, and a view about to be
    // replaced takes no input that lasts).
    bool waitForEditorModules(const std::vector<int>& modules, int ms = 20000) const;
    std::vector<int> editorModules() const;

    // Makes the pedal's chain (and the editor's) exactly these modules with their first models.
    bool setChain(const std::vector<int>& modules);

    // The chain edits (add, insert, replace, remove, move) the pedal received since the last
    // call, as its "received" control reports them: "18 10000001 01000401" and the bytes after.
    QStringList chainRequests() const;

    // The toasts shown since the last `takeToasts`, as "kind:text".
    QStringList takeToasts();
    // Waits until a toast has been shown since the last `takeToasts`.
    bool waitForToast(int ms = 20000) const;

private:
    QTemporaryDir settings_;
    std::unique_ptr<PedalProcess> pedal_;
    std::unique_ptr<MyApp> app_;
    QStringList toasts_;
};
