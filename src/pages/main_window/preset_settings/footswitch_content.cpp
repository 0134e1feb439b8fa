/*
 * Builds the footswitch tab: tap and hold function fields for footswitches A to D, and tap fields
 * for the three pairs. Each field is a search drop-down with an LED dot over its left end. A field
 * reports a choice as the pedal's function number, and the tab sends that number with its command
 * and footswitch index; setRecord only shows what the record holds. The drop-down lists follow the
 * order of footswitchFunctions, so a place in a list maps back to a function. Reset first asks in
 * a warning dialog, which closes if the preset changes.
 */
#include "pages/main_window/preset_settings/footswitch_content.h"

#include "common/l10n/rv_translator.h"
#include "common/style/rv_functions.h"
#include "model/records/rv_model_preset.h"
#include "model/rv_model_preset_control.h"
#include "model/rv_protocol_codes.h"
#include "pages/main_window/preset_settings/preset_settings_entries.h"
#include "pages/main_window/preset_settings/preset_settings_look.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/preset_bound_dialog.h"
#include "widgets/common/warning_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace preset_settings;

namespace {

// Width of the dot strip over a field's left end.
constexpr int kDotStrip = 18;
constexpr int kFieldWidth = 150;
// Pair fields are wider than single ones, and their heads take the same width so each head sits
// over its field.
constexpr int kComboWidth = 202;

// Gives the translated names in footswitchFunctions order, so a drop-down index is a place in this
// list.
QStringList translatedFunctionNames() {
    QStringList names;
    for (const FootswitchFunction& f : footswitchFunctions) names << rvTr(QLatin1String(f.name));
    return names;
}

// The stored number of a footswitch; none for an entry the record lacks.
std::optional<int> entry(const std::vector<int>& list, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return std::nullopt;
    return list[static_cast<std::size_t>(i)];
}

QLabel* centredHead(QWidget* parent, const QString& text, int width) {
    QLabel* label = tabLabel(parent, 0xFFFFFFFF, 13, true);
    label->setText(text);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// The LED dot: an 8 x 8 circle with a black border, filled with the function's colour.
class FootswitchLedDot : public QWidget {
public:
    using QWidget::QWidget;
    QColor colour;

protected:
    // Centres the 8 x 8 circle in the widget. With an invalid colour, only the black outline is
    // drawn.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(colour.isValid() ? QBrush(colour) : QBrush(Qt::NoBrush));
        p.drawEllipse(QRectF(width() / 2.0 - 4, height() / 2.0 - 4, 8, 8));
    }
};

FootswitchFunctionField::FootswitchFunctionField(int width, QWidget* parent) : QWidget(parent) {
    setFixedSize(width, kControlHeight);
    field_ = new DropdownSearch(dropdownConfig(translatedFunctionNames(), 0, 14), this);
    field_->setGeometry(rect());
    // Over the field's left end; clicks go through to the field.
    auto* dot = new FootswitchLedDot(this);
    dot->setObjectName(QStringLiteral("ledDot"));
    dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    dot->setGeometry(0, 0, kDotStrip, kControlHeight);
    dotStrip_ = dot;
    connect(field_, &DropdownSearch::changed, this, [this](int index) {
        // An index outside the function list is dropped. A name that getFsValueWithName maps to a
        // negative number is never emitted.
        if (index < 0 || index >= static_cast<int>(footswitchFunctions.size())) return;
        // The untranslated name at the chosen place gives the pedal's number.
        const int number =
            getFsValueWithName(QLatin1String(footswitchFunctions[std::size_t(index)].name));
        if (number >= 0) emit chosen(number);
    });
}

void FootswitchFunctionField::showFunction(int number) {
    // The name, the dot colour and the shown text all follow the number. The colour is kept for
    // dotColour().
    name_ = getFsFuncNameWithValue(number);
    dot_ = ledColourFor(name_).value_or(QColor());
    // dotStrip_ only ever holds the FootswitchLedDot made in the constructor, so this cast matches
    // it.
    static_cast<FootswitchLedDot*>(dotStrip_)->colour = dot_;
    dotStrip_->update();
    const QStringList names = translatedFunctionNames();
    const QString shown = rvTr(name_);
    // The translated name is looked up in the list. When it is absent, indexOf gives -1 and the
    // name is still passed as the text to show.
    showChoice(field_, names, int(names.indexOf(shown)), shown, 14);
}

FootswitchContent::FootswitchContent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FootswitchContent"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* area = borderedArea(this, "footswitchArea");
    outer->addWidget(area);
    outer->addStretch(1);

    auto* rows = new QVBoxLayout(area);
    rows->setContentsMargins(10, 18, 10, 18);
    rows->setSpacing(0);

    // Every row is a 46-wide label, then its cells, then a stretch, so the columns line up across
    // rows.
    auto addRow = [&](QLabel* label, const QList<QWidget*>& cells) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        label->setFixedWidth(46);
        line->addWidget(label);
        for (QWidget* cell : cells) line->addWidget(cell);
        line->addStretch(1);
        rows->addLayout(line);
    };

    QList<QWidget*> heads;
    // Heads are as wide as the fields below, so each letter is centred over its column.
    for (const char* head : {"A", "B", "C", "D"})
        heads << centredHead(area, QLatin1String(head), kFieldWidth);
    QLabel* fs = tabLabel(area, 0xFFFFFFFF, 13, true);
    fs->setText(QStringLiteral("FS"));
    addRow(fs, heads);
    rows->addSpacing(12);

    QList<QWidget*> taps, holds, combos;
    for (int i = 0; i < 4; ++i) {
        taps << (tap_[i] = new FootswitchFunctionField(kFieldWidth, area));
        holds << (hold_[i] = new FootswitchFunctionField(kFieldWidth, area));
        tap_[i]->setObjectName(QStringLiteral("tap%1").arg(i));
        hold_[i]->setObjectName(QStringLiteral("hold%1").arg(i));
        // Each lambda captures its own i, so field i is sent with footswitch index i.
        connect(tap_[i], &FootswitchFunctionField::chosen, this, [i](int number) {
            RvModelPresetControl::sharedInstance().setFSSettings(RvPresetCmd::fsTap, i, number);
        });
        connect(hold_[i], &FootswitchFunctionField::chosen, this, [i](int number) {
            RvModelPresetControl::sharedInstance().setFSSettings(RvPresetCmd::fsHold, i, number);
        });
    }
    addRow(tapLabel_ = tabLabel(area), taps);
    rows->addSpacing(8);
    addRow(holdLabel_ = tabLabel(area), holds);

    rows->addSpacing(18);
    rows->addWidget(thinLine(area, Qt::Horizontal, kBorder));
    rows->addSpacing(18);

    QList<QWidget*> pairHeads;
    for (const char* head : {"A+B", "B+C", "C+D"})
        pairHeads << centredHead(area, QLatin1String(head), kComboWidth);
    addRow(comboLabel_ = tabLabel(area, 0xFFFFFFFF, 13, true), pairHeads);
    rows->addSpacing(20);
    for (int i = 0; i < 3; ++i) {
        combos << (combo_[i] = new FootswitchFunctionField(kComboWidth, area));
        combo_[i]->setObjectName(QStringLiteral("combo%1").arg(i));
        // Pair i is sent as fsComboTap with index i: 0 for A+B, 1 for B+C, 2 for C+D.
        connect(combo_[i], &FootswitchFunctionField::chosen, this, [i](int number) {
            RvModelPresetControl::sharedInstance().setFSSettings(RvPresetCmd::fsComboTap, i,
                                                                 number);
        });
    }
    addRow(comboTapLabel_ = tabLabel(area), combos);

    rows->addSpacing(18);
    rows->addWidget(thinLine(area, Qt::Horizontal, kBorder));
    rows->addSpacing(18);

    reset_ = new QPushButton(area);
    reset_->setObjectName(QStringLiteral("resetButton"));
    reset_->setFixedSize(95, 30);
    reset_->setCursor(Qt::PointingHandCursor);
    reset_->setStyleSheet(
        QStringLiteral("QPushButton { color: #FFFFFF; background: #444547; "
                       "border: none; border-radius: 15px; font-size: 13px; }"
                       "QPushButton:hover { background: #55565A; }"));
    connect(reset_, &QPushButton::clicked, this, &FootswitchContent::askReset);
    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    resetRow->addWidget(reset_);
    rows->addLayout(resetRow);
    // Gives the labels and the button their text before any record is shown.
    retranslate();
}

void FootswitchContent::setRecord(const RvModelPreset& preset) {
    // Footswitches A to D and the three pairs; the record's further footswitches are not this
    // tab's.
    for (int i = 0; i < 4; ++i) {
        // A footswitch that the record lacks is shown as number -1.
        tap_[i]->showFunction(entry(preset.fs.stompFSClick, i).value_or(-1));
        hold_[i]->showFunction(entry(preset.fs.stompFSHold, i).value_or(-1));
    }
    for (int i = 0; i < 3; ++i)
        combo_[i]->showFunction(entry(preset.fs.stompFSABClick, i).value_or(-1));
    retranslate();
}

void FootswitchContent::changeEvent(QEvent* event) {
    // Only labels and the button follow a language change here. The fields' names change on the
    // next setRecord.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void FootswitchContent::retranslate() {
    tapLabel_->setText(rvTr(QStringLiteral("Tap")));
    holdLabel_->setText(rvTr(QStringLiteral("Hold")));
    comboLabel_->setText(rvTr(QStringLiteral("Combo")));
    comboTapLabel_->setText(rvTr(QStringLiteral("Tap")));
    reset_->setText(rvTr(QStringLiteral("Reset")));
}

void FootswitchContent::askReset() {
    // Asked in the settings window itself: this run has no main window.
    WarningDialog* question = DialogHelper::showWarningDialog(
        QStringLiteral("Reset footswitch settings.Are you sure to continue?"),
        [] { RvModelPresetControl::sharedInstance().resetFS(); },
        QStringLiteral("Footswitch Reset"),
        WarningDialogOptions().withContext(window()).withCancel([] {}).withClose([] {}));
    // The reset acts on the pedal's current preset: after a switch it would reset another one.
    closeWhenThePresetChanges(question);
}
