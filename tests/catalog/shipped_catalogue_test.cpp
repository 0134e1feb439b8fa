// The catalogue file that ships with the editor, checked against every rule the program relies
// on: the views find categories by position and by name, knobs are shown by ID and sent by
// position, user IR presets are told apart by their model numbers, and list knobs need ranges
// that their name lists cover.
#include "catalogue_fixture.h"

#include "common/conversion/conversion_rules.h"
#include "model/catalogue/rv_model_manager_center.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace {

constexpr int kParamsPerSlot = 15;
// The user IR models are numbered consecutively from here, one per slot, for kUserIRCount slots.
constexpr int kFirstUserIR = 0x0A100000;
constexpr int kUserIRCount = 20;

const char* const kCategoryNames[] = {"DYN", "FREQ", "WAH", "DRV", "AMP", "CAB", "IR", "EQ",
                                      "MOD", "DLY", "RVB", "FXLOOP", "FXSND", "FXRTN", "VOL"};

// The open bounds admit exactly kFirstUserIR to kFirstUserIR + 19, the twenty numbers reserved for
// the IR category.
bool isUserIR(int fxid) { return fxid > 0x0A0FFFFF && fxid < 0x0A100014; }

// The Chinese texts must contain at least one character from the CJK Unified Ideographs block, so
// an empty or English-only text fails.
bool hasCjk(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
    return false;
}

// This builds a "category / model / knob" label that failure messages use to point at the
// offending record.
std::string where(const RvModuleCategory& c, const RvAlgorithmModel& m, const RvKnobModel* k = nullptr) {
    std::string s = c.name.toStdString() + " / " + m.name.toStdString();
    if (k) s += " / " + k->name.toStdString();
    return s;
}

// The catalogue is loaded once per suite and shared by every test below. The raw bytes are also
// kept so the last test can re-parse the file independently of the loader.
class ShippedCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ensureTestApplication();
        QFile file(shippedCataloguePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << shippedCataloguePath().toStdString();
        text = file.readAll();
        center = new RvModelManagerCenter;
        ASSERT_TRUE(center->loadCatalogueText(text)) << center->lastError().toStdString();
    }
    static void TearDownTestSuite() { delete center; }

    static inline QByteArray text;
    static inline RvModelManagerCenter* center = nullptr;
};

// Position i in the list must hold category kCategoryNames[i] with index i. Every category except
// IR must offer at least four models.
TEST_F(ShippedCatalogue, FifteenCategoriesInModuleOrder) {
    const RvCategoryList& categories = center->categories();
    ASSERT_EQ(categories.size(), 15);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(categories.at(i)->name, QLatin1String(kCategoryNames[i]));
        EXPECT_EQ(categories.at(i)->index, i) << kCategoryNames[i];
        if (i != 6) {
            EXPECT_GE(categories.at(i)->algorithms.size(), 4) << kCategoryNames[i];
        }
    }
    // The chain finds the FX categories by their names with blanks.
    EXPECT_EQ(center->getCatagoryIdWithName("FX LOOP"), 11);
    EXPECT_EQ(center->getCatagoryIdWithName("FX SND"), 12);
    EXPECT_EQ(center->getCatagoryIdWithName("FX RTN"), 13);
}

// The IR category holds exactly the twenty reserved numbers in order, and no model in any other
// category may use one of them.
TEST_F(ShippedCatalogue, TwentyUserIRModelsWithTheReservedNumbers) {
    const auto& irs = center->categories().at(6)->algorithms;
    ASSERT_EQ(irs.size(), kUserIRCount);
    for (int i = 0; i < kUserIRCount; ++i) {
        EXPECT_EQ(irs.at(i)->fxid, kFirstUserIR + i);
        EXPECT_LE(irs.at(i)->name.size(), 16);  // what the pedal's name field holds
    }
    for (const auto& category : center->categories()) {
        if (category->index == 6) continue;
        for (const auto& model : category->algorithms)
            EXPECT_FALSE(isUserIR(model->fxid)) << where(*category, *model);
    }
}

// Model numbers must be unique across the whole catalogue, not only within a category. Each model
// also needs a type other than "All", English texts, Chinese texts and at least one knob.
TEST_F(ShippedCatalogue, ModelsAreUniqueAndDescribedInBothLanguages) {
    QSet<int> fxids;
    for (const auto& category : center->categories()) {
        for (const auto& model : category->algorithms) {
            EXPECT_FALSE(fxids.contains(model->fxid)) << where(*category, *model);
            fxids.insert(model->fxid);
            EXPECT_GT(model->fxid, 0) << where(*category, *model);  // 0 stands for no model
            EXPECT_FALSE(model->name.isEmpty());
            EXPECT_FALSE(model->type.isEmpty()) << where(*category, *model);
            EXPECT_NE(model->type, "All") << where(*category, *model);
            EXPECT_FALSE(model->descriptionEN.isEmpty()) << where(*category, *model);
            EXPECT_TRUE(hasCjk(model->descriptionCN)) << where(*category, *model);
            EXPECT_FALSE(model->paraEN.isEmpty()) << where(*category, *model);
            EXPECT_TRUE(hasCjk(model->paraCN)) << where(*category, *model);
            EXPECT_FALSE(model->knobs.isEmpty()) << where(*category, *model);
        }
    }
}

// A knob's ID must equal its position, names must not repeat within a model, and a model may have
// no more knobs than a slot has parameters.
TEST_F(ShippedCatalogue, KnobsAreShownByIDAndSentByPosition) {
    for (const auto& category : center->categories()) {
        for (const auto& model : category->algorithms) {
            EXPECT_LE(model->knobs.size(), kParamsPerSlot) << where(*category, *model);
            QSet<QString> names;
            for (const auto& knob : model->knobs) {
                EXPECT_EQ(knob->ID, knob->position) << where(*category, *model, knob.get());
                EXPECT_FALSE(names.contains(knob->name)) << where(*category, *model, knob.get());
                names.insert(knob->name);
            }
        }
    }
}

// The default value must lie inside its range and the control kind must be 0, 1 or 2. A switch is
// 0 or 1. A list knob spans 0 to the last entry in whole steps. Any other knob needs either the
// plain code 021 or a non-Plain code, and its range must hold whole steps. For example, 0 to 10 by
// 0.5 is 20 steps.
TEST_F(ShippedCatalogue, RangesFitTheirValueTexts) {
    for (const auto& category : center->categories()) {
        for (const auto& model : category->algorithms) {
            for (const auto& knob : model->knobs) {
                const std::string at = where(*category, *model, knob.get());
                EXPECT_LE(knob->min, knob->value) << at;
                EXPECT_LE(knob->value, knob->max) << at;
                EXPECT_GT(knob->step, 0) << at;
                EXPECT_GE(knob->widgetType, 0) << at;
                EXPECT_LE(knob->widgetType, 2) << at;
                const QStringList entries = conversionListEntries(knob->codeing);
                if (knob->isSwitch()) {
                    EXPECT_EQ(knob->min, 0) << at;
                    EXPECT_EQ(knob->max, 1) << at;
                    EXPECT_TRUE(knob->value == 0 || knob->value == 1) << at;
                } else if (!entries.isEmpty()) {
                    // Every value of a list knob names an entry.
                    EXPECT_EQ(knob->min, 0) << at;
                    EXPECT_EQ(knob->max, entries.size() - 1) << at;
                    EXPECT_EQ(knob->step, 1) << at;
                    // Truncation leaves the default unchanged only when it is a whole number, so
                    // the default names an entry.
                    EXPECT_EQ(knob->value, std::trunc(knob->value)) << at;
                } else {
                    EXPECT_FALSE(knob->isDropDown()) << at << ": a drop-down needs a list code";
                    EXPECT_TRUE(knob->codeing == "ValToStr_021" ||
                                conversionRule(knob->codeing).kind != ConversionKind::Plain)
                        << at << ": unknown code " << knob->codeing.toStdString();
                    // Values are stepped from the minimum: the range holds whole steps.
                    const double steps = (knob->max - knob->min) / knob->step;
                    EXPECT_NEAR(steps, std::round(steps), 1e-9) << at;
                }
            }
        }
    }
}

// A sync of -2 means the knob is unpaired; anything else must have been resolved as a pair. A
// switch with sync at or above zero names its partner's position. The partner must carry -1 and
// must not be a switch, and each -1 knob must be named by some switch. At least one pair must
// exist in the file.
TEST_F(ShippedCatalogue, SyncPairsAreResolvedToSwitches) {
    int pairs = 0;
    for (const auto& category : center->categories()) {
        for (const auto& model : category->algorithms) {
            for (const auto& knob : model->knobs) {
                const std::string at = where(*category, *model, knob.get());
                // Nothing is left naming a knob that does not exist.
                EXPECT_TRUE(knob->sync == -2 || knob->paired) << at;
                if (!knob->isSwitch() || knob->sync < 0) continue;
                const auto partner = model->knobAt(knob->sync);
                ASSERT_NE(partner, nullptr) << at;
                EXPECT_EQ(partner->sync, -1) << at;
                EXPECT_FALSE(partner->isSwitch()) << at;
                ++pairs;
            }
            for (const auto& knob : model->knobs) {
                if (knob->sync != -1) continue;
                EXPECT_TRUE(std::any_of(model->knobs.begin(), model->knobs.end(), [&](const auto& s) {
                    return s->isSwitch() && s->sync == knob->position;
                })) << where(*category, *model, knob.get());
            }
        }
    }
    EXPECT_GE(pairs, 1);
}

// The shipped file must use each conversion kind and each control kind at least once.
TEST_F(ShippedCatalogue, UsesEveryRuleKindAndControlKind) {
    QSet<int> kinds;
    QSet<int> controls;
    for (const auto& category : center->categories())
        for (const auto& model : category->algorithms)
            for (const auto& knob : model->knobs) {
                kinds.insert(int(conversionRule(knob->codeing).kind));
                controls.insert(knob->widgetType);
            }
    for (ConversionKind kind : {ConversionKind::Plain, ConversionKind::Suffix, ConversionKind::SuffixCut,
                                ConversionKind::Special, ConversionKind::OffAtZero, ConversionKind::OneBased,
                                ConversionKind::Pan, ConversionKind::List})
        EXPECT_TRUE(kinds.contains(int(kind))) << int(kind);
    // Equality also rules out any control kind other than 0, 1 or 2.
    EXPECT_EQ(controls, (QSet<int>{0, 1, 2}));
}

// The numeric fields of a knob must be stored as strings, step as well when it is present. The
// "knobID" key must be absent, and widgetType, Sync and category index must be JSON integers.
TEST_F(ShippedCatalogue, TheFileKeepsTheKindsOtherReadersExpect) {
    // Numbers of the knob records are texts, the control kind and sync numbers are integers,
    // and every category "index" is a number; the virtual pedal reads the same file.
    const Json root = Json::parse(text.constBegin(), text.constEnd());
    for (const Json& category : root["Modules"]) {
        EXPECT_TRUE(category["index"].is_number_integer());
        for (const Json& model : category["alg"])
            for (const Json& knob : model["widget"]) {
                for (const char* key : {"defaultValue", "min", "max", "ID"}) EXPECT_TRUE(knob[key].is_string()) << key;
                EXPECT_FALSE(knob.contains("knobID"));
                if (knob.contains("step")) {
                    EXPECT_TRUE(knob["step"].is_string());
                }
                EXPECT_TRUE(knob["widgetType"].is_number_integer());
                if (knob.contains("Sync")) {
                    EXPECT_TRUE(knob["Sync"].is_number_integer());
                }
            }
    }
}

// Paths are resolved against the source tree. Each switch knob needs its on picture, and each
// category needs an edit-button picture plus module and chain pictures in on and off forms.
TEST_F(ShippedCatalogue, SwitchAndChainPicturesExist) {
    const QString assets = QStringLiteral(VELMORA_SOURCE_DIR "/");
    EXPECT_TRUE(QFileInfo::exists(assets + RvModelManagerCenter::switchOffPicture()));
    for (const auto& category : center->categories()) {
        for (const auto& model : category->algorithms) {
            for (const auto& knob : model->knobs) {
                if (!knob->isSwitch()) continue;
                EXPECT_TRUE(QFileInfo::exists(assets + center->switchOnPicture(*knob)))
                    << center->switchOnPicture(*knob).toStdString();
            }
        }
        // The lowercased category name is the picture key, so "FXLOOP" looks for files containing
        // "fxloop".
        const QString key = category->name.toLower();
        EXPECT_TRUE(QFileInfo::exists(assets + "assets/image/Switch/edit_btn_para_on_" + key + ".png")) << key.toStdString();
        for (const QString& picture : {"module_btn_" + key + ".png", "chain_img_" + key + "_on.png",
                                       "chain_img_" + key + "_off.png"})
            EXPECT_TRUE(QFileInfo::exists(assets + "assets/image/effect_chain/" + picture)) << picture.toStdString();
    }
    // These chain buttons are not derived from any category name, so each is checked by its fixed
    // name.
    for (const char* picture : {"chain_btn_off.png", "chain_btn_fxloop_on.png", "chain_btn_cab&ir_on.png",
                                "chain_btn_dyn_on.png", "chain_btn_vol_on.png"})
        EXPECT_TRUE(QFileInfo::exists(assets + "assets/image/effect_chain/" + picture)) << picture;
}

}  // namespace
