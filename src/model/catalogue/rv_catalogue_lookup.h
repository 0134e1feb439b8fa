#pragma once

#include "model/records/catalogue_lookup.h"

class RvModelManagerCenter;

// The preset record's view of the effect catalogue, answered from an `RvModelManagerCenter`.
// Lookups always go through the catalogue's current records, so a re-read catalogue is seen
// at once.
class RvCatalogueLookup : public CatalogueLookup {
public:
    explicit RvCatalogueLookup(RvModelManagerCenter& center) : center_(center) {}

    std::optional<std::vector<CatalogueKnobInfo>> algorithmKnobs(int module, int fxid) const override;
    std::optional<SyncPartnerValue> machineChangeSyncModelWithSyncIndex(int module, int fxid,
                                                                        int switchPosition, bool on) override;
    void restoreSyncPartners(int module, int fxid) override;

private:
    RvModelManagerCenter& center_;
};

// Makes the run's catalogue (`RvModelManagerCenter::sharedInstance`) the preset record's
// catalogue lookup. Called once at start-up, before presets are read.
void installCatalogueLookup();
