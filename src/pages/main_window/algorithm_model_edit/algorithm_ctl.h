#pragma once

#include "pages/main_window/effect_chain/effect_selection_target.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

// What the model editor shows of the selected chain module: its category, its model and the
// model-type filter of the model list. The effect chain's controller points it at the selected
// module; the editor page observes `changed` and updates in place.
//
// `notify` is deferred and coalesced: every notify of one turn of the event loop gives one
// `changed` once the code that notified has returned, so observers see the fields after all
// the steps of an action (a row tap selects the row and only then sets the model).
class RvAlgorithmController : public QObject, public EffectSelectionTarget {
    Q_OBJECT
public:
    RvAlgorithmController();
    ~RvAlgorithmController() override;

    // What the effect chain sets when a position is selected or the chain is rebuilt.
    QString selectionClassify() const override { return classify; }
    void pointAtModel(int module, int fxid, int index, const std::optional<QString>& filter,
                      bool notifyNow) override;

    // The shown model's place in the model list under `classify`; -1 when it is not in it.
    int listIndex = 0;
    // The model-type filter; "All" lists every model of the category.
    QString classify = QStringLiteral("All");
    int moduleId = 0;    // module number (category) shown
    int modelFxid = -1;  // model number of the shown model

    // Subscribes to the pedal's notices that change what the editor shows (parameter values,
    // user IR names); `onClose` ends the subscription.
    void onInit();
    void onClose();
    bool isSubscribed() const { return subscription_ != nullptr; }

    void selectItem(int index);
    void selectedClassic(const QString& text);

    // Asks observers to update; one `changed` per turn however often it is called.
    void notify();
    bool isNotifyPending() const { return notifyPending_; }

    // The notices after which the editor updates.
    static bool isWatchedNotice(std::int64_t code);

signals:
    void changed();

private:
    QPointer<QObject> subscription_;
    bool notifyPending_ = false;
};
