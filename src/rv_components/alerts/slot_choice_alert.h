#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

#include "rv_components/alerts/rv_alert.h"
#include "rv_components/alerts/slot_selection.h"

class List_checkBox;
class PlateButton;
class QLabel;

// The alert that chooses a slot for each file: a title, the count line "(ticked / files)", a
// bordered scrolling list of check-box rows, "All Select", "Cancel" and "Import". "Import" is
// darkened and does nothing while fewer slots than files are ticked.
class SlotChoiceAlert : public RvAlert {
    Q_OBJECT
public:
    struct Look {
        QString title;
        QString countText;    // translated; " (n / N)" follows it
        QString refusedText;  // the toast when a tick would exceed the files
        int cardWidth = 450;
        bool closeCross = false;
        int countBandHeight = 0;  // 0: the line's own height
        QSize box;
        int rowWidth = 300;
        int rowGap = 1;
        int scrollBarWidth = 4;
        QSize cancelSize{80, 40};
        const char* cancelText = "#666666";
        QSize importSize{80, 40};
    };

    // `onImport` runs when the enabled "Import" is pressed.
    SlotChoiceAlert(QWidget* window, Behaviour behaviour, Look look, SlotSelection selection,
                    const QStringList& rowTitles, std::function<void(SlotChoiceAlert&)> onImport);

    const SlotSelection& selection() const { return selection_; }
    QList<List_checkBox*> rows() const { return rows_; }

private:
    void onRow(int slot, bool value);
    void refresh();

    Look look_;
    SlotSelection selection_;
    std::function<void(SlotChoiceAlert&)> onImport_;
    QList<List_checkBox*> rows_;
    QLabel* count_ = nullptr;
    List_checkBox* allSelect_ = nullptr;
    PlateButton* import_ = nullptr;
};
