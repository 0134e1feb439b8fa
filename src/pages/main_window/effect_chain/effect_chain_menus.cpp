/*
 * Builds the chain's two context menus from ContextMenuEntry configs. Every action holds the
 * controller through a QPointer and does nothing if the controller has been destroyed by the time
 * an entry is chosen. Module entries keep a copy of the Effect and locate it again when run.
 * Whether Paste is enabled is decided once, when the menu opens.
 */
#include "pages/main_window/effect_chain/effect_chain_menus.h"

#include "common/l10n/rv_translator.h"
#include "pages/main_window/effect_chain/effect_controller.h"
#include "widgets/common/preset_bound_dialog.h"
#include "widgets/context_menu/context_menu.h"
#include "widgets/context_menu/context_menu_entry.h"

#include <QPointer>

namespace {

constexpr int menuWidth = 120;
constexpr int moduleEntryHeight = 48;
const QColor deleteColour(0xFF, 0x4D, 0x4F);

QString icon(const char* name) {
    return QStringLiteral("assets/image/common/") + QLatin1String(name);
}

ContextMenuEntry* entry(ContextMenu* menu, ContextMenuEntry::Config config) {
    return new ContextMenuEntry(menu, config);
}

}  // namespace

void openModuleMenu(QWidget* context, EffectController& controller, const Effect& effect,
                    QPoint windowPosition) {
    // The menu and its actions outlive this call, so the controller is held as a QPointer rather
    // than by reference.
    QPointer<EffectController> c(&controller);
    // Read once, when the menu opens. A copy made while this menu is open does not enable its
    // Paste entry.
    const bool copied = controller.copiedEffect().has_value();
    showContextMenu(windowPosition, context, [c, effect, copied](ContextMenu* menu) {
        ContextMenuEntry::Config copy;
        copy.iconPath = icon("dropdown_icon_copy.png");
        copy.text = rvTr(QStringLiteral("Copy"));
        copy.height = moduleEntryHeight;
        // copyEffect locates the module again by slot id or index, so a copy of an Effect whose
        // module has gone copies nothing.
        copy.action = [c, effect] {
            if (c) c->copyEffect(effect);
        };
        ContextMenuEntry::Config paste;
        paste.iconPath = icon("dropdown_icon_paste.png");
        paste.text = rvTr(QStringLiteral("Paste"));
        paste.height = moduleEntryHeight;
        paste.open = copied;
        paste.action = [c, effect] {
            if (!c) return;
            // The module is found where it is now; one that has gone takes no paste.
            const int position = c->positionOf(effect);
            if (position >= 0) c->pasteCoverEffect(position);
        };
        ContextMenuEntry::Config remove;
        remove.iconPath = icon("dropdown_icon_delete.png");
        remove.text = rvTr(QStringLiteral("Delete"));
        remove.height = moduleEntryHeight;
        remove.colour = deleteColour;
        remove.action = [c, effect] {
            // removeEffect also locates the module first, so one that has already left the chain
            // is left alone.
            if (c) c->removeEffect(effect);
        };
        return QList<QWidget*>{entry(menu, copy), entry(menu, paste), entry(menu, remove)};
    }, menuWidth);
}

void openChainAreaMenu(QWidget* context, EffectController& controller, bool leftHalf,
                       QPoint windowPosition) {
    QPointer<EffectController> c(&controller);
    const bool copied = controller.copiedEffect().has_value();
    const ContextMenu::Builder entries = [c, leftHalf, copied](ContextMenu* menu) {
        ContextMenuEntry::Config add;
        add.iconPath = icon("dropdown_icon_add.png");
        add.text = rvTr(QStringLiteral("Add"));
        add.submenuWidth = menuWidth;
        add.submenu = [c, leftHalf](ContextMenu* submenu) {
            QList<QWidget*> categories;
            // One entry per category, in module number order. Each entry's action builds a fresh
            // Effect for its number through newEffect.
            for (int module = 0; module < moduleCategoryNames().size(); ++module) {
                ContextMenuEntry::Config category;
                category.text = moduleCategoryName(module);  // shown as it is
                category.height = 32;
                category.action = [c, leftHalf, module] {
                    if (!c) return;
                    // On the left half the module is inserted at position 0; on the right half
                    // addEffect appends it. Both refuse with a warning when the chain is full.
                    if (leftHalf)
                        c->insertEffect(EffectController::newEffect(module), 0);
                    else
                        c->addEffect(EffectController::newEffect(module));
                };
                categories.append(entry(submenu, category));
            }
            return categories;
        };
        ContextMenuEntry::Config paste;
        paste.iconPath = icon("dropdown_icon_paste.png");
        paste.text = rvTr(QStringLiteral("Paste"));
        paste.open = copied;
        paste.action = [c, leftHalf] {
            // The end position is read when the entry is chosen, so modules added while the menu
            // was open are counted. Position 0 pastes first.
            if (c) c->pasteInsertEffect(leftHalf ? 0 : static_cast<int>(c->effectList().size()));
        };
        return QList<QWidget*>{entry(menu, add), entry(menu, paste)};
    };
    // The area stays across a switch of preset, unlike the modules and their menus: its entries
    // would add to the preset switched to.
    closeWhenThePresetChanges(showContextMenu(windowPosition, context, entries, menuWidth));
}
