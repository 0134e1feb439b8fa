/*
 * Builds the labelled rows of the settings pages: a switch, a drop-down and a slider, each a
 * right-aligned title label plus a fixed-size field in a zero-margin horizontal layout that ends
 * in a stretch. A user action reaches the owner's callback, while the apply methods only change
 * what is shown. A switch row keeps its state in the RvSwitchController registered under its
 * untranslated title, and a custom plate paints that state and turns clicks into toggles. A
 * drop-down row translates its items, drops the empty ones, and maps each shown position back to
 * the item's place in the owner's list.
 */
#include "widgets/global_widgets/global_widgets.h"

#include "common/l10n/rv_translator.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/global_widgets/rv_switch_controller.h"
#include "widgets/sliders/rv_slider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// kPlate fills both the switch plate and the drop-down field; kRowHeight gives every field the
// same height of 30.
constexpr QColor kPlate(0x44, 0x45, 0x47);
constexpr QColor kText(0xCC, 0xCC, 0xCC);
constexpr int kRowHeight = 30;

// The label has a fixed width and right alignment, so the titles of stacked rows line up at their
// right edges; an empty text can be filled in later.
QLabel* rowTitle(const QString& text, int width, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("rowTitle"));
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = label->font();
    f.setPixelSize(SharedTextSize::of(14));
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: #CCCCCC;"));
    return label;
}

QHBoxLayout* rowLayout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // GlobalWidgets::kGap separates the title from the field.
    layout->setSpacing(GlobalWidgets::kGap);
    return layout;
}

// The 80 x 30 plate of a switch row: "ON" or "OFF", then the picture, right-aligned. A press
// and release on it is a click.
class SwitchPlate : public QWidget {
public:
    // Every change of the controller's value repaints the plate, whether it comes from a click,
    // from apply, or from another row sharing the same controller.
    SwitchPlate(RvSwitchController& controller, std::function<void()> clicked, QWidget* parent)
        : QWidget(parent), controller_(controller), clicked_(std::move(clicked)) {
        setObjectName(QStringLiteral("switchPlate"));
        // The plate is always 80 x 30, whatever width the field around it has.
        setFixedSize(80, kRowHeight);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setPixelSize(SharedTextSize::of(14));
        setFont(f);
        controller_.value.listen(this, [this](const bool&) { refresh(); });
        refresh();
    }
    void refresh() {
        // The shown text, for whoever reads the row without painting it.
        setProperty("shownText", shownText());
        update();
    }
    QString shownText() const {
        return rvTr(controller_.value() ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kPlate);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
        const bool on = controller_.value();
        // The picture is 20 x 20, its right edge 10 from the plate's edge: on the 80 x 30 plate it
        // sits at x 50, y 5, which leaves the text the span from 0 to 40.
        const QRect picture(width() - 10 - 20, (height() - 20) / 2, 20, 20);
        const QPixmap image =
            assetPixmap(on ? QStringLiteral("assets/image/settings/settings_btn_on.png")
                           : QStringLiteral("assets/image/settings/settings_btn_off.png"));
        if (image.isNull()) {
            // Without the picture the state still shows: a filled or an empty dot.
            p.setPen(QPen(kText, 1.5));
            p.setBrush(on ? QColor(0xFFF4B755u) : Qt::transparent);
            p.drawEllipse(QRectF(picture).adjusted(3, 3, -3, -3));
        } else {
            p.drawPixmap(picture, image);
        }
        p.setPen(kText);
        p.drawText(QRect(0, 0, picture.left() - 10, height()), Qt::AlignRight | Qt::AlignVCenter,
                   shownText());
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Only a left press arms the click; any other button disarms it.
        pressed_ = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A press inside that is dragged out and released outside is not a click; a release with
        // another button also clears pressed_ without clicking.
        const bool click = pressed_ && event->button() == Qt::LeftButton &&
                           rect().contains(event->position().toPoint());
        pressed_ = false;
        event->accept();
        // The callback runs last, after the event is handled.
        if (click && clicked_) clicked_();
    }
    void changeEvent(QEvent* event) override {
        // The text comes from rvTr, so a language change has to redraw it.
        if (event->type() == QEvent::LanguageChange) refresh();
        QWidget::changeEvent(event);
    }

private:
    // The registry never removes controllers, so this reference stays valid for as long as the
    // plate exists.
    RvSwitchController& controller_;
    std::function<void()> clicked_;
    bool pressed_ = false;
};

}  // namespace

// The controller is looked up by the untranslated title, so every row with that title shares one
// state.
GlobalSwitchRow::GlobalSwitchRow(const QString& title, bool value,
                                 std::function<void(bool)> onChanged, int fieldWidth, int textWidth,
                                 QWidget* parent)
    : QWidget(parent),
      title_(title),
      controller_(RvSwitchController::forTag(title)),
      onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("switchRow"));
    // Writing to the shared controller also changes every other row with the same title.
    controller_.value.set(value);
    auto* layout = rowLayout(this);
    // The label starts empty; retranslate fills it at the end of the constructor.
    label_ = rowTitle(QString(), textWidth, this);
    auto* field = new QWidget(this);
    // The plate sits at the field's left edge; with the default width of 150, the remaining 70
    // stays empty.
    field->setFixedSize(fieldWidth, kRowHeight);
    plate_ = new SwitchPlate(
        controller_,
        [this] {
            // The switch shows its new state at once; the record follows when the pedal
            // answers.
            controller_.toggleSwitch();
            // The callback gets the value after the toggle: from false, it reports true.
            if (onChanged_) onChanged_(controller_.value());
        },
        field);
    plate_->move(0, 0);
    layout->addWidget(label_);
    layout->addWidget(field);
    layout->addStretch(1);
    retranslate();
}

void GlobalSwitchRow::apply(bool value) {
    // Only the observable changes, and its listener repaints the plate; onChanged_ is not called.
    controller_.value.set(value);
}

bool GlobalSwitchRow::value() const {
    return controller_.value();
}

void GlobalSwitchRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void GlobalSwitchRow::retranslate() {
    // title_ keeps the untranslated text, so each language change translates it again from the
    // source.
    label_->setText(rvTr(title_));
}

// For items {"A", "", "B"} and index 1, the shown items are the translations of A and B,
// rawPositions is {0, 2} and B is selected at 1. An index of 5 falls back to the first item. A
// selectName "X" selects "X" and leaves selectedIndex at -1. A list with no non-empty items leaves
// both empty and -1.
GlobalDownboxRow::Shown GlobalDownboxRow::shownFor(const QStringList& items, int index,
                                                   const std::optional<QString>& selectName) {
    Shown shown;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].isEmpty()) continue;
        shown.items << rvTr(items[i]);
        shown.rawPositions << i;
    }
    // The index counts the shown items only, while a choice reports its place among all the
    // items: the two differ only for lists with empty entries.
    if (selectName) {
        shown.selected = *selectName;
    } else if (index >= 0 && index < shown.items.size()) {
        shown.selected = shown.items[index];
        shown.selectedIndex = index;
    } else if (!shown.items.isEmpty()) {
        shown.selected = shown.items.front();
        shown.selectedIndex = 0;
    }
    return shown;
}

GlobalDownboxRow::GlobalDownboxRow(const QString& title, const QStringList& items, int index,
                                   Changed onChanged, std::optional<QString> selectName,
                                   QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("downboxRow"));
    auto* layout = rowLayout(this);
    // The title is shown as given; this row does not translate it.
    label_ = rowTitle(title, GlobalWidgets::kTitleWidth, this);

    DropdownSearch::Config config;
    config.buttonPicture = DropdownSearchIcon();
    config.dfTextStyle = {kText, SharedTextSize::of(14)};
    config.itemStyle = {QColor(0xFFCECECEu), SharedTextSize::of(13)};
    config.maxHeight = 150;
    DropdownDecoration decoration;
    decoration.fill = kPlate;
    decoration.radius = 2;
    decoration.focusedRadius = 2;
    decoration.borderWidth = 0;
    decoration.focusedBorderWidth = 0;
    decoration.horizontalPadding = 10;
    config.dropdownSearchDecoration = decoration;
    // field_ must exist before apply, because applyNow reads its config.
    field_ = new DropdownSearch(config, this);
    field_->setObjectName(QStringLiteral("downboxField"));
    field_->setFixedSize(150, kRowHeight);
    connect(field_, &DropdownSearch::changed, this, [this](int shownIndex, const QString&) {
        // The place in the shown list gives the item itself, so two items that read alike in
        // one language still report their own positions.
        if (shownIndex < 0 || shownIndex >= shown_.rawPositions.size()) return;
        // A shown index of 1 in the example above maps to raw position 2.
        const int raw = shown_.rawPositions[shownIndex];
        // The owner receives the raw position and the untranslated item, not the shown text.
        if (onChanged_) onChanged_(raw, items_[raw]);
    });
    layout->addWidget(label_);
    layout->addWidget(field_);
    layout->addStretch(1);
    // The first fill goes through the same path as every later update.
    apply(title, items, index, std::move(selectName));
}

void GlobalDownboxRow::apply(const QString& title, const QStringList& items, int index,
                             std::optional<QString> selectName) {
    label_->setText(title);
    // The values are stored at once even while the list is open, so a deferred update shows the
    // last values given, and several applies during one open list are shown only once.
    items_ = items;
    index_ = index;
    selectName_ = std::move(selectName);
    if (field_->isPopupOpen()) {
        // pending_ keeps repeated applies during one open list from adding more than one close
        // handler.
        if (!pending_) {
            pending_ = true;
            connect(field_->popup(), &OverlayRoute::routeClosed, this, [this] {
                pending_ = false;
                applyNow();
            });
        }
        return;
    }
    applyNow();
}

void GlobalDownboxRow::applyNow() {
    // shown_ is rebuilt from the stored values so the changed handler maps positions against what
    // is on screen.
    shown_ = shownFor(items_, index_, selectName_);
    // Starting from the current config keeps the field's styling; only the items and the selection
    // are replaced.
    DropdownSearch::Config config = field_->config();
    config.items = shown_.items;
    config.selectedIndex = shown_.selectedIndex;
    config.selectedItem = shown_.selected;
    field_->apply(config);
    // Mirrors the selection for readers that do not paint the field.
    field_->setProperty("shownText", shown_.selected);
}

QString GlobalDownboxRow::shownText() const {
    // Empty when the field has no selected item.
    return field_->getSelectedItem().value_or(QString());
}

GlobalSliderRow::GlobalSliderRow(const QString& title, double value,
                                 std::function<void(double)> onChanged, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sliderRow"));
    auto* layout = rowLayout(this);
    label_ = rowTitle(title, GlobalWidgets::kTitleWidth, this);
    RvSlider::Config config;
    // The slider's range is fixed at -20 to 20, whatever value is given.
    config.min = -20;
    config.max = 20;
    config.value = value;
    config.conversionCode = QStringLiteral("ValToStr_140");
    config.trackColor = QColor(0xFF444547u);
    slider_ = new RvSlider(config, this);
    slider_->setObjectName(QStringLiteral("sliderField"));
    slider_->slider()->setObjectName(QStringLiteral("sliderTrack"));
    slider_->valueField()->setObjectName(QStringLiteral("sliderValue"));
    slider_->setFixedSize(400, kRowHeight);
    // The callback is moved into the handler, which forwards every reported value and skips a null
    // callback.
    connect(slider_, &RvSlider::changed, this, [onChanged = std::move(onChanged)](double v) {
        if (onChanged) onChanged(v);
    });
    layout->addWidget(label_);
    layout->addWidget(slider_);
    layout->addStretch(1);
}

void GlobalSliderRow::apply(const QString& title, double value) {
    label_->setText(title);
    // Copies the current config so that only the value changes.
    RvSlider::Config config = slider_->config();
    config.value = value;
    slider_->apply(config);
}

namespace GlobalWidgets {

// Each factory returns a row without a parent; whoever adds it to a layout or a parent takes
// ownership.
GlobalSwitchRow* getSwitchBtn(const QString& title, bool value, std::function<void(bool)> onChanged,
                              int fieldWidth, int textWidth) {
    return new GlobalSwitchRow(title, value, std::move(onChanged), fieldWidth, textWidth);
}

GlobalDownboxRow* getDownbox(const QString& title, const QStringList& items, int index,
                             GlobalDownboxRow::Changed onChanged,
                             std::optional<QString> selectName) {
    return new GlobalDownboxRow(title, items, index, std::move(onChanged), std::move(selectName));
}

GlobalSliderRow* getParameSlider(const QString& title, double value,
                                 std::function<void(double)> onChanged) {
    return new GlobalSliderRow(title, value, std::move(onChanged));
}

}  // namespace GlobalWidgets
