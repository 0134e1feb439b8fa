#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class DropdownSearch;
class QLabel;
class RvSlider;
class RvSwitchController;

// The labelled rows of the settings pages. A row reports the user's choice to the callback its
// owner gives and sends nothing itself. Owners update a row in place (`apply`), which never
// reports: a refresh from the pedal must not send anything back.

// A switch: the translated title, then an 80 x 30 plate showing "ON" or "OFF" and the on or
// off picture. A click on the plate flips the row's controller and reports the new state.
class GlobalSwitchRow : public QWidget {
    Q_OBJECT
public:
    GlobalSwitchRow(const QString& title, bool value, std::function<void(bool)> onChanged,
                    int fieldWidth, int textWidth, QWidget* parent = nullptr);

    // Shows `value` (the owner's record) without reporting.
    void apply(bool value);
    bool value() const;
    RvSwitchController& controller() const { return controller_; }
    QWidget* plate() const { return plate_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QString title_;
    RvSwitchController& controller_;
    std::function<void(bool)> onChanged_;
    QLabel* label_;
    QWidget* plate_;
};

// A drop-down: the title as given, then a 150 x 30 field over the translated non-empty items.
class GlobalDownboxRow : public QWidget {
    Q_OBJECT
public:
    using Changed = std::function<void(int index, const QString& valuename)>;

    GlobalDownboxRow(const QString& title, const QStringList& items, int index, Changed onChanged,
                     std::optional<QString> selectName, QWidget* parent = nullptr);

    // Shows the owner's title, items and selection without reporting. While the list is open
    // the selection waits until it closes, so a refresh never pulls an entry from under the
    // user's pointer.
    void apply(const QString& title, const QStringList& items, int index,
               std::optional<QString> selectName = std::nullopt);

    DropdownSearch* field() const { return field_; }
    QString shownText() const;

    // What the field shows for these items (untranslated) and this selection: the shown items
    // are the translations of the non-empty items; the selected one is `selectName` when
    // given, else the shown item at `index` when there is one, else the first.
    struct Shown {
        QStringList items;
        QList<int> rawPositions;  // the position in `items` of each shown item
        QString selected;
        int selectedIndex = -1;  // among the shown items; -1 for a `selectName`
    };
    static Shown shownFor(const QStringList& items, int index,
                          const std::optional<QString>& selectName);

private:
    void applyNow();

    QString title_;
    QStringList items_;
    int index_;
    std::optional<QString> selectName_;
    Shown shown_;
    Changed onChanged_;
    QLabel* label_;
    DropdownSearch* field_;
    bool pending_ = false;
};

// A slider from -20 to 20 shown in dB: the title as given, then a 400-wide slider.
class GlobalSliderRow : public QWidget {
    Q_OBJECT
public:
    GlobalSliderRow(const QString& title, double value, std::function<void(double)> onChanged,
                    QWidget* parent = nullptr);

    // The value is left alone while the user drags or types; the last one given during a drag
    // is shown when the user lets go.
    void apply(const QString& title, double value);
    RvSlider* slider() const { return slider_; }

private:
    QLabel* label_;
    RvSlider* slider_;
};

namespace GlobalWidgets {

inline constexpr int kTitleWidth = 120;
inline constexpr int kGap = 10;

// `title` untranslated: the row translates it and keeps its value under it.
GlobalSwitchRow* getSwitchBtn(const QString& title, bool value, std::function<void(bool)> onChanged,
                              int fieldWidth = 150, int textWidth = kTitleWidth);
// `items` untranslated, at least one of them not empty.
GlobalDownboxRow* getDownbox(const QString& title, const QStringList& items, int index,
                             GlobalDownboxRow::Changed onChanged,
                             std::optional<QString> selectName = std::nullopt);
GlobalSliderRow* getParameSlider(const QString& title, double value,
                                 std::function<void(double)> onChanged);

}  // namespace GlobalWidgets
