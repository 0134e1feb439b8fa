#include "pages/main_window/preset_list/preset_row_menu.h"

#include "common/l10n/rv_translator.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/overlay_route.h"
#include "widgets/common/overlay_stack.h"
#include "widgets/common/shared_text_size.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

using Action = PresetRowMenuEntry::Action;

constexpr int kMenuWidth = 140;
constexpr int kEntryHeight = 32;
constexpr int kPadding = 8;

// One entry: its picture tinted like its text, the text, the hover colour when open.
class MenuEntryButton : public QAbstractButton {
public:
    MenuEntryButton(const PresetRowMenuEntry& entry, QWidget* parent)
        : QAbstractButton(parent), entry_(entry) {
        setObjectName(QStringLiteral("menuEntry"));
        setText(rvTr(entry.text));
        setFixedHeight(kEntryHeight);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
        picture_ = assetPixmap(QStringLiteral("assets/image/common/") + entry.picture);
    }
    const PresetRowMenuEntry& entry() const { return entry_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (entry_.open && underMouse()) p.fillRect(rect(), QColor(0xFF333333u));
        const QColor colour = !entry_.open ? QColor(0xFF666666u)
                              : entry_.action == Action::deletePreset ? QColor(0xFFE53935u)
                                                                       : QColor(0xFFCCCCCCu);
        const QRect icon(10, (height() - 20) / 2, 20, 20);
        if (!picture_.isNull()) {
            QPixmap tinted(picture_.size());
            tinted.setDevicePixelRatio(picture_.devicePixelRatio());
            tinted.fill(Qt::transparent);
            QPainter t(&tinted);
            t.drawPixmap(0, 0, picture_);
            t.setCompositionMode(QPainter::CompositionMode_SourceIn);
            t.fillRect(tinted.rect(), colour);
            t.end();
            p.drawPixmap(icon, tinted);
        }
        QFont font = p.font();
        font.setPixelSize(SharedTextSize::of(14));
        p.setFont(font);
        p.setPen(colour);
        p.drawText(rect().adjusted(38, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    PresetRowMenuEntry entry_;
    QPixmap picture_;
};

class PresetRowMenu : public OverlayRoute {
public:
    PresetRowMenu(QWidget* window, QPoint globalPos, const QList<PresetRowMenuEntry>& entries,
                  std::function<void(Action)> chosen)
        : OverlayRoute(window), chosen_(std::move(chosen)) {
        setObjectName(QStringLiteral("presetRowMenu"));
        card_ = new QWidget(this);
        card_->setObjectName(QStringLiteral("menuCard"));
        card_->setAttribute(Qt::WA_StyledBackground);
        card_->setStyleSheet(
            QStringLiteral("#menuCard { background: #1D1E1F; border-radius: 5px; }"));
        auto* column = new QVBoxLayout(card_);
        column->setContentsMargins(0, kPadding, 0, kPadding);
        column->setSpacing(0);
        for (const PresetRowMenuEntry& entry : entries) {
            auto* button = new MenuEntryButton(entry, card_);
            column->addWidget(button);
            connect(button, &QAbstractButton::clicked, this, [this, entry] {
                if (!entry.open) return;  // a closed entry keeps the menu open
                auto chosen = chosen_;
                closeRoute();
                if (chosen) chosen(entry.action);
            });
        }
        const int height = 2 * kPadding + kEntryHeight * static_cast<int>(entries.size());
        position_ = window->mapFromGlobal(globalPos);
        size_ = QSize(kMenuWidth, height);
    }

protected:
    QWidget* content() const override { return card_; }
    void tappedOutside() override { closeRoute(); }
    // No veil: the menu floats over the page.
    void paintEvent(QPaintEvent*) override {}
    void resizeEvent(QResizeEvent* event) override {
        OverlayRoute::resizeEvent(event);
        // Kept inside the window: pushed left and up where it would run over an edge.
        const int h = std::min(size_.height(), height());
        const int x = std::max(0, std::min(position_.x(), width() - size_.width()));
        const int y = std::max(0, std::min(position_.y(), height() - h));
        card_->setGeometry(x, y, size_.width(), h);
    }

private:
    QWidget* card_;
    std::function<void(Action)> chosen_;
    QPoint position_;
    QSize size_;
};

}  // namespace

QList<PresetRowMenuEntry> presetRowMenuEntries(bool multiSelect, int copiedIndex) {
    return {
        {Action::importPreset, QStringLiteral("Import"), QStringLiteral("dropdown_icon_import.png")},
        {Action::exportPreset, QStringLiteral("Export"), QStringLiteral("dropdown_icon_export.png")},
        {Action::rename, QStringLiteral("Rename"), QStringLiteral("dropdown_icon_rename.png"),
         !multiSelect},
        {Action::copy, QStringLiteral("Copy"), QStringLiteral("dropdown_icon_copy.png"),
         !multiSelect},
        {Action::paste, QStringLiteral("Paste"), QStringLiteral("dropdown_icon_paste.png"),
         !multiSelect && copiedIndex != -1},
        {Action::deletePreset, QStringLiteral("Delete"),
         QStringLiteral("dropdown_icon_delete.png")},
    };
}

QWidget* showPresetRowMenu(QWidget* context, QPoint globalPos,
                           const QList<PresetRowMenuEntry>& entries,
                           std::function<void(PresetRowMenuEntry::Action)> chosen) {
    OverlayStack* stack = OverlayStack::of(context);
    if (!stack) return nullptr;
    auto* menu = new PresetRowMenu(stack->window(), globalPos, entries, std::move(chosen));
    stack->push(menu);
    return menu;
}
