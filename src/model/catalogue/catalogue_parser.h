#pragma once

#include "model/catalogue/rv_module_category.h"

#include <QByteArray>
#include <QString>

// The strict reading of the catalogue text: a missing required key, a value of the wrong kind
// or a number text that does not parse stops the reading at that point. The records are all
// new, so a failed reading can be thrown away whole.
struct CatalogueParseResult {
    bool ok = false;
    RvCategoryList categories;  // every category when ok; the ones completed before the fault otherwise
    // Where and why the reading stopped, e.g.
    // Modules[3] "DRV" > alg[1] "Steel Grind" > widget[2] "Level": "min" is missing
    QString error;
};

CatalogueParseResult parseCatalogueText(const QByteArray& text);

// New records holding the same values as `categories`, as a fresh reading of the text they
// were read from gives: no category, model or knob is shared, and each knob's change action
// works on the model it now belongs to.
RvCategoryList copyCatalogue(const RvCategoryList& categories);
