/*
 * Runs the whole editor in this process against a pedal process, with settings kept in a temporary
 * folder, and reads the pedal's side back from the state file the pedal writes. The constructor
 * sets up settings, pedal, app and toast recording in that order, and `connect` must succeed
 * before the readers and `setChain` are used, since `controller()` and `chainWidget()` stay null
 * until then. `pedalChain` parses the file anew on each call, so the wait helpers simply poll it
 * through `waitFor` until it matches. Toasts reach `toasts_` through a connection made here, and
 * `takeToasts` empties that record.
 */
#include "effect_chain/chain_session.h"

#include "app/app_settings.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "pages/main_window/effect_chain/effect_item.h"
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"
#include "platform/dependency_registry.h"
#include "startup/private_settings.h"
#include "support/event_loop_wait.h"
#include "widgets/common/toast.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QSettings>
#include <QTest>

ChainSession::ChainSession(const QString& locale) {
    // Comes before the QSettings below and before the app is made, so both use the folder of
    // `settings_`.
    usePrivateSettings(settings_.path());
    {
        QSettings settings;  // not a first run: no tips picture over the layout
        app_settings::storeFirstInstallationDone(settings);
    }
    pedal_ = std::make_unique<PedalProcess>();
    pedal_->exportSocket();
    app_ = std::make_unique<MyApp>(locale);
    Toast::setDurations({300, 50});
    // The window is the context object, so the connection ends with the app; the destructor resets
    // `app_` first, so `toasts_` outlives every call of the lambda.
    QObject::connect(&Toast::events(), &Toast::shown, &app_->window(),
                     [this](ToastMessageType kind, const QString& text) {
                         // Keeps the part of `toString(kind)` after its first dot, so a kind
                         // written as "Type.warning" is recorded as "warning:" and the text, the
                         // form the tests compare against.
                         toasts_ << toString(kind).section(QLatin1Char('.'), 1) +
                                        QLatin1Char(':') + text;
                     });
}

ChainSession::~ChainSession() {
    // The app goes before the pedal, the reverse of their creation, so the pedal process is still
    // there while the app shuts down.
    app_.reset();
    pedal_.reset();
}

bool ChainSession::connect() {
    app_->showWindow(QSize(1400, 740), false);
    if (!QTest::qWaitForWindowExposed(&app_->window())) return false;
    // All conditions must hold in one poll; `controller()` and `chainWidget()` are null until the
    // main layout exists, so they are tested before the widget is used.
    const bool connected = waitFor(
        [this] {
            return app_->homePage().statusController().status() == ConnectionStatus::connected &&
                   controller() && chainWidget() && chainWidget()->isVisible() &&
                   chainWidget()->firstModuleSelected();
        },
        20000);
    // The pedal writes its state file at its first change; a control that changes nothing
    // has it written now, so the pedal's side can be read from the start.
    pedal_->control({"overload", "0"});
    // A connected editor whose pedal state stays empty still counts as a failure.
    return connected && waitFor([this] { return !pedal_->memory().empty(); });
}

bool ChainSession::unplug() {
    pedal_->control({"unplug"});
    return waitFor([this] {
        return app_->homePage().statusController().status() == ConnectionStatus::notConnected;
    });
}

EffectController* ChainSession::controller() const {
    auto& registry = DependencyRegistry::instance();
    // Asks first, so before connection or after teardown the caller gets nullptr.
    return registry.isRegistered<EffectController>() ? registry.find<EffectController>() : nullptr;
}

RvEffectChainWidget* ChainSession::chainWidget() const {
    // Searched on each call, so the pointer follows a rebuilt view.
    return app_->window().findChild<RvEffectChainWidget*>();
}

PedalChain ChainSession::pedalChain() const {
    PedalChain chain;
    QFile file(QString::fromStdString(pedal_->statePath()));
    // A missing or unreadable file yields an empty chain, which no wait for a non-empty module
    // list accepts.
    if (!file.open(QIODevice::ReadOnly)) return chain;
    const QJsonObject edit = QJsonDocument::fromJson(file.readAll()).object()[u"edit"].toObject();
    const QJsonArray slotList = edit[u"slots"].toArray();
    // Chain order comes from "sequence", whose entries index "slots": sequence [2,0] with three
    // slots gives slotIds {2,0} and the modules of slots 2 and 0, in that order.
    for (const QJsonValue& s : edit[u"sequence"].toArray()) {
        const int slot = s.toInt(-1);
        // Non-integer entries (toInt gives -1) and out-of-range indexes are skipped, so all five
        // vectors keep the same length.
        if (slot < 0 || slot >= slotList.size()) continue;
        const QJsonObject o = slotList[slot].toObject();
        chain.slotIds.push_back(slot);
        chain.modules.push_back(o[u"module"].toInt());
        chain.fxids.push_back(o[u"fxid"].toInt());
        chain.states.push_back(o[u"state"].toInt());
        std::vector<double> params;
        for (const QJsonValue& v : o[u"params"].toArray()) params.push_back(v.toDouble());
        chain.params.push_back(params);
    }
    return chain;
}

bool ChainSession::waitForPedalModules(const std::vector<int>& modules, int ms) const {
    return waitFor([&] { return pedalChain().modules == modules; }, ms);
}

std::vector<int> ChainSession::editorModules() const {
    std::vector<int> modules;
    if (EffectController* c = controller())
        for (const Effect& e : c->effectList()) modules.push_back(moduleCategoryNumber(e.name));
    return modules;
}

bool ChainSession::waitForEditorModules(const std::vector<int>& modules, int ms) const {
    // True only when the view has one visible item per effect, equal and in the same order, which
    // excludes the turn in which the list has changed and the views have not yet followed.
    const auto shown = [this] {
        const EffectController* c = controller();
        const RvEffectChainWidget* chain = chainWidget();
        if (!c || !chain) return false;
        const QList<EffectItem*> items = chain->items();
        if (items.size() != c->effectList().size()) return false;
        for (int i = 0; i < items.size(); ++i)
            if (!(items[i]->effect() == c->effectList()[i]) || !items[i]->isVisible()) return false;
        return true;
    };
    return waitFor([&] { return editorModules() == modules && shown(); }, ms);
}

bool ChainSession::setChain(const std::vector<int>& modules) {
    EffectController* c = controller();
    if (!c) return false;
    // Removes from the end one at a time: with 3 effects `before` is 3, and the wait ends once the
    // pedal holds 2 modules.
    while (!c->effectList().isEmpty()) {
        const int before = static_cast<int>(c->effectList().size());
        if (!c->removeEffect(c->effectList().last())) return false;
        if (!waitFor([&] { return pedalChain().modules.size() == std::size_t(before - 1); }))
            return false;
    }
    for (int module : modules)
        if (!c->addEffect(EffectController::newEffect(module))) return false;
    const bool done = waitForPedalModules(modules) && waitForEditorModules(modules);
    // After a 20 ms settle, the toasts this setup raised are dropped, so callers start with an
    // empty record.
    QTest::qWait(20);
    takeToasts();
    return done;
}

QStringList ChainSession::chainRequests() const {
    std::string out;
    // A failed control gives one marker line, so it fails the caller's comparison instead of
    // looking like silence.
    if (!pedal_->control({"received"}, &out)) return {QStringLiteral("control failed")};
    QStringList edits;
    for (const QString& line : QString::fromStdString(out).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("18 10000001 01000401"))) edits << line;
    return edits;
}

QStringList ChainSession::takeToasts() {
    QStringList taken;
    // The swap leaves `toasts_` empty, so each toast is returned by one call only.
    taken.swap(toasts_);
    return taken;
}

bool ChainSession::waitForToast(int ms) const {
    return waitFor([this] { return !toasts_.isEmpty(); }, ms);
}
