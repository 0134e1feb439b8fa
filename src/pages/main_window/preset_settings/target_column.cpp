/*
 * Builds one column of target controls and fills it from a Shown record. The column's own layout
 * holds a content widget above a stretch, so the rows stay at the top and showEmpty can hide
 * everything while the column keeps its place. Each row label keeps its untranslated word in a
 * "word" property, and showColumn rebuilds every label's text from that word and the column's
 * number, so a language change shows at the next showColumn. Choices in the drop-downs and slider
 * moves leave the column only as its four signals.
 */
#include "pages/main_window/preset_settings/target_column.h"

#include "common/l10n/rv_translator.h"
#include "pages/main_window/preset_settings/preset_settings_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace preset_settings;

namespace {

// "Module 1": the translated word, a blank and the column's number.
QString rowText(const char* word, int number) {
    // The word is translated before the number is added: for word "Para" and column 3, the English
    // text is "Para 3".
    return rvTr(QLatin1String(word)) + QLatin1Char(' ') + QString::number(number);
}

}  // namespace

TargetColumn::TargetColumn(int number, bool withRange, QWidget* parent)
    : QWidget(parent), number_(number) {
    // The stretch under content_ takes the height left over, so the rows stay packed at the top.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(this);
    outer->addWidget(content_);
    outer->addStretch(1);

    auto* rows = new QVBoxLayout(content_);
    rows->setContentsMargins(14, 16, 14, 16);
    rows->setSpacing(20);

    title_ = tabLabel(content_, 0xFFFFFFFF, 14, true);
    title_->setObjectName(QStringLiteral("columnTitle"));
    auto* head = new QVBoxLayout;
    head->setSpacing(8);
    head->addWidget(title_);
    head->addWidget(thinLine(content_, Qt::Horizontal));
    rows->addLayout(head);

    // The field starts with no choices; showColumn hands it the list and the chosen index each
    // time.
    module_ = new DropdownSearch(dropdownConfig({}, -1), content_);
    module_->setObjectName(QStringLiteral("moduleField"));
    module_->setFixedSize(kControlWidth, kControlHeight);
    // The index refers to the module list of the last showColumn, which the owner must map back
    // itself.
    connect(module_, &DropdownSearch::changed, this,
            [this](int index) { emit moduleChosen(index); });
    rows->addWidget(row(content_, "Module", &moduleLabel_, module_));

    effect_ = tabLabel(content_, 0xFF999999, 12);
    effect_->setObjectName(QStringLiteral("effectName"));
    effect_->setFixedSize(kControlWidth, kControlHeight);
    effect_->setWordWrap(false);
    rows->addWidget(row(content_, "Effect", &effectLabel_, effect_));

    para_ = new DropdownSearch(dropdownConfig({}, -1), content_);
    para_->setObjectName(QStringLiteral("paraField"));
    para_->setFixedSize(kControlWidth, kControlHeight);
    connect(para_, &DropdownSearch::changed, this, [this](int index) { emit paraChosen(index); });
    rows->addWidget(row(content_, "Para", &paraLabel_, para_));

    // Only a column built with withRange has the sliders, their labels and rangeRows_; otherwise
    // these stay null and showColumn skips them.
    if (withRange) {
        rangeRows_ = new QWidget(content_);
        auto* range = new QVBoxLayout(rangeRows_);
        range->setContentsMargins(0, 0, 0, 0);
        range->setSpacing(16);
        RvSlider::Config config;
        config.trackColor = QColor::fromRgba(kFieldFill);
        config.textColor = Qt::white;
        min_ = new RvSlider(config, rangeRows_);
        min_->setObjectName(QStringLiteral("minSlider"));
        max_ = new RvSlider(config, rangeRows_);
        max_->setObjectName(QStringLiteral("maxSlider"));
        for (RvSlider* s : {min_, max_}) s->setFixedHeight(kControlHeight);
        range->addWidget(row(rangeRows_, "Min", &minLabel_, min_));
        range->addWidget(row(rangeRows_, "Max", &maxLabel_, max_));
        // Slider changes are relayed signal to signal, carrying the slider's value unchanged.
        connect(min_, &RvSlider::changed, this, &TargetColumn::minMoved);
        connect(max_, &RvSlider::changed, this, &TargetColumn::maxMoved);
        rows->addWidget(rangeRows_);
    }
}

// Puts the label and the control on one line and writes the new label through `label` into the
// caller's member; the control is moved into the line.
QWidget* TargetColumn::row(QWidget* parent, const char* word, QLabel** label, QWidget* control) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    *label = tabLabel(line, 0xFFCCCCCC, 13);
    (*label)->setObjectName(QStringLiteral("rowLabel"));
    (*label)->setProperty("word", QLatin1String(word));
    layout->addWidget(*label);
    control->setParent(line);
    if (qobject_cast<RvSlider*>(control)) {
        // A slider takes the rest of the row, so that its track has room.
        (*label)->setFixedWidth(52);
        layout->addWidget(control, 1);
    } else {
        // A field or label keeps its fixed size and is pushed to the row's right end by the
        // stretch.
        layout->addStretch(1);
        layout->addWidget(control);
    }
    return line;
}

void TargetColumn::showColumn(const Shown& shown) {
    content_->setVisible(true);
    title_->setText(shown.title);
    // Min and max labels are null in a column without range rows.
    for (QLabel* label : {moduleLabel_, effectLabel_, paraLabel_, minLabel_, maxLabel_})
        if (label)
            label->setText(rowText(label->property("word").toByteArray().constData(), number_));
    showChoice(module_, shown.modules, shown.moduleIndex);
    // The name is cut to the field's width with an ellipsis; the tooltip keeps the whole name.
    effect_->setText(
        effect_->fontMetrics().elidedText(shown.effectName, Qt::ElideRight, kControlWidth));
    effect_->setToolTip(shown.effectName);
    showChoice(para_, shown.paras, shown.paraIndex);
    if (rangeRows_) {
        // When the range rows are hidden, the sliders are not applied and keep their earlier
        // values until shown again.
        rangeRows_->setVisible(shown.rangeRows);
        if (shown.rangeRows) {
            min_->apply(shown.min);
            max_->apply(shown.max);
        }
    }
}

void TargetColumn::showEmpty() {
    // Any open search list is closed first, since its field is hidden next.
    module_->closeDropDownSearch();
    para_->closeDropDownSearch();
    content_->setVisible(false);
}
