/*
 * Reads the twenty user IR names from the pedal's list reply. It then pushes a list of names into
 * the shared catalogue as IR algorithm names and user IR records, and finally re-fetches the IR
 * module's models so they take the names.
 */
#include "model/rv_user_ir_names.h"

#include "model/catalogue/rv_model_manager_center.h"
#include "model/records/rv_base_define.h"

namespace {
constexpr std::size_t kSlots = 20;
constexpr std::size_t kNamesStart = 160;  // after two tables of twenty int4 values
constexpr std::size_t kNameLength = 17;
constexpr int kIrModule = 6;
}  // namespace

std::optional<QStringList> readUserIrNames(std::span<const std::uint8_t> bytes) {
    // The reply needs 160 + 20 × 17 = 500 bytes; a longer reply is read only up to byte 500.
    if (bytes.size() < kNamesStart + kSlots * kNameLength) return std::nullopt;
    QStringList names;
    for (std::size_t i = 0; i < kSlots; ++i)
        names << RvBaseDefine::getDataString(
            bytes.subspan(kNamesStart + kNameLength * i, kNameLength));
    return names;
}

void applyUserIrNames(const QStringList& names) {
    RvModelManagerCenter& catalogue = RvModelManagerCenter::sharedInstance();
    catalogue.overrideIRAlgorithmNames(names);
    QList<RvUserIR> irs;
    for (const QString& name : names) irs.push_back(RvUserIR{name});
    catalogue.setUserIRs(irs);
    // Renames the IR category's models after the new names.
    catalogue.getModels(kIrModule, QStringLiteral("All"));
}
