/*
 * Builds the preset column and keeps it in step with the list controller and the pedal's notices.
 * The constructor takes the source and tab controllers from the registry. It builds the tab
 * buttons, the preset tab with its search, manage button, title bar, rows view and toolbar, and an
 * empty IR holder, then listens to the source's properties and to the event bus. Nearly every
 * change goes through rebuild(), which folds one event-loop turn's changes into a single
 * rebuildNow(). That call snapshots the filtered entries and an id-to-model-index map, which
 * bindRow and modelIndexAt read when the rows view binds its visible rows. Taps, keys and focus
 * loss go to PresetListSwitching, while menu actions and reorders go to the operation hooks.
 */
#include "pages/main_window/preset_list/preset_list_widget.h"

#include "common/common/rv_preset_number.h"
#include "common/event_bus/connection_events.h"
#include "common/event_bus/global_event_bus.h"
#include "common/l10n/rv_translator.h"
#include "common/style/rv_functions.h"
#include "model/rv_model_preset_control.h"
#include "model/rv_protocol_codes.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "pages/main_window/preset_list/preset_list_item.h"
#include "pages/main_window/preset_list/preset_list_switching.h"
#include "pages/main_window/preset_list/preset_row_menu.h"
#include "pages/main_window/preset_list/preset_rows_view.h"
#include "platform/dependency_registry.h"
#include "rv_components/alerts/rv_alert_widget.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/overlay_stack.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/toggle_button/rv_toggle_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Given to setMaxLength, so typed or pasted text is cut at 16 characters.
constexpr int kSearchLength = 16;
// The untranslated key of the style filter's catch-all. The source's styleFilter holds this value,
// never its translation, and applyStyleFilterField compares against it to choose dropdown index 0.
const QString kAll = QStringLiteral("All");

// A title-bar label in grey at the shared size for 14; retranslate sets its text later.
QLabel* titleLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: #CCCCCC; font-size: %1px; background: transparent;")
                             .arg(SharedTextSize::of(14)));
    return label;
}

}  // namespace

// Accepts only ASCII letters, digits and the punctuation and space listed in `others`. An empty
// string passes because the loop never runs. For example "Clean 2" passes, while any accented or
// other non-ASCII letter fails at that character.
bool RvPresetListWidget::isAllowedSearchText(const QString& text) {
    static const QString others = QStringLiteral("~!#%.&^*,?_+-'();:<=>[]\\{}|@\"` ");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!ascii && !others.contains(c)) return false;
    }
    return true;
}

RvPresetListWidget::RvPresetListWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RvPresetListWidget"));
    // Both controllers are held in QPointer, so the later checks of source_ and tabs_ also catch a
    // controller destroyed after construction.
    source_ = DependencyRegistry::instance().find<PresetListSourceController>();
    tabs_ = DependencyRegistry::instance().find<ListSelectedController>();
    if (!source_ || !tabs_) return;  // no pedal: an empty column

    switching_ = new PresetListSwitching(*source_, tabs_, this);
    connect(switching_, &PresetListSwitching::rebuildRequested, this, &RvPresetListWidget::rebuild);
    // The lambda reads rows_ only when it runs, so it relies on buildPresetTab having made the
    // rows view by then.
    connect(switching_, &PresetListSwitching::focusRequested, this, [this] { rows_->setFocus(); });
    // The tab bodies are made inside their stack: a tree moved into the styled window
    // afterwards has its style sheets applied anew, which cost more than making it.
    bodies_ = new QStackedWidget(this);
    bodies_->setObjectName(QStringLiteral("tabBodies"));
    auto* presetTab = new QWidget(bodies_);
    // The hooks are made before buildPresetTab, which takes hooks_.toolbar into the tab's layout
    // and wires hooks_.reorder to the rows view.
    hooks_ = createPresetListOperations(*this, presetTab);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(80);
    // Each toggle button carries its tab index, 0 or 1, and the shared tab controller. followTab
    // tests tabIndex() == 1, so these indices must match the order of the pages added to bodies_
    // below.
    presetTabButton_ = new RvToggleButton(0, rvTr(QStringLiteral("Preset List")), tabs_, this);
    presetTabButton_->setObjectName(QStringLiteral("presetTabButton"));
    irTabButton_ = new RvToggleButton(1, rvTr(QStringLiteral("IR(20)")), tabs_, this);
    irTabButton_->setObjectName(QStringLiteral("irTabButton"));
    tabRow->addStretch(1);
    tabRow->addWidget(presetTabButton_);
    tabRow->addWidget(irTabButton_);
    tabRow->addStretch(1);
    column->addLayout(tabRow);

    // Added first, so the preset tab is page 0 of bodies_ and the IR holder is page 1, as
    // followTab expects.
    bodies_->addWidget(buildPresetTab(presetTab));
    // The IR tab's body is made when the tab is first shown: most connections never show it.
    irTab_ = new QWidget(bodies_);
    irTab_->setObjectName(QStringLiteral("irTab"));
    auto* irTabLayout = new QVBoxLayout(irTab_);
    irTabLayout->setContentsMargins(0, 0, 0, 0);
    bodies_->addWidget(irTab_);
    column->addWidget(bodies_, 1);

    connect(tabs_, &TabSelection::notified, this, &RvPresetListWidget::followTab);
    connect(source_, &PresetListSourceController::notified, this, &RvPresetListWidget::rebuild);
    connect(source_, &PresetListSourceController::switchAbandoned, switching_,
            &PresetListSwitching::clickSwitchAbandoned);
    // Each of these changes only schedules a rebuild, so several arriving in one turn, like the
    // start-up calls below, cost a single rebuildNow.
    source_->listModels.listen(this, [this](const auto&) { rebuild(); });
    source_->searchText.listen(this, [this](const QString&) { rebuild(); });
    // A filter change also refreshes the dropdown's items and chosen entry before the rows are
    // rebuilt.
    source_->styleFilter.listen(this, [this](const QString&) {
        applyStyleFilterField();
        rebuild();
    });
    source_->selectedIndexes.listen(this, [this](const QList<int>&) { rebuild(); });
    // Manage mode shows or hides the toolbar and switches the manage button's text and icon
    // through retranslate. It also rebuilds, so the rows get the new manageMode flag.
    source_->manageMode.listen(this, [this](bool on) {
        if (toolbar_) toolbar_->setVisible(on);
        retranslate();
        rebuild();
    });
    // Pedal notices are dispatched by their code in onNotice.
    GlobalEventBus::instance().subscribe<RvMessageNoticeEvent>(
        this, [this](const RvMessageNoticeEvent& e) { onNotice(e.code); });
    // Of the plain string messages, only "SavePresetRefresh" is acted on. The selection is set to
    // the model's current index, and then the list models are reloaded.
    GlobalEventBus::instance().subscribe<QString>(this, [this](const QString& text) {
        if (text != QLatin1String("SavePresetRefresh") || !source_) return;
        source_->selectedIndex.set(source_->model().currentIndex);
        source_->refreshListModels();
    });

    // Start: the selection on the pedal's current preset, shown without sending, and the
    // list on the model's own entries. Scrolling starts when the list is first shown.
    source_->updateSelectedIndex(source_->model().currentIndex, false);
    source_->refreshListModels();
    applyStyleFilterField();
    // Shows the body of the tab the controller already has, building the IR body now if that tab
    // is 1.
    followTab();
    // Runs at once so the rows exist before the first show. This clears rebuildPending_, so the
    // timers queued by the listeners above find it false and do nothing.
    rebuildNow();
}

// The list may be built, and its selection follow the pedal, before it is first shown: until
// then its rows have no visible area to scroll, and the scroll bar is attached at the first
// show. The selected row is brought into view once, after the first frame.
void RvPresetListWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // scrollAttached_ makes the attachment happen only once per widget; without a source there are
    // no rows to attach.
    if (scrollAttached_ || !source_) return;
    scrollAttached_ = true;
    source_->scrollController().attach(rows_->verticalScrollBar(), rows_->viewport());
    // The zero-delay timer waits until the first layout has given the viewport its height. The
    // source is checked again because it may have gone by then.
    QTimer::singleShot(0, this, [this] {
        if (source_)
            source_->updateScrollOffset(
                source_->scrollController(),
                source_->getFilteredItemsForListModelsIndex(source_->selectedIndex()));
    });
}

RvPresetListWidget::~RvPresetListWidget() = default;

// Null when the source controller never existed or has since been destroyed.
RvModelPresetControl* RvPresetListWidget::model() const {
    return source_ ? &source_->model() : nullptr;
}

QWidget* RvPresetListWidget::buildPresetTab(QWidget* tab) {
    tab->setObjectName(QStringLiteral("presetTab"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    search_ = new QLineEdit(tab);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setFixedHeight(34);
    search_->setMaxLength(kSearchLength);
    search_->setStyleSheet(QStringLiteral(
        "QLineEdit { background: #1D1E1F; color: #CCCCCC; border: 1px solid #3D3E42;"
        " border-radius: 4px; padding: 0 8px; font-size: %1px; selection-background-color: #F4B755; }"
        "QLineEdit:focus { border-color: #F4B755; }")
                               .arg(SharedTextSize::of(14)));
    // textEdited fires only on user edits, not on clear() or setText, so onSearchEdited clearing
    // the field does not call itself again.
    connect(search_, &QLineEdit::textEdited, this, &RvPresetListWidget::onSearchEdited);
    searchRow->addWidget(search_, 1);
    manage_ = new QPushButton(tab);
    manage_->setObjectName(QStringLiteral("manageButton"));
    manage_->setFixedSize(88, 32);
    // Clicking the button never takes the focus away from the rows view.
    manage_->setFocusPolicy(Qt::NoFocus);
    manage_->setIconSize(QSize(20, 20));
    manage_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #1D1E1F; color: #CCCCCC; border: 1px solid #3D3E42;"
        " border-radius: 4px; font-size: %1px; }"
        "QPushButton:hover { border-color: #F4B755; }")
                               .arg(SharedTextSize::of(14)));
    // Toggling empties the multi-selection first, so neither mode starts with the other's ticks.
    // bindRow shows the picked indexes whenever manage mode is on.
    connect(manage_, &QPushButton::clicked, this, [this] {
        source_->selectedIndexes.set({});
        source_->manageMode.set(!source_->manageMode());
    });
    searchRow->addWidget(manage_);
    layout->addLayout(searchRow);

    auto* titleBar = new QWidget(tab);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setFixedHeight(32);
    auto* titles = new QHBoxLayout(titleBar);
    titles->setContentsMargins(6, 0, 14, 0);
    titles->setSpacing(6);
    numberTitle_ = titleLabel(titleBar, "numberTitle");
    // The number title and the style filter take the row item's own column widths, so the headings
    // line up over the row columns.
    numberTitle_->setFixedWidth(RvPresetItem::kNumberWidth);
    nameTitle_ = titleLabel(titleBar, "nameTitle");
    titles->addWidget(numberTitle_);
    titles->addWidget(nameTitle_, 1);
    DropdownSearch::Config filter;
    filter.buttonPicture = DropdownSearchIcon();
    filter.itemStyle = DropdownTextStyle{QColor(0xFFCECECEu), 12};
    filter.dfTextStyle = DropdownTextStyle{QColor(0xFFCCCCCCu), SharedTextSize::of(14)};
    filter.popupMenuWidth = 140;
    filter.maxHeight = 300;
    styleFilter_ = new DropdownSearch(filter, titleBar);
    styleFilter_->setObjectName(QStringLiteral("styleFilter"));
    styleFilter_->setFixedSize(RvPresetItem::kStyleWidth, 32);
    // Index 0 is the translated "All". It, and any negative index, stores the untranslated kAll;
    // any other index stores the chosen style's text.
    connect(styleFilter_, &DropdownSearch::changed, this, [this](int index, const QString& text) {
        source_->styleFilter.set(index <= 0 ? kAll : text);
    });
    titles->addWidget(styleFilter_);
    layout->addWidget(titleBar);

    // bindRow fills a visible row from shown_, and connectRow wires each new widget once. The key
    // lambda names a row by its entry's id, so a row follows its preset when entries move; an
    // index outside shown_ gets an empty key.
    rows_ = new PresetRowsView(
        [this](RvPresetItem& row, int f) { bindRow(row, f); },
        [this](RvPresetItem& row) { connectRow(row); },
        [this](int f) {
            return f >= 0 && f < shown_.size() ? QString::number(shown_[f].id) : QString();
        },
        tab);
    connect(rows_, &RvReorderableListView::reordered, this, [this](int from, int to) {
        // A drop is passed on only when the hooks provide a reorder; otherwise it has no effect
        // here.
        if (hooks_.reorder) hooks_.reorder(from, to);
    });
    connect(rows_, &PresetRowsView::keyPressed, this, [this](QKeyEvent* e) {
        // Each key goes to the switching rules first. A false answer schedules a rebuild, which is
        // folded with any other change made in the same turn.
        if (!switching_->keyPress(e)) rebuild();
    });
    connect(rows_, &PresetRowsView::keyReleased, this,
            [this](QKeyEvent* e) { switching_->keyRelease(e); });
    // keepFocus may take the focus back on the next turn.
    connect(rows_, &PresetRowsView::focusLost, this, &RvPresetListWidget::keepFocus);
    layout->addWidget(rows_, 1);

    // The toolbar comes from the hooks and may be null. When it exists, its visibility follows
    // manage mode, both here and in the manageMode listener.
    toolbar_ = hooks_.toolbar;
    if (toolbar_) {
        toolbar_->setFixedHeight(36);
        toolbar_->setVisible(source_->manageMode());
        layout->addWidget(toolbar_);
    }
    // Called only now that every widget it touches exists, because retranslate uses them without
    // null checks.
    retranslate();
    return tab;
}

void RvPresetListWidget::retranslate() {
    // Without controllers none of these widgets were built.
    if (!source_) return;
    presetTabButton_->setTitle(rvTr(QStringLiteral("Preset List")));
    irTabButton_->setTitle(rvTr(QStringLiteral("IR(20)")));
    search_->setPlaceholderText(rvTr(QStringLiteral("Search")));
    numberTitle_->setText(rvTr(QStringLiteral("No.")));
    nameTitle_->setText(rvTr(QStringLiteral("Preset Name")));
    const bool managing = source_->manageMode();
    manage_->setText(rvTr(managing ? QStringLiteral("Complete") : QStringLiteral("Manage")));
    // In manage mode the button reads "Complete" and has no icon.
    manage_->setIcon(managing ? QIcon()
                              : QIcon(assetPixmap(
                                    QStringLiteral("assets/image/preset_list/preset list_btn_select.png"))));
    applyStyleFilterField();
}

void RvPresetListWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The rows are rebuilt too, so bound rows pick up the new language.
        rebuild();
    }
}

// The filter shows what it filters by: the translated "All", or the chosen style.
void RvPresetListWidget::applyStyleFilterField() {
    // Called from listeners and from retranslate, so it must work before the dropdown exists or
    // after the source is gone.
    if (!styleFilter_ || !source_) return;
    DropdownSearch::Config c = styleFilter_->config();
    c.items = QStringList{rvTr(kAll)} + styleNameList();
    const QString filter = source_->styleFilter();
    // The items are the translated "All" followed by the style names, so a style's index is one
    // past its place in styleNameList. For example, styles A and B with filter "B" give items
    // [All, A, B] and index 2. A filter not in the list gives indexOf's -1.
    c.selectedIndex = filter == kAll ? 0 : static_cast<int>(c.items.indexOf(filter));
    c.selectedItem = filter == kAll ? rvTr(kAll) : filter;
    styleFilter_->apply(c);
}

void RvPresetListWidget::onSearchEdited(const QString& text) {
    // A text with any disallowed character clears both the field and the search, instead of
    // dropping that one character. For example, typing "ab" and then an accented letter empties
    // everything.
    if (!isAllowedSearchText(text)) {
        search_->clear();
        source_->searchText.set(QString());
        return;
    }
    source_->searchText.set(text);
}

void RvPresetListWidget::followTab() {
    if (!tabs_) return;
    const bool irTab = tabs_->tabIndex() == 1;
    // The IR body is made only once. makeIrTab is cleared after use, so later visits to tab 1
    // reuse the body already in irTab_'s layout.
    if (irTab && hooks_.makeIrTab) {
        irTab_->layout()->addWidget(hooks_.makeIrTab(irTab_));
        hooks_.makeIrTab = nullptr;
    }
    bodies_->setCurrentIndex(irTab ? 1 : 0);
}

void RvPresetListWidget::rebuild() {
    // The first call in a turn sets the flag and queues one zero-delay timer; later calls return
    // at once. The timer tests the flag again because rebuildNow may have run directly in between.
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (rebuildPending_) rebuildNow();
    });
}

void RvPresetListWidget::rebuildNow() {
    // Cleared first, so any rebuild requested from here on queues a new pass.
    rebuildPending_ = false;
    if (!source_) return;
    shown_ = source_->filteredItems();
    modelIndexOfId_.clear();
    // The walk goes from the end and QHash::insert replaces, so an id that occurs twice keeps its
    // lowest index. For example, ids [5, 7, 5] map 5 to 0 and 7 to 1.
    if (const auto& list = source_->listModels())
        for (qsizetype i = list->size() - 1; i >= 0; --i)
            modelIndexOfId_.insert((*list)[i].id, static_cast<int>(i));
    // The view re-binds only the rows on screen, and it calls bindRow for each of them.
    rows_->setRowCount(static_cast<int>(shown_.size()));
}

int RvPresetListWidget::modelIndexAt(int filteredIndex) const {
    // Gives -1 for an index outside shown_ or for an id missing from the map; bindRow leaves such
    // rows unbound.
    if (filteredIndex < 0 || filteredIndex >= shown_.size()) return -1;
    return modelIndexOfId_.value(shown_[filteredIndex].id, -1);
}

void RvPresetListWidget::bindRow(RvPresetItem& row, int f) {
    const int m = modelIndexAt(f);
    if (m < 0) return;
    const RvPresetListModel& entry = shown_[f];
    // isSelected is the source's single current entry and decides the highlight colour. picked
    // holds the model indexes of a multi-selection.
    const bool isSelected = source_->isSelectedEntry(entry);
    const QList<int>& picked = source_->selectedIndexes();
    const bool manage = source_->manageMode();
    RvPresetItem::Data d;
    d.index = m;
    d.number = getPresetNumberWithIndex(m);
    d.name = entry.name;
    d.style = entry.style;
    d.textColour = isSelected ? QColor(0xFFF4B755u) : QColor(0xFFCCCCCCu);
    d.multiSelect = !picked.isEmpty();
    // With a multi-selection or in manage mode, the tick follows picked by model index; otherwise
    // it follows the single selection. For example, in manage mode with nothing picked, no row is
    // ticked.
    d.selected = (!picked.isEmpty() || manage) ? picked.contains(m) : isSelected;
    d.manageMode = manage;
    // Only the selected row can carry the modified mark.
    d.modifiedMark = isSelected && source_->isCurrentPresetModified();
    row.setData(d);
}

void RvPresetListWidget::connectRow(RvPresetItem& row) {
    // Runs once per new row widget. The handlers take the model index from each signal instead of
    // capturing it, so a widget re-bound to another entry needs no reconnecting.
    connect(&row, &RvPresetItem::tapped, this, [this](int m, Qt::KeyboardModifiers modifiers) {
        if (!source_ || m < 0) return;
        // Switching gets both the model index and the filtered position of the same entry.
        switching_->tap(m, source_->getFilteredItemsForListModelsIndex(m), modifiers);
    });
    connect(&row, &RvPresetItem::menuRequested, this, &RvPresetListWidget::openRowMenu);
    connect(&row, &RvPresetItem::styleChosen, this, [this](int m, const QString& style) {
        if (source_ && m >= 0) source_->model().editPresetStyle(m, style);
    });
}

void RvPresetListWidget::openRowMenu(int m, QPoint globalPos) {
    // Manage mode has no row menu.
    if (!source_ || source_->manageMode()) return;
    const auto entries =
        presetRowMenuEntries(!source_->selectedIndexes().isEmpty(), source_->copiedIndex());
    // The menu may call back after this widget is gone; the QPointer then turns the callback into
    // a no-op.
    QPointer<RvPresetListWidget> self(this);
    showPresetRowMenu(this, globalPos, entries, [self, m](PresetRowMenuEntry::Action action) {
        if (!self) return;
        using A = PresetRowMenuEntry::Action;
        if (action == A::rename) {
            self->renameFromRow(m);
            return;
        }
        // Rename is handled above. The remaining actions map to operation codes, and any action
        // not named here falls to DeletePreset.
        const PsOperate op = action == A::importPreset   ? ImportPreset
                             : action == A::exportPreset ? ExportPreset
                             : action == A::copy         ? copyPreset
                             : action == A::paste        ? pastePreset
                                                         : DeletePreset;
        if (self->hooks_.operate) self->hooks_.operate(op, m);
    });
}

// The row's rename: the new name shows in the row at once; the entry itself takes it when the
// pedal answers, and the style at once.
void RvPresetListWidget::renameFromRow(int m) {
    // An index with no entry shows no dialog.
    const auto entry = source_ ? source_->entryAt(m) : std::nullopt;
    if (!entry) return;
    QPointer<RvPresetListWidget> self(this);
    RvAlertWidget::showReNameAlert(
        this, getPresetNumberWithIndex(m), rvTr(QStringLiteral("Rename")), entry->name,
        entry->style, [self, m](const QString& name, const QString& style) {
            if (!self || !self->source_) return;
            // The row is updated only if it is on screen and still bound to model index m, because
            // the widget may have been re-bound while the dialog was open.
            if (RvPresetItem* row = self->rows_->rowFor(self->source_->getFilteredItemsForListModelsIndex(m));
                row && row->data().index == m)
                row->showName(name);
            RvModelPresetControl& model = self->source_->model();
            model.presetRename(m, name);
            // The cached entry's style is written directly, after a bounds check against the list
            // size, and the same style is also sent to the model.
            if (const auto& list = self->source_->listModels(); list && m < list->size())
                (*list)[m].style = style;
            model.editPresetStyle(m, style);
        });
}

void RvPresetListWidget::onNotice(std::int64_t code) {
    if (!source_) return;
    RvModelPresetControl& model = source_->model();
    switch (code) {
        case RvPresetCmd::rename:
        case RvPresetCmd::presetList:
            source_->refreshListModels();
            break;
        case RvPresetCmd::style:
        case RvGlobalSub::modified:
        case RvAddress::userIrList:
            rebuild();
            break;
        case RvAddress::movePreset:
            // After a move, the selection is placed again on the model's current index, without
            // sending.
            rebuild();
            source_->updateSelectedIndex(model.currentIndex, false);
            break;
        case RvAddress::presetData:
            source_->refreshListModels();
            // A current index from 0 to 239 is shown without sending. Any other value selects
            // index 0 through the one-argument call.
            if (model.currentIndex >= 0 && model.currentIndex <= 239)
                source_->updateSelectedIndex(model.currentIndex, false);
            else
                source_->updateSelectedIndex(0);
            // Switching is told only after the list and the selection have been updated.
            switching_->presetDataArrived();
            break;
        default:
            break;
    }
}

// While a walk or a switch is under way the list keeps the keys, unless a dialog or a menu
// of the window took them.
void RvPresetListWidget::keepFocus() {
    // Nothing is done unless switching holds the focus.
    if (!switching_->holdsFocus()) return;
    QPointer<RvPresetListWidget> self(this);
    // Deferred until the focus change has finished. The checks are repeated then, because
    // visibility, the active window, overlays or the switching state may have changed in the
    // meantime.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible() || !self->window()->isActiveWindow()) return;
        OverlayStack* stack = OverlayStack::of(self);
        // An overlay on top keeps the focus it took.
        if (stack && stack->top()) return;
        if (self->switching_->holdsFocus() && !self->rows_->hasFocus()) self->rows_->setFocus();
    });
}
