/*
 * Answers two test queries for a Preset Settings body. One reports as JSON what the body shows.
 * The other carries out a user's action with synthetic mouse and key events. `install` adds a page
 * query to settings_window_test_queries, held through a QPointer so that the query declines every
 * method once the body is gone. The first `install` also puts in a Qt message handler that keeps
 * the last 200 debug lines, which `shown` reports under "log". `act` stamps the time of each
 * action, and `shown` returns that stamp beside the body's own update count and time so the two
 * can be compared.
 */
#include "support/test_windows/preset_settings_test_queries.h"

#include "model/records/rv_model_preset.h"
#include "multi_window/rv_global_setting_window.h"
#include "pages/main_window/preset_settings/ctrl_settings_content.h"
#include "pages/main_window/preset_settings/exp_content.h"
#include "pages/main_window/preset_settings/footswitch_content.h"
#include "pages/main_window/preset_settings/knob_content.h"
#include "pages/main_window/preset_settings/preset_settings_body.h"
#include "pages/main_window/preset_settings/target_column.h"
#include "support/test_windows/settings_window_test_queries.h"
#include "widgets/common/close_cross_button.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/overlay_route.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/controls/real_slider_base.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/dropdown_search.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

namespace preset_settings_test_queries {

namespace {

using Json = nlohmann::ordered_json;

// The window's recent debug lines, for tests of what a send without a device prints.
QStringList& recentLines() {
    // A function-local static, so it exists before the first message arrives; keepLine appends to
    // it and shown reads it.
    static QStringList lines;
    return lines;
}
// The handler that was in place before keepLine. When it is null, keepLine prints the line to
// stderr itself.
QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}
void keepLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    recentLines() << message;
    // Keeps at most 200 lines: the 201st line pushes out the oldest.
    if (recentLines().size() > 200) recentLines().removeFirst();
    // Every line is passed on, so debug output still reaches where it went before the handler was
    // installed.
    if (previousHandler())
        previousHandler()(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// When the last action was carried out (steady clock, nanoseconds; comparable between the
// processes of one machine).
qint64& actedAtNs() {
    // Zero until the first action; act sets it on entry.
    static qint64 at = 0;
    return at;
}
// steady_clock never goes backwards, so a later stamp is never smaller than an earlier one.
qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string str(const QString& text) {
    return text.toStdString();
}

// The event's button is always the left one, while `buttons` is the state after the event:
// LeftButton for a press, NoButton for a release.
void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Sent straight to `target` with sendEvent, so a widget lying on top of it at that point is never
// consulted.
void click(QWidget* target, QPointF at) {
    mouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void clickCentre(QWidget* target) {
    click(target, QRectF(target->rect()).center());
}

// `text` is what the key types; it stays empty for shortcuts such as Ctrl+A.
void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Each name is searched recursively below the previous match, so "a/b" finds a b at any depth
// under a. Empty parts are skipped, so an empty path gives `root` itself.
QWidget* find(QWidget* root, const QString& path) {
    QWidget* at = root;
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at = at ? at->findChild<QWidget*>(name) : nullptr;
        if (!at) return nullptr;
    }
    return at;
}

// The selected text is "" when nothing is selected.
Json field(const DropdownSearch* f) {
    Json items = Json::array();
    for (const QString& item : f->config().items) items.push_back(str(item));
    return {{"items", items},
            {"index", f->selectedIndex()},
            {"text", str(f->getSelectedItem().value_or(QString()))},
            {"open", f->isPopupOpen()}};
}

// "typing" tells whether the value field is being edited; "code" is the slider's conversion code.
Json slider(const RvSlider* s) {
    return {{"value", s->value()},
            {"min", s->config().min},
            {"max", s->config().max},
            {"text", str(s->valueField()->text())},
            {"typing", s->valueField()->isEditing()},
            {"code", str(s->config().conversionCode)}};
}

Json column(const TargetColumn* c) {
    Json j{{"shown", !c->content()->isHidden()},
           {"title", str(c->findChild<QLabel*>(QStringLiteral("columnTitle"))->text())},
           {"module", field(c->moduleField())},
           {"effect", str(c->effectLabel()->toolTip())},
           {"para", field(c->paraField())}};
    Json labels = Json::array();
    // Only labels that are not hidden and are visible relative to the content widget count, so
    // rows hidden inside the column drop out even while the window itself is not on screen.
    for (const QLabel* label : c->findChildren<QLabel*>(QStringLiteral("rowLabel")))
        if (!label->isHidden() && label->isVisibleTo(c->content()))
            labels.push_back(str(label->text()));
    j["labels"] = labels;
    // Columns without range rows carry no "range", "min" or "max" keys.
    if (c->rangeRows()) {
        j["range"] = !c->rangeRows()->isHidden();
        j["min"] = slider(c->minSlider());
        j["max"] = slider(c->maxSlider());
    }
    return j;
}

// "dot" is the colour as #AARRGGBB, or "" when no valid colour is set; "items" reuses field's item
// list.
Json function(const FootswitchFunctionField* f) {
    return {{"name", str(f->shownName())},
            {"text", str(f->field()->getSelectedItem().value_or(QString()))},
            {"dot", f->dotColour().isValid() ? str(f->dotColour().name(QColor::HexArgb)) : ""},
            {"items", field(f->field())["items"]},
            {"open", f->field()->isPopupOpen()}};
}

// The counts are fixed: 5 entry buttons, 3 expression pages of 3 columns, 3 knob columns, 4 tap
// and 4 hold fields, and 3 combo fields.
Json shown(PresetSettingsbody& body, RvGlobalSettingWindow& window) {
    Json tabs = Json::array();
    for (int i = 0; i < body.tabBar()->count(); ++i) tabs.push_back(str(body.tabBar()->tabText(i)));
    Json cards = Json::array();
    for (const CtrlCardView* card : body.ctrlPage()->cards())
        cards.push_back({{"name", str(card->card().name)},
                         {"slot", card->card().slotId},
                         {"ticked", card->checkBox()->isTicked()},
                         {"picture", str(card->card().picture)}});
    Json entries = Json::array();
    for (int i = 0; i < 5; ++i) entries.push_back(str(body.ctrlPage()->entryButton(i)->text()));
    Json exp = Json::array();
    for (int e = 0; e < 3; ++e) {
        Json columns = Json::array();
        for (int c = 0; c < 3; ++c) columns.push_back(column(body.expPage(e)->column(c)));
        exp.push_back(columns);
    }
    Json knob = Json::array();
    for (int n = 0; n < 3; ++n) knob.push_back(column(body.knobPage()->column(n)));
    Json tap = Json::array(), hold = Json::array(), combo = Json::array();
    for (int i = 0; i < 4; ++i) {
        tap.push_back(function(body.footswitchPage()->tapField(i)));
        hold.push_back(function(body.footswitchPage()->holdField(i)));
    }
    for (int i = 0; i < 3; ++i) combo.push_back(function(body.footswitchPage()->comboField(i)));
    Json dialogs = Json::array();
    // A dialog without a "title" label is left out; one without a "message" label reports an empty
    // message.
    for (OverlayRoute* route : DialogHelper::openDialogs(&window))
        if (auto* title = route->findChild<QLabel*>(QStringLiteral("title")))
            dialogs.push_back(
                {{"title", str(title->text())},
                 {"message", str(route->findChild<QLabel*>(QStringLiteral("message"))
                                     ? route->findChild<QLabel*>(QStringLiteral("message"))->text()
                                     : QString())}});
    // "record" is null when the window holds no preset.
    return {
        {"tab", body.tabBar()->currentIndex()},
        {"tabs", tabs},
        {"updates", body.updateCount()},
        {"updatedAtNs", body.lastUpdateNs()},
        {"actedAtNs", actedAtNs()},
        {"ctrl",
         {{"selected", body.ctrlPage()->selectedCtrl()}, {"entries", entries}, {"cards", cards}}},
        {"exp", exp},
        {"knob", knob},
        {"fs", {{"tap", tap}, {"hold", hold}, {"combo", combo}}},
        {"dialogs", dialogs},
        {"log",
         [] {
             Json lines = Json::array();
             for (const QString& line : recentLines()) lines.push_back(str(line));
             return lines;
         }()},
        {"record", window.preset ? window.preset->toMap() : Json()}};
}

// Carries out one action; empty when done, else what went wrong.
QString act(PresetSettingsbody& body, RvGlobalSettingWindow& window, const Json& action) {
    // Stamped before any check, so a failed action moves the stamp too.
    actedAtNs() = steadyNs();
    // The action kinds are tried in this order and the first one present wins, so {"tab": 1,
    // "click": "x"} only switches the tab.
    if (action.contains("tab") && action["tab"].is_number_integer()) {
        const int tab = action["tab"].get<int>();
        if (tab < 0 || tab >= body.tabBar()->count()) return QStringLiteral("no such tab");
        click(body.tabBar(), QRectF(body.tabBar()->tabRect(tab)).center());
        return {};
    }
    if (action.contains("dialogButton") && action["dialogButton"].is_string()) {
        const QList<OverlayRoute*> open = DialogHelper::openDialogs(&window);
        if (open.isEmpty()) return QStringLiteral("no dialog");
        const std::string which = action["dialogButton"].get<std::string>();
        QWidget* button = nullptr;
        // Always the last open dialog. "close" means its close cross; any other name is taken as a
        // push button's object name.
        if (which == "close")
            button = open.last()->findChild<CloseCrossButton*>();
        else
            button = open.last()->findChild<QPushButton*>(QString::fromStdString(which));
        if (!button) return QStringLiteral("no such button");
        clickCentre(button);
        return {};
    }
    if (action.contains("key") && action["key"].is_string()) {
        // Tab or Return, to what has the focus, as the keyboard gives it.
        QWidget* focus = QApplication::focusWidget();
        if (!focus) return QStringLiteral("nothing has the focus");
        // Any key other than "Tab" sends Return.
        const bool tab = action["key"] == "Tab";
        key(focus, tab ? Qt::Key_Tab : Qt::Key_Return, Qt::NoModifier,
            tab ? QStringLiteral("\t") : QStringLiteral("\r"));
        return {};
    }
    QString path;
    // When several of these keys are present the last one wins. For {"choose": "a", "click": "b"}
    // the path is "b", and the click branch below then clicks b. With none present the path stays
    // empty and find returns the body itself.
    for (const char* name : {"click", "choose", "slide", "focus", "type"})
        if (action.contains(name) && action[name].is_string())
            path = QString::fromStdString(action[name].get<std::string>());
    QWidget* target = find(&body, path);
    if (!target) return QStringLiteral("nothing at ") + path;
    // Only the presence of the key is checked here, so a non-string "focus" or "type" still enters
    // this branch.
    if (action.contains("focus") || action.contains("type")) {
        // A click into a slider's value field; "type" then replaces its text key by key.
        auto* rv = qobject_cast<RvSlider*>(target);
        if (!rv) return QStringLiteral("no slider at ") + path;
        FilteredLineEdit* field = rv->valueField();
        // A click into a window makes it the active one, which takes the keys; a sent click
        // is no click of the window system, which Qt would give the focus for.
        if (!field->isActiveWindow()) {
            // processEvents lets the activation take effect before the focus is set.
            field->window()->activateWindow();
            QCoreApplication::processEvents();
        }
        field->setFocus(Qt::MouseFocusReason);
        clickCentre(field);
        if (!field->hasFocus()) return QStringLiteral("the field took no focus");
        if (action.contains("type")) {
            // Ctrl+A selects the whole text, so the first typed key replaces it.
            key(field, Qt::Key_A, Qt::ControlModifier);
            // Each character goes out as its upper-case code with itself as text; "1.5" sends
            // three key pairs.
            for (const QChar ch : QString::fromStdString(action.value("text", std::string())))
                key(field, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        }
        return {};
    }
    if (action.contains("click")) {
        clickCentre(target);
        return {};
    }
    if (action.contains("choose")) {
        auto* dropdown = qobject_cast<DropdownSearch*>(target);
        if (!dropdown) dropdown = target->findChild<DropdownSearch*>();
        if (!dropdown) return QStringLiteral("no drop-down at ") + path;
        clickCentre(dropdown);
        if (!dropdown->isPopupOpen()) return QStringLiteral("the list did not open");
        // Without "index" the popup is left open and the action counts as done.
        if (!action.contains("index")) return {};  // left open, as a user who looks at it
        QListWidget* list = dropdown->popup()->list()->list();
        const int index = action.value("index", -1);
        // The index is an item's index in the full list, mapped to the row actually shown. With
        // shown items [2, 5, 7], index 5 gives row 1, and a missing index (-1) gives "no such
        // entry".
        const int row = int(dropdown->popup()->list()->shownItems().indexOf(index));
        if (row < 0 || !list->item(row)) return QStringLiteral("no such entry");
        // The row is scrolled into view first, so its visual rectangle lies inside the viewport
        // that receives the click.
        list->scrollToItem(list->item(row));
        click(list->viewport(), QRectF(list->visualItemRect(list->item(row))).center());
        return {};
    }
    auto* rv = qobject_cast<RvSlider*>(target);
    auto* track = rv ? qobject_cast<RealSliderBase*>(rv->slider()) : nullptr;
    if (!track) return QStringLiteral("no slider at ") + path;
    // The remaining case is a slide: a press and release at the x the track gives for "value" (0.0
    // when missing), vertically centred, with no move in between.
    const QPointF at(track->xFor(action.value("value", 0.0)), track->height() / 2.0);
    mouse(track, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(track, QEvent::MouseButtonRelease, at, Qt::NoButton);
    return {};
}

}  // namespace

// The message handler is put in only on the first call, so previousHandler never ends up pointing
// at keepLine itself.
void install(PresetSettingsbody& body) {
    static bool keeping = false;
    if (!keeping) previousHandler() = qInstallMessageHandler(keepLine);
    keeping = true;
    // The QPointer becomes null when the body is destroyed, and the query then returns false for
    // every method.
    QPointer<PresetSettingsbody> target(&body);
    settings_window_test_queries::addPageQuery(
        [target](RvGlobalSettingWindow& window, MultiWindowClient& channel, const QString& method,
                 const QString& argument) {
            if (!target) return false;
            if (method == QLatin1String("test.preset.shown")) {
                // The answer is invoked on id 0 under the query's own name, which is the name
                // SettingsWindowDriver::ask waits for.
                channel.invoke(0, method, QString::fromStdString(shown(*target, window).dump()));
                return true;
            }
            if (method == QLatin1String("test.preset.do")) {
                // Parsed without exceptions: malformed JSON gives a discarded value that is no
                // object, and is answered "not an action".
                const Json action = Json::parse(argument.toStdString(), nullptr, false);
                const QString error = action.is_object() ? act(*target, window, action)
                                                         : QStringLiteral("not an action");
                // An empty error from act means success and is sent as "ok".
                channel.invoke(0, method, error.isEmpty() ? QStringLiteral("ok") : error);
                return true;
            }
            return false;
        });
}

}  // namespace preset_settings_test_queries
