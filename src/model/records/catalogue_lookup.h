#pragma once

#include <optional>
#include <vector>

// What the preset record needs from the effect catalogue: the knobs of a model (their current
// values are a model's defaults), and the re-ranging of the partner knob of a sync switch.
// The catalogue installs its implementation with `setCatalogueLookup`; with none installed the
// lookups find nothing, so the sync pass and the default values change nothing.

struct CatalogueKnobInfo {
    int id = 0;          // parameter number within the slot's block of `params`
    int position = 0;    // position in the model's knob list
    int widgetType = 0;  // 1 switch, 2 drop-down, other slider
    int sync = -2;       // after pairing: a switch holds its partner's position, the partner -1
    double value = 0;    // current value (the default, unless re-ranged)
    double min = 0;
    double max = 0;
    double step = 1;

    bool isSyncSwitch() const { return widgetType == 1 && sync >= 0; }
};

// The partner knob's parameter number and its value after a re-range.
struct SyncPartnerValue {
    int id = 0;
    double value = 0;
};

class CatalogueLookup {
public:
    virtual ~CatalogueLookup() = default;

    // The knobs of model `fxid` of module `module`, in list order; none when there is no such
    // model.
    virtual std::optional<std::vector<CatalogueKnobInfo>> algorithmKnobs(int module,
                                                                         int fxid) const = 0;
    // Re-ranges the partner of the sync switch at `switchPosition` of that model: note values
    // when `on`, its saved range otherwise. Gives the partner's number and new value, or none
    // when the model or the switch is not there or the knob has no partner.
    virtual std::optional<SyncPartnerValue> machineChangeSyncModelWithSyncIndex(int module,
                                                                                int fxid,
                                                                                int switchPosition,
                                                                                bool on) = 0;
    // Gives every partner knob of the model's sync switches back its saved range, code,
    // value and step.
    virtual void restoreSyncPartners(int module, int fxid) = 0;
};

inline CatalogueLookup*& catalogueLookupSlot() {
    static CatalogueLookup* lookup = nullptr;
    return lookup;
}
inline CatalogueLookup* catalogueLookup() {
    return catalogueLookupSlot();
}
// The catalogue keeps ownership; pass nullptr before it goes away.
inline void setCatalogueLookup(CatalogueLookup* lookup) {
    catalogueLookupSlot() = lookup;
}
