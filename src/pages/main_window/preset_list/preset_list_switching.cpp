#include "pages/main_window/preset_list/preset_list_switching.h"

#include "common/l10n/rv_translator.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/preset_bound_dialog.h"
#include "widgets/common/warning_dialog.h"

#include <QKeyEvent>

namespace {

bool isArrow(int key) {
    return key == Qt::Key_Down || key == Qt::Key_Up;
}

void addOnce(QList<int>& list, int value) {
    if (!list.contains(value)) list.append(value);
}

}  // namespace

PresetListSwitching::PresetListSwitching(PresetListSourceController& source,
                                         ListSelectedController* tabs, QObject* parent)
    : QObject(parent), source_(source), tabs_(tabs) {
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &PresetListSwitching::settled);
}

bool PresetListSwitching::onPresetTab() const {
    return !tabs_ || tabs_->tabIndex() == 0;
}

void PresetListSwitching::startTimer(int ms, bool freesList) {
    if (listTimer_) listTimer_->deleteLater();
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, freesList] {
        if (freesList) {
            readyForChange_ = true;
            // A switch the pedal never answered holds the view of the old preset no longer
            // than the list.
            source_.model().endPresetChangeWait();
        }
        // An expired timer does not count as running.
        if (listTimer_ == timer) listTimer_ = nullptr;
        timer->deleteLater();
    });
    listTimer_ = timer;
    timer->start(ms);
}

void PresetListSwitching::tap(int m, int f, Qt::KeyboardModifiers modifiers) {
    if (source_.manageMode()) {
        source_.selectedIndexes.update([m](QList<int>& s) {
            if (!s.removeOne(m)) s.append(m);
        });
        emit rebuildRequested();
        return;
    }
    if (!readyForChange_) {
        startTimer(kClickWaitMs, true);
        return;
    }
    emit focusRequested();
    const int selected = source_.selectedIndex();
    if (m == selected) {
        source_.selectedIndexes.set({});
        emit rebuildRequested();
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        source_.selectedIndexes.update([&](QList<int>& s) {
            addOnce(s, selected);
            addOnce(s, m);
        });
        emit rebuildRequested();
        return;
    }
    if (modifiers & Qt::ShiftModifier) {
        if (onPresetTab()) {
            // From the selected row to the tapped one; a selection the filter hides starts the
            // range at the tapped row.
            int from = source_.getFilteredItemsForListModelsIndex(selected);
            if (from < 0) from = f;
            source_.selectedIndexes.update([&](QList<int>& s) {
                for (int i = std::min(from, f); i <= std::max(from, f); ++i) {
                    const int model = source_.getListModelsIndexForFilteredItems(i);
                    if (model >= 0) addOnce(s, model);
                }
            });
        }
        emit rebuildRequested();
        return;
    }
    source_.selectedIndexes.set({});
    emit rebuildRequested();
    readyForChange_ = false;
    // Data that arrived before this switch does not free the list for it.
    settle_.stop();
    // The model's current index follows when the switch is actually sent.
    source_.updateSelectedIndex(m);
}

void PresetListSwitching::clickSwitchAbandoned() {
    readyForChange_ = true;
    keyNavigating_ = false;
    emit rebuildRequested();
}

bool PresetListSwitching::keyPress(QKeyEvent* event) {
    const int key = event->key();
    if ((event->modifiers() & Qt::ControlModifier) && key == Qt::Key_A) {
        QList<int> all;
        if (onPresetTab()) {
            const int count = static_cast<int>(source_.filteredItems().size());
            for (int f = 0; f < count; ++f) all << source_.getListModelsIndexForFilteredItems(f);
        }
        source_.selectedIndexes.set(all);
        emit rebuildRequested();
        return true;
    }
    if (!isArrow(key)) return false;
    const bool down = key == Qt::Key_Down;
    if (source_.isCurrentPresetModified())
        arrowWithSaveWarning(down);
    else
        arrowStep(down);
    return true;
}

void PresetListSwitching::arrowWithSaveWarning(bool down) {
    if (keyNavigating_) return;
    keyNavigating_ = true;
    QPointer<PresetListSwitching> self(this);
    auto confirm = [self, down] {
        if (!self) return;
        RvModelPresetControl& model = self->source_.model();
        const int current = model.currentIndex;
        const auto& list = *model.presetList;
        if (current >= 0 && current < list.size()) model.savePreset(current, list[current].name);
        self->stepPending_ = true;
        QTimer::singleShot(PresetListSourceController::kSaveThenSwitchMs, self, [self, down] {
            if (self) self->stepAndSend(down);
        });
    };
    auto cancel = [self, down] {
        if (self) self->stepAndSend(down);
    };
    auto close = [self] {
        if (!self) return;
        self->keyNavigating_ = false;  // the arrow keys answer again
        emit self->rebuildRequested();
    };
    keyAlert_ = DialogHelper::showWarningDialog(
        rvTr(QStringLiteral("Previous preset has been changed, do you want to save the preset?")),
        confirm, rvTr(QStringLiteral("Save")),
        WarningDialogOptions().withCancel(cancel).withClose(close));
    if (!keyAlert_) keyNavigating_ = false;
    // As for a click: a switch on the pedal meanwhile closes the question, which saves nothing.
    closeWhenThePresetChanges(keyAlert_, close);
}

void PresetListSwitching::stepAndSend(bool down) {
    stepPending_ = false;
    source_.updateSelectedIndexWithBool(down);
    source_.updateDeviceCurretIndex(source_.selectedIndex());
    // The switch is sent: the walk of this key is over.
    keyNavigating_ = false;
    emit rebuildRequested();
}

void PresetListSwitching::arrowStep(bool down) {
    if (!keyNavigating_ && !readyForChange_) return;
    keyNavigating_ = true;
    readyForChange_ = false;
    settle_.stop();
    if (timerRunning()) return;
    startTimer(kStepMs, false);
    source_.updateSelectedIndexWithBool(down);
    emit rebuildRequested();
}

bool PresetListSwitching::keyRelease(QKeyEvent* event) {
    // A held key repeats as press and release pairs; only the real release ends the walk.
    if (!isArrow(event->key())) return false;
    if (event->isAutoRepeat()) return true;
    // The warning, or the step after its answer, ends this key's walk.
    if ((keyAlert_ && keyAlert_->isOpen()) || stepPending_) return true;
    RvModelPresetControl& model = source_.model();
    const int selected = source_.selectedIndex();
    if (model.currentIndex != selected) {
        keyNavigating_ = false;
        source_.updateDeviceCurretIndex(selected);
    } else if (keyNavigating_) {
        // Back where it began: nothing to send, and the list answers again at once.
        keyNavigating_ = false;
        readyForChange_ = true;
        if (listTimer_) listTimer_->deleteLater();
        listTimer_ = nullptr;
    }
    emit rebuildRequested();
    return true;
}

void PresetListSwitching::presetDataArrived() {
    settle_.start(kSettleMs);
}

void PresetListSwitching::settled() {
    if (listTimer_) listTimer_->deleteLater();
    listTimer_ = nullptr;
    readyForChange_ = true;
}
