#pragma once

// What the preset column's tests against the virtual pedal share: one pedal and one main
// window for the whole program, the pedal's memory read from its state file, the messages the
// pedal received, and the column's rows driven with real mouse and key events.

#include "app/my_app.h"
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "pages/device_connection/connection_status_controller.h"
#include "model/rv_model_preset_control.h"
#include "pages/device_connection/device_connector_page.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "pages/main_window/preset_list/preset_list_item.h"
#include "pages/main_window/preset_list/preset_list_switching.h"
#include "pages/main_window/preset_list/preset_list_widget.h"
#include "pages/main_window/preset_list/preset_rows_view.h"
#include "support/pedal_process.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/overlay_route.h"
#include "widgets/common/toast.h"
#include "widgets/common/warning_dialog.h"

#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <memory>

namespace preset_list_test {

// The pedal's memory as its state file holds it.
struct PedalMemory {
    int current = -1;
    bool modified = false;
    QStringList names;
    QStringList styles;
};

inline PedalMemory readMemory(const PedalProcess& pedal) {
    PedalMemory m;
    const auto state = pedal.memory();
    if (!state.contains("presets")) return m;
    m.current = state.value("current", -1);
    m.modified = state.value("modified", false);
    for (const auto& p : state["presets"]) {
        m.names << QString::fromStdString(p.value("name", std::string()));
        m.styles << QString::fromStdString(p.value("style", std::string()));
    }
    return m;
}

// The messages the pedal received since the last call, one "type address payload" a line.
inline QStringList received(const PedalProcess& pedal) {
    std::string out;
    if (!pedal.control({"received"}, &out)) return {QStringLiteral("control failed")};
    QStringList lines = QString::fromStdString(out).split('\n', Qt::SkipEmptyParts);
    lines.removeAll(QStringLiteral("nothing received"));
    return lines;
}

// Preset indices of the switches ("make preset current") among received lines.
inline QList<int> switchesIn(const QStringList& lines) {
    QList<int> out;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("18 10000001 01000a01")))
            out << l.mid(20, 2).toInt(nullptr, 16) + 256 * l.mid(22, 2).toInt(nullptr, 16);
    return out;
}
// Positions of the stores ("save preset") among received lines.
inline QList<int> savesIn(const QStringList& lines) {
    QList<int> out;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("18 05000001 ")))
            out << l.mid(12, 2).toInt(nullptr, 16) + 256 * l.mid(14, 2).toInt(nullptr, 16);
    return out;
}

// The longest name the pedal keeps: 16 printable ASCII characters, here of the widest.
inline const QString kLongestName = QString(16, QLatin1Char('W'));

class Fixture {
public:
    explicit Fixture(const QString& settingsFolder, const QString& locale = "en_US") {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
        QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder);
        QSettings().setValue(QStringLiteral("firstInstallation"), false);
        Toast::setDurations({50, 10});
        pedal = std::make_unique<PedalProcess>();
        pedal->exportSocket();
        app = std::make_unique<MyApp>(locale);
        app->showWindow(QSize(1400, 740), false);
        GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
            &listener, [this](const RvMessageNoticeEvent& e) {
                if (e.code == 0x10000000) ++presetDataNotices;
            });
    }
    ~Fixture() {
        app.reset();
        pedal.reset();
    }

    ConnectionStatus status() { return app->homePage().statusController().status(); }
    // The main layout shown with the list laid out.
    bool connected() {
        return status() == ConnectionStatus::connected && column() &&
               column()->rowsView()->viewport()->width() > 200;
    }
    RvPresetListWidget* column() { return app->window().findChild<RvPresetListWidget*>(); }
    PresetListSourceController& source() { return *column()->source(); }
    PresetRowsView& rows() { return *column()->rowsView(); }
    QWidget* window() { return &app->window(); }

    // Brings the row of a filtered index into view at once and gives it back; none when the
    // column went meanwhile (the link dropped).
    RvPresetItem* row(int filteredIndex) {
        // A scroll that brings the selection into view would move the rows under the mouse.
        if (!QTest::qWaitFor(
                [this] { return !column() || !source().scrollController().isAnimating(); }, 2000))
            qWarning("the list was still scrolling");
        if (!column()) return nullptr;
        PresetRowsView& view = rows();
        const int top = filteredIndex * PresetRowsView::kRowHeight;
        QScrollBar* bar = view.verticalScrollBar();
        if (top < bar->value() || top + PresetRowsView::kRowHeight > bar->value() + view.viewport()->height())
            bar->setValue(top);
        return view.rowFor(filteredIndex);
    }
    void click(int filteredIndex, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        RvPresetItem* r = row(filteredIndex);
        QVERIFY(r);
        press(*r, Qt::LeftButton, modifiers, tapPoint(*r));
    }
    // A press and a release on a row, as the window hands them over.
    static void press(QWidget& w, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                      QPoint at) {
        const QPointF global = w.mapToGlobal(QPointF(at));
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), global, button, button, modifiers);
        QCoreApplication::sendEvent(&w, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton,
                       modifiers);
        QCoreApplication::sendEvent(&w, &up);
    }
    // Clicks land a little apart each time, as a user's do.
    QPoint tapPoint(const RvPresetItem& r) {
        return r.tapArea().center() + QPoint((++clicks % 2) ? 30 : -30, 0);
    }
    void rightClick(int filteredIndex) {
        RvPresetItem* r = row(filteredIndex);
        QVERIFY(r);
        press(*r, Qt::RightButton, Qt::NoModifier, tapPoint(*r));
    }
    // A key as the list receives it; a repeat is a press and release pair, as X11 sends it.
    void key(QEvent::Type type, Qt::Key k, bool repeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, k, modifiers, QString(), repeat);
        QCoreApplication::sendEvent(&rows(), &event);
    }
    void hold(Qt::Key k, int ms) {
        rows().setFocus();
        key(QEvent::KeyPress, k);
        for (int t = 0; t < ms; t += 50) {
            QTest::qWait(50);
            key(QEvent::KeyRelease, k, true);
            key(QEvent::KeyPress, k, true);
        }
        key(QEvent::KeyRelease, k);
    }

    WarningDialog* warning() {
        for (OverlayRoute* r : DialogHelper::openDialogs(window()))
            if (auto* w = qobject_cast<WarningDialog*>(r); w && w->isOpen()) return w;
        return nullptr;
    }
    static QAbstractButton* button(QWidget* dialog, const char* name) {
        return dialog ? dialog->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
    }

    // Waits for the main layout, then puts the pedal on `preset` with no unsaved edits and
    // forgets what it received; the list is free again.
    bool reset(int preset = 2) {
        if (!QTest::qWaitFor([this] { return connected(); }, 20000)) return false;
        DialogHelper::dismiss(window());
        source().searchText.set(QString());
        source().styleFilter.set(QStringLiteral("All"));
        source().manageMode.set(false);
        source().selectedIndexes.set({});
        // Settled once the data of that preset has arrived and the list is free again.
        const int before = presetDataNotices;
        pedal->control({"footswitch", std::to_string(preset)});
        const bool settled = QTest::qWaitFor(
            [&] {
                return presetDataNotices > before && source().selectedIndex() == preset &&
                       column()->switching()->readyForChange() &&
                       !column()->switching()->keyNavigating() &&
                       !source().isCurrentPresetModified();
            },
            5000);
        received(*pedal);
        return settled;
    }
    // Renames a preset through the device model, as the rename dialog does, and waits until
    // the list holds the pedal's answer.
    bool rename(int index, const QString& name) {
        if (!source().model().presetRename(index, name)) return false;
        return QTest::qWaitFor(
            [&] {
                const std::optional<RvPresetListModel> entry = source().entryAt(index);
                return entry && entry->name == name;
            },
            5000);
    }
    // Makes the pedal's current preset modified, as a knob turned on the pedal does.
    bool modify() {
        pedal->control({"module-switch", "0", "0"});
        return QTest::qWaitFor([this] { return source().isCurrentPresetModified(); }, 5000);
    }

    std::unique_ptr<PedalProcess> pedal;
    std::unique_ptr<MyApp> app;
    QObject listener;
    int presetDataNotices = 0;
    int clicks = 0;
};

}  // namespace preset_list_test
