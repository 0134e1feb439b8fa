#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class DropdownSearch;
class QLabel;
class RvAlgorithmController;
class RvAlgorithmKnobPanel;
class RvAlgorithmModelList;
class RvDeleteDropArea;

// The model and knob editor under the effect chain: the selected module's category as a
// title; the model-type drop-down over the category's model list; the shown model's
// description and knob controls; "Import IR" for the IR category; and, while a chain module
// is dragged, the "Delete" area over all of it.
//
// It observes the chain's controller and `RvAlgorithmController` and updates in place, once
// per turn of the event loop however many notifications arrived. It sends only what the user
// does: a tapped model row, a knob turned (through the knob's own change action).
class RvAlgorithmModelEdit : public QWidget {
    Q_OBJECT
public:
    explicit RvAlgorithmModelEdit(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    DropdownSearch* classifyDropdown() const { return classify_; }
    RvAlgorithmModelList* modelList() const { return models_; }
    RvAlgorithmKnobPanel* knobPanel() const { return knobs_; }
    RvDeleteDropArea* deleteArea() const { return deleteArea_; }

    // Runs a pending update at once (tests and measurements).
    void updateNow();
    bool isUpdatePending() const { return updatePending_; }

    // What "Import IR" calls: opens the IR manager over the main window. Replaceable, so that
    // tests can see the call.
    static std::function<void()>& irManagerOpener();

signals:
    // After each update of what the editor shows (tests and measurements wait for it).
    void refreshed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    RvAlgorithmController* controller();
    void scheduleUpdate(bool closePopup);
    void refresh();
    void onRowTapped(int row);
    void onClassifyChosen(int index, const QString& text);

    QPointer<RvAlgorithmController> algorithm_;
    QPointer<QObject> chain_;
    bool updatePending_ = false;
    bool closePopupPending_ = false;

    QLabel* title_ = nullptr;
    DropdownSearch* classify_ = nullptr;
    RvAlgorithmModelList* models_ = nullptr;
    RvAlgorithmKnobPanel* knobs_ = nullptr;
    RvDeleteDropArea* deleteArea_ = nullptr;
};
