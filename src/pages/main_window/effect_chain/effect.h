#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The display names of the 15 module categories by module number ("DYN" 0 to "VOL" 14).
// Shown as they are, never translated.
const QStringList& moduleCategoryNames();

// The display name of a module number; the empty text outside 0..14.
QString moduleCategoryName(int module);

// Module number of a display name in `moduleCategoryNames`; -1 when it is none of them.
int moduleCategoryNumber(const QString& name);

// The picture key of a category: its display name in lower case without any white space
// ("FX LOOP" gives "fxloop").
QString pictureKey(const QString& name);

// One module as the chain shows it.
struct Effect {
    // The chain position when built from the preset, the list position after a local edit. A
    // new module starts at -1 (menu, double click) or at its module number (menu bar drag).
    int index = -1;
    QString name;       // from moduleCategoryNames
    QString modelName;  // the catalogue model's name; empty when the catalogue lacks it
    bool isOn = true;
    std::optional<int> algroNumber;  // the model number; none for a new module
    // The preset slot holding the module; -1 for a new module. Stable while the module stays
    // in the chain, so drags and the selection follow it rather than a position.
    int slotId = -1;

    bool operator==(const Effect&) const = default;
};

// The side of a chain module over which a drag hovers.
enum class EffectOnWillAccptState { middle = 0, left = 1, right = 2 };

// "EffectOnWillAccptState." followed by the value's name.
QString toString(EffectOnWillAccptState side);
