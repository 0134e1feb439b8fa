/*
 * Builds the manage-mode toolbar as one tool button per row of kButtons, in table order, and keeps
 * buttons_ in that same order so that button(), refresh() and retranslate() find a button by its
 * row's position. A click passes the row's button kind to the operations, which decide whether it
 * acts. The pictures are redrawn whenever the controller's selection changes or the operations ask
 * for a rebuild. The tooltips are translated again on each language change.
 */
#include "pages/main_window/preset_list/operations/preset_list_toolbar.h"

#include "common/l10n/rv_translator.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "widgets/common/asset_pixmap.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

using Button = PresetListOperations::ToolbarButton;

// One toolbar button's fixed data; the table order is both the order on screen and the order of
// buttons_.
struct ButtonRow {
    Button button;
    const char* tooltip;
    const char* picture;
    const char* objectName;
    const char* closedPicture = nullptr;  // tinted when closed, where not the picture itself
};

// Delete's picture is a bin on a red disc: tinted whole it would be a plain grey disc, so a
// closed Delete tints the bin alone.
constexpr ButtonRow kButtons[] = {
    {Button::Import, "Import Preset", "dropdown_icon_import.png", "toolbarImport"},
    {Button::Export, "Export Preset", "dropdown_icon_export.png", "toolbarExport"},
    {Button::Rename, "Rename", "dropdown_icon_rename.png", "toolbarRename"},
    {Button::Copy, "Copy", "dropdown_icon_copy.png", "toolbarCopy"},
    {Button::Paste, "Paste", "dropdown_icon_paste.png", "toolbarPaste"},
    {Button::Delete, "Delete", "dropdown_icon_delete.png", "toolbarDelete",
     "dropdown_icon_delete_bin.png"},
};

// The picture as drawn (Delete keeps its red), or tinted grey for a closed button.
QIcon buttonIcon(const ButtonRow& row, bool open) {
    // Only a closed button that has its own closed picture swaps to it; every other case uses the
    // normal picture.
    const char* picture = open || !row.closedPicture ? row.picture : row.closedPicture;
    QPixmap pixmap = assetPixmap(QStringLiteral("assets/image/common/") + QLatin1String(picture));
    // A picture that fails to load gives an empty icon, and no grey is painted.
    if (pixmap.isNull()) return {};
    if (!open) {
        QPainter painter(&pixmap);
        // SourceIn keeps each pixel's alpha and replaces its colour with the opaque grey, so the
        // shape stays and only its colours go.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), QColor(0xFF666666));
    }
    QIcon icon;
    // The same pixmap is also given for the Disabled state, so the icon looks as chosen here
    // whichever state Qt draws.
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

}  // namespace

PresetListToolbar::PresetListToolbar(PresetListOperations& operations,
                                     PresetListSourceController& controller, QWidget* parent)
    : QWidget(parent), operations_(operations) {
    setObjectName(QStringLiteral("presetListToolbar"));
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(0);
    for (const ButtonRow& row : kButtons) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(row.objectName));
        b->setFixedSize(kButtonSize, kButtonSize);
        b->setIconSize(QSize(kButtonSize - 6, kButtonSize - 6));
        b->setAutoRaise(true);
        b->setStyleSheet(QStringLiteral(
            "QToolButton { border: none; background: transparent; border-radius: 4px; }"
            "QToolButton:hover { background: #333333; }"));
        // Each lambda captures its row's button kind by value. No button is ever disabled here, so
        // runToolbarButton decides whether a click acts.
        connect(b, &QToolButton::clicked, this,
                [this, which = row.button] { operations_.runToolbarButton(which); });
        layout->addWidget(b);
        // Stretches go only between buttons, so the six spread evenly across the width, with the
        // first and last against the margins.
        if (&row != &kButtons[std::size(kButtons) - 1]) layout->addStretch(1);
        buttons_.append(b);
    }
    controller.selectedIndexes.listen(this, [this](const QList<int>&) { refresh(); });
    connect(&operations_, &PresetListOperations::rebuildRequested, this, &PresetListToolbar::refresh);
    retranslate();
    refresh();
}

// Finds the kind's position in kButtons and returns the button at the same position in buttons_; a
// kind not in the table gives nullptr.
QToolButton* PresetListToolbar::button(Button which) const {
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].button == which) return buttons_[int(i)];
    return nullptr;
}

void PresetListToolbar::refresh() {
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const bool open = operations_.toolbarButtonOpen(kButtons[i].button);
        QToolButton* b = buttons_[int(i)];
        b->setIcon(buttonIcon(kButtons[i], open));
        // The open state is carried by the picture, the "open" property and the cursor, never by
        // enabling or disabling the button.
        b->setProperty("open", open);
        b->setCursor(open ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

void PresetListToolbar::retranslate() {
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        buttons_[int(i)]->setToolTip(rvTr(QLatin1String(kButtons[i].tooltip)));
}

void PresetListToolbar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
