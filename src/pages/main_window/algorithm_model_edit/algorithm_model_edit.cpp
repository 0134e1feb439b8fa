/*
 * Builds the model editor and keeps it in step with the algorithm controller, the effect chain and
 * the catalogue. Every source of change (controller, chain, catalogue, locale, language events, a
 * tapped row) only calls scheduleUpdate, which queues one zero-delay refresh. That refresh
 * rebuilds the title, the drop-down items, the model list and the knob panel from the controller's
 * fields. The controllers are looked up lazily in controller(), so replacements are found again.
 */
#include "pages/main_window/algorithm_model_edit/algorithm_model_edit.h"

#include "common/common/rv_progress_color.h"
#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/preset_slot_operations.h"
#include "model/rv_model_preset_control.h"
#include "pages/main_window/algorithm_model_edit/algorithm_ctl.h"
#include "pages/main_window/algorithm_model_edit/algorithm_knob_panel.h"
#include "pages/main_window/algorithm_model_edit/algorithm_model_list.h"
#include "pages/main_window/algorithm_model_edit/delete_drop_area.h"
#include "pages/main_window/algorithm_model_edit/effect_chain_link.h"
#include "platform/dependency_registry.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/dropdown_search/dropdown_search.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

void openIrManagerFromEditor();  // ir_manager_opener.cpp

namespace {

// Width of the left column; the drop-down's box and its popup menu use it too, so they line up.
constexpr int kColumnWidth = 180;

// The category's last progress colour, or opaque light grey when it has none; it colours the title
// and the highlighted model row.
QColor lastColour(const QString& category) {
    const auto colours = getProgressColor(category);
    return colours.empty() ? QColor(0xFFCCCCCCu) : QColor::fromRgba(colours.back());
}

// Null when no preset control instance exists.
RvModelPreset* currentPreset() {
    return RvModelPresetControl::hasInstance()
               ? RvModelPresetControl::sharedInstance().currentPreset.get()
               : nullptr;
}

// The slot at the chain's selected position; -1 without a preset or a selection.
int selectedSlotId() {
    return slotIdAtPosition(currentPreset(), effect_chain_link::currentIndex());
}

// Any locale starting with zh, such as zh_CN or zh_TW, picks the Chinese description.
bool chineseShown() {
    return RvTranslator::instance().locale().startsWith(QLatin1String("zh"));
}

}  // namespace

// A function-local static, made on first call; because a reference is returned, assigning to it
// replaces the opener for every later click.
std::function<void()>& RvAlgorithmModelEdit::irManagerOpener() {
    static std::function<void()> opener = openIrManagerFromEditor;
    return opener;
}

RvAlgorithmModelEdit::RvAlgorithmModelEdit(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RvAlgorithmModelEdit"));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 6, 0, 0);
    page->setSpacing(6);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("algorithmTitle"));
    title_->setFixedSize(200, 30);
    page->addWidget(title_);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    page->addLayout(row, 1);

    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("algorithmModelColumn"));
    column->setFixedWidth(kColumnWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(8);

    auto* classifyBox = new QWidget(column);
    classifyBox->setObjectName(QStringLiteral("classifyBox"));
    classifyBox->setFixedSize(kColumnWidth, 34);
    classifyBox->setAttribute(Qt::WA_StyledBackground);
    classifyBox->setStyleSheet(
        QStringLiteral("#classifyBox { background: #1A1B1D; border-radius: 4px; }"));
    DropdownSearch::Config config;
    config.buttonPicture = DropdownSearchIcon();
    config.popupMenuWidth = kColumnWidth;
    classify_ = new DropdownSearch(config, classifyBox);
    classify_->setObjectName(QStringLiteral("classifyDropdown"));
    classify_->setGeometry(classifyBox->rect());
    connect(classify_, &DropdownSearch::changed, this, &RvAlgorithmModelEdit::onClassifyChosen);
    columnLayout->addWidget(classifyBox);

    models_ = new RvAlgorithmModelList(column);
    connect(models_, &RvAlgorithmModelList::rowTapped, this, &RvAlgorithmModelEdit::onRowTapped);
    columnLayout->addWidget(models_, 1);
    row->addWidget(column);

    row->addSpacing(10);
    auto* separator = new QWidget(this);
    separator->setObjectName(QStringLiteral("algorithmSeparator"));
    separator->setFixedWidth(2);
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setStyleSheet(QStringLiteral("#algorithmSeparator { background: #3D3E42; }"));
    row->addWidget(separator);
    row->addSpacing(10);

    knobs_ = new RvAlgorithmKnobPanel(this);
    connect(knobs_, &RvAlgorithmKnobPanel::importIrRequested, this, [] {
        if (const auto& open = irManagerOpener()) open();
    });
    row->addWidget(knobs_, 1);

    // Hidden until refresh sees a drag; resizeEvent keeps it over the whole page.
    deleteArea_ = new RvDeleteDropArea(this);
    deleteArea_->hide();

    // A catalogue read anew replaces its records: the page shows the new ones.
    connect(&RvModelManagerCenter::sharedInstance(), &RvModelManagerCenter::catalogueChanged, this,
            [this] { scheduleUpdate(false); });
    connect(&RvTranslator::instance(), &RvTranslator::localeChanged, this,
            [this] { scheduleUpdate(false); });
    // Looks up and connects to the controllers before the first refresh, so their first change
    // already schedules an update.
    controller();
    refresh();
}

// algorithm_ is a QPointer, so it turns null when the controller is deleted, and the next call
// finds and connects the new one.
RvAlgorithmController* RvAlgorithmModelEdit::controller() {
    // Looked up again after a reconnection: the registry makes new controllers then.
    if (!algorithm_) {
        algorithm_ = DependencyRegistry::instance().find<RvAlgorithmController>();
        if (algorithm_)
            connect(algorithm_, &RvAlgorithmController::changed, this,
                    [this] { scheduleUpdate(false); });
    }
    // chain_ is set only when observe succeeds, so a failed observe is tried again on the next
    // call; a different chain controller object is observed anew.
    if (!chain_ || chain_ != effect_chain_link::controllerObject()) {
        if (effect_chain_link::observe(this, [this] { scheduleUpdate(true); }))
            chain_ = effect_chain_link::controllerObject();
    }
    return algorithm_;
}

// Flags merge over one turn: calls with false, true, false give a single refresh that also closes
// the popup.
void RvAlgorithmModelEdit::scheduleUpdate(bool closePopup) {
    closePopupPending_ = closePopupPending_ || closePopup;
    if (updatePending_) return;
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        // updateNow may already have refreshed and cleared the flag, in which case the queued call
        // does nothing.
        if (updatePending_) refresh();
    });
}

void RvAlgorithmModelEdit::updateNow() {
    if (updatePending_) refresh();
}

void RvAlgorithmModelEdit::refresh() {
    // Flags are cleared first, so a change raised while refreshing schedules a new update instead
    // of being lost.
    updatePending_ = false;
    if (closePopupPending_) classify_->closeDropDownSearch();
    closePopupPending_ = false;

    const QString name = effect_chain_link::currentEffectName().value_or(QString());
    const QColor accent = lastColour(name);
    title_->setText(name);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: bold;")
                              .arg(accent.name(QColor::HexRgb))
                              .arg(SharedTextSize::of(18)));

    deleteArea_->setVisible(effect_chain_link::isDragging());
    // Raised so it is drawn over the list and knobs it covers.
    if (deleteArea_->isVisible()) deleteArea_->raise();

    RvAlgorithmController* ctl = controller();
    const RvModelManagerCenter& catalogue = RvModelManagerCenter::sharedInstance();

    DropdownSearch::Config config = classify_->config();
    config.items = ctl ? catalogue.getAllClassifyName(ctl->moduleId) : QStringList();
    // indexOf gives -1 when the controller's filter is not among the category's items.
    config.selectedIndex = ctl ? int(config.items.indexOf(ctl->classify)) : -1;
    config.selectedItem = ctl ? std::optional<QString>(ctl->classify) : std::nullopt;
    config.itemStyle = {QColor(0xFFCECECEu), SharedTextSize::of(14)};
    config.dfTextStyle = {QColor(0xFFF4B755u), SharedTextSize::of(12)};
    config.maxHeight = 240;
    classify_->apply(config);

    // With no controller the list and panel are emptied, and refreshed is still emitted.
    if (!ctl) {
        models_->present({}, -1, accent);
        knobs_->present({});
        emit refreshed();
        return;
    }
    QList<RvAlgorithmModelList::Row> rows;
    for (const RvAlgorithmModelPtr& model : catalogue.getModels(ctl->moduleId, ctl->classify))
        rows.push_back({model->name, model->fxid});
    models_->present(rows, ctl->modelFxid, accent);

    RvAlgorithmKnobPanel::Shown shown;
    shown.moduleId = ctl->moduleId;
    shown.fxid = ctl->modelFxid;
    shown.listIndex = ctl->listIndex;
    // Read at each refresh, so the knobs follow the chain's selected position.
    shown.slotId = selectedSlotId();
    shown.model = catalogue.getAlgorithm(ctl->moduleId, ctl->modelFxid);
    shown.chinese = chineseShown();
    knobs_->present(shown);
    emit refreshed();
}

void RvAlgorithmModelEdit::onRowTapped(int row) {
    RvAlgorithmController* ctl = controller();
    // A row outside the list, such as a stale index, is ignored.
    if (!ctl || row < 0 || row >= models_->rows().size()) return;
    // In this order; the update waits for the end of the turn, so it sees every step.
    ctl->selectItem(row);
    const int slot = selectedSlotId();
    const int fxid = models_->rows()[row].fxid;
    ctl->modelFxid = fxid;
    // The choice is written to the preset record and then sent through the preset control, which
    // is skipped when no instance exists.
    setSelectAlgor(currentPreset(), slot, ctl->moduleId, fxid);
    if (RvModelPresetControl::hasInstance())
        RvModelPresetControl::sharedInstance().changeAlgro(slot, ctl->moduleId, fxid);
    scheduleUpdate(false);
}

void RvAlgorithmModelEdit::onClassifyChosen(int index, const QString& text) {
    RvAlgorithmController* ctl = controller();
    if (!ctl) return;
    // Index 2 picks items[2] even if the text differs; index -1 or one past the end falls back to
    // the text.
    const QStringList& items = classify_->config().items;
    // The entry chosen, by its place; the text only when the place is unknown.
    ctl->selectedClassic(index >= 0 && index < items.size() ? items[index] : text);
}

void RvAlgorithmModelEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    deleteArea_->setGeometry(rect());
}

void RvAlgorithmModelEdit::changeEvent(QEvent* event) {
    // A language change is only scheduled; the new text comes from the next refresh.
    if (event->type() == QEvent::LanguageChange) scheduleUpdate(false);
    QWidget::changeEvent(event);
}
