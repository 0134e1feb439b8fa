// Reading the catalogue file strictly, the lookups, the IR names, sync re-ranging and the knob
// change action, on small catalogues written for each case.
#include "catalogue_fixture.h"

#include "model/catalogue/catalogue_model_hooks.h"
#include "model/catalogue/rv_catalogue_lookup.h"
#include "model/catalogue/rv_model_manager_center.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Each test gets its own center rather than the shared instance, so loads in one test cannot
// change another's records.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { ensureTestApplication(); }

    // A catalogue loaded from `json`; the test fails when it does not parse.
    void load(const Json& json) { ASSERT_TRUE(center.loadCatalogueText(textOf(json))) << center.lastError().toStdString(); }

    RvModelManagerCenter center;
};

// The small catalogue's keys are checked one by one, along with the defaults used where a key is
// absent.
TEST_F(CatalogueTest, ReadsEveryKeyWithItsDefaults) {
    // Made before the load so that load's events are counted; they are only delivered by the flush
    // at the end.
    CatalogueEvents events;
    load(smallCatalogue());
    EXPECT_TRUE(center.isParsed());
    ASSERT_EQ(center.categories().size(), 7);

    const auto& dyn = center.categories().at(0);
    EXPECT_EQ(dyn->name, "DYN");
    EXPECT_EQ(dyn->index, 0);
    EXPECT_EQ(center.categories().at(1)->index, 1);  // "index" given as a text
    ASSERT_EQ(dyn->algorithms.size(), 2);
    const auto& echo = dyn->algorithms.at(0);
    EXPECT_EQ(echo->type, "Digital");  // blanks trimmed
    EXPECT_EQ(echo->fxid, 11);
    EXPECT_EQ(echo->descriptionCN, QStringLiteral("中文"));
    EXPECT_TRUE(dyn->algorithms.at(1)->knobs.isEmpty());  // a model without "widget"

    ASSERT_EQ(echo->knobs.size(), 3);
    const auto& time = echo->knobs.at(0);
    EXPECT_EQ(time->moduleName, "DYN");
    EXPECT_EQ(time->categoryPosition, 0);
    EXPECT_EQ(time->position, 0);
    // The value and the saved value both start from "defaultValue"; the saved fields keep the
    // file's figures so that a sync re-range can later be undone.
    EXPECT_EQ(time->value, 350);
    EXPECT_EQ(time->savedValue, 350);
    EXPECT_EQ(time->step, 0.5);
    EXPECT_EQ(time->min, 20);
    EXPECT_EQ(time->savedMax, 2000);
    EXPECT_EQ(time->savedCodeing, "ValToStr_025");
    const auto& mix = echo->knobs.at(1);
    EXPECT_EQ(mix->step, 1);   // "step" absent
    // -2 stands for a knob with no "Sync" key; in SyncPairing, -1 marks a knob that declared a
    // partner and a partner gets the declarer's position.
    EXPECT_EQ(mix->sync, -2);  // "Sync" absent
    EXPECT_FALSE(mix->paired);
    // categoryPosition is the category's place in "Modules": FXLOOP is second, so its knob gets 1.
    EXPECT_EQ(center.categories().at(1)->algorithms.at(0)->knobs.at(0)->categoryPosition, 1);

    events.flush();
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(events.failed, 0);
}

// A whole-number key given as a text keeps only its integer part, cut toward zero: "1.9" gives 1
// and "-2.7" gives -2, not the floor -3. Blanks around " -5.5 " are trimmed.
TEST_F(CatalogueTest, NumberTextsAndOptionalKeys) {
    Json json = smallCatalogue();
    Json& knob = json["Modules"][0]["alg"][0]["widget"][1];
    knob["ID"] = "1.9";     // integer part
    knob["knobID"] = "17";  // checked, not kept
    knob["min"] = " -5.5 ";
    load(json);
    const auto mix = center.getAlgorithm(0, 11)->knobs.at(1);
    EXPECT_EQ(mix->ID, 1);
    EXPECT_EQ(mix->min, -5.5);

    // The same center is loaded again, and the new records replace the earlier ones.
    knob["ID"] = "-2.7";
    load(json);
    EXPECT_EQ(center.getAlgorithm(0, 11)->knobs.at(1)->ID, -2);
}

// One way to spoil the small catalogue, with a piece of the error message it must produce;
// messages give a path of the form Modules[i] "name" > alg[j] "name" > widget[k] "name".
struct Fault {
    const char* what;
    std::function<void(Json&)> damage;
    const char* location;  // must appear in the message
};

// A load that fails must leave the earlier catalogue in place, keep isParsed true, and post
// exactly one failed event and no finished event.
TEST_F(CatalogueTest, AFaultStopsTheReadingAndKeepsTheCatalogue) {
    load(smallCatalogue());
    // Holds the records of the good load; after every fault the list must still equal this one.
    const RvCategoryList before = center.categories();

    const Fault faults[] = {
        {"root not an object", [](Json& j) { j = Json::array(); }, "root: must be an object"},
        {"no Modules", [](Json& j) { j.erase("Modules"); }, "\"Modules\" is missing"},
        {"Modules not a list", [](Json& j) { j["Modules"] = "x"; }, "\"Modules\" must be a list"},
        {"category name missing", [](Json& j) { j["Modules"][2].erase("name"); }, "Modules[2]: \"name\" is missing"},
        {"index a fraction", [](Json& j) { j["Modules"][1]["index"] = 1.5; },
         "Modules[1] \"FXLOOP\": \"index\" must be a whole number"},
        {"index text not a number", [](Json& j) { j["Modules"][1]["index"] = "one"; }, "\"index\": \"one\" is not a whole number"},
        {"alg missing", [](Json& j) { j["Modules"][3].erase("alg"); }, "Modules[3] \"C3\": \"alg\" is missing"},
        {"fxid as text", [](Json& j) { j["Modules"][0]["alg"][1]["fxid"] = "12"; },
         "Modules[0] \"DYN\" > alg[1] \"Bare\": \"fxid\" must be a whole number"},
        {"paraEN missing", [](Json& j) { j["Modules"][0]["alg"][1].erase("paraEN"); }, "alg[1] \"Bare\": \"paraEN\" is missing"},
        {"min as a number", [](Json& j) { j["Modules"][0]["alg"][0]["widget"][1]["min"] = 0; },
         "Modules[0] \"DYN\" > alg[0] \"Echo\" > widget[1] \"Mix\": \"min\" must be a text"},
        {"max not a number", [](Json& j) { j["Modules"][0]["alg"][0]["widget"][1]["max"] = "1OO"; },
         "widget[1] \"Mix\": \"max\": \"1OO\" is not a decimal number"},
        {"step empty", [](Json& j) { j["Modules"][0]["alg"][0]["widget"][2]["step"] = ""; }, "widget[2] \"Sync\": \"step\""},
        {"knobID not whole", [](Json& j) { j["Modules"][0]["alg"][0]["widget"][0]["knobID"] = "2.5"; },
         "widget[0] \"Time\": \"knobID\": \"2.5\" is not a whole number"},
        {"ID missing", [](Json& j) { j["Modules"][0]["alg"][0]["widget"][0].erase("ID"); }, "widget[0] \"Time\": \"ID\" is missing"},
        {"widgetType as text", [](Json& j) { j["Modules"][0]["alg"][0]["widget"][0]["widgetType"] = "1"; },
         "\"widgetType\" must be a whole number"},
        {"Sync as text", [](Json& j) { j["Modules"][0]["alg"][0]["widget"][0]["Sync"] = "2"; }, "\"Sync\" must be a whole number"},
        {"knob not an object", [](Json& j) { j["Modules"][1]["alg"][0]["widget"][0] = 5; },
         "Modules[1] \"FXLOOP\" > alg[0] \"Loop\" > widget[0]: must be an object"},
        {"IR model fault", [](Json& j) { j["Modules"][6]["alg"][2].erase("type"); }, "Modules[6] \"IR\" > alg[2]"},
    };
    // Each fault spoils a fresh copy, and a new counter per round makes every count belong to that
    // fault alone. The list shows the rules: "index" may be a text but "fxid" must be a number,
    // knob figures must be texts, and widgetType and Sync must be numbers.
    for (const Fault& fault : faults) {
        Json json = smallCatalogue();
        fault.damage(json);
        CatalogueEvents events;
        EXPECT_FALSE(center.loadCatalogueText(textOf(json))) << fault.what;
        EXPECT_TRUE(center.lastError().contains(QString::fromUtf8(fault.location)))
            << fault.what << ": " << center.lastError().toStdString();
        EXPECT_EQ(center.categories(), before) << fault.what;  // the very same records
        EXPECT_TRUE(center.isParsed());
        events.flush();
        EXPECT_EQ(events.finished, 0) << fault.what;
        EXPECT_EQ(events.failed, 1) << fault.what;
    }
}

// A fresh center that never loads anything: a syntax error reports its line, while empty text and
// invalid UTF-8 only say "not valid JSON", and every attempt posts a failed event.
TEST_F(CatalogueTest, TextThatIsNoJsonSaysWhere) {
    CatalogueEvents events;
    const std::pair<const char*, const char*> texts[] = {
        {"{\"Modules\": [\n  {\"name\": \"DYN\",, }\n]}", "line 2"},
        {"", "not valid JSON"},
        {"{\"Modules\": [{\"name\": \"\xff\"}]}", "not valid JSON"},  // not UTF-8
    };
    for (const auto& [text, where] : texts) {
        EXPECT_FALSE(center.loadCatalogueText(QByteArray(text)));
        EXPECT_TRUE(center.lastError().contains(QLatin1String(where))) << center.lastError().toStdString();
    }
    EXPECT_FALSE(center.isParsed());
    EXPECT_TRUE(center.categories().isEmpty());
    events.flush();
    EXPECT_EQ(events.failed, 3);
    EXPECT_EQ(events.finished, 0);
}

// onInit reads the file without blocking; the state moves from none to reading to parsed, and the
// loop runs the event loop until the finished event arrives.
TEST_F(CatalogueTest, OnInitReadsLaterAndParsesOnThisThread) {
    QTemporaryDir dir;
    const QString path = dir.filePath("alg_data.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(textOf(smallCatalogue()));
    file.close();

    CatalogueEvents events;
    center.setCataloguePath(path);
    EXPECT_EQ(center.readState(), RvModelManagerCenter::ReadState::none);
    center.onInit();
    EXPECT_FALSE(center.isParsed());  // returns before the text arrives
    EXPECT_EQ(center.readState(), RvModelManagerCenter::ReadState::reading);
    // Both waits below share this single 5 s budget.
    const QDeadlineTimer deadline(5000);
    while (events.finished == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(events.finished, 1);
    EXPECT_TRUE(center.isParsed());
    EXPECT_EQ(center.readState(), RvModelManagerCenter::ReadState::parsed);
    EXPECT_EQ(center.categories().size(), 7);

    // An unreadable file keeps the catalogue and says which file; the failure stays the
    // outcome after its event. Of two readings started together the later one's is kept.
    const RvCategoryList before = center.categories();
    // The first onInit reads the good file; the path then changes and a second reading starts
    // before either has completed.
    center.onInit();
    center.setCataloguePath(dir.filePath("missing.json"));
    center.onInit();
    EXPECT_EQ(center.readState(), RvModelManagerCenter::ReadState::reading);
    while (events.failed == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(events.failed, 1);
    EXPECT_TRUE(events.failures.at(0).contains("missing.json"));
    // After the failure the state is failed while isParsed stays true and the earlier categories
    // remain.
    EXPECT_EQ(center.readState(), RvModelManagerCenter::ReadState::failed);
    EXPECT_TRUE(center.isParsed());
    EXPECT_EQ(center.categories().size(), before.size());
}

// DYN ends up with three models: Echo (11, Digital), Bare renumbered to 11 (Analog), and a copy of
// Echo as 13 with an empty type.
TEST_F(CatalogueTest, LookupsByModuleNumber) {
    Json json = smallCatalogue();
    json["Modules"][0]["alg"][1]["fxid"] = 11;  // a second model with the same number
    json["Modules"][0]["alg"].push_back(json["Modules"][0]["alg"][0]);
    json["Modules"][0]["alg"][2]["fxid"] = 13;
    json["Modules"][0]["alg"][2]["type"] = "";
    load(json);

    // "All" lists every model, a type name filters to that type, and an unknown category gives an
    // empty list.
    EXPECT_EQ(center.getModels(0, "All").size(), 3);
    ASSERT_EQ(center.getModels(0, "Digital").size(), 1);
    EXPECT_EQ(center.getModels(0, "Digital").at(0), center.categories().at(0)->algorithms.at(0));
    EXPECT_TRUE(center.getModels(0, "Nothing").isEmpty());
    EXPECT_TRUE(center.getModels(42, "All").isEmpty());
    EXPECT_EQ(center.getAlgorithm(0, 11)->name, "Echo");  // the first one
    EXPECT_EQ(center.getAlgorithm(0, 99), nullptr);
    EXPECT_EQ(center.getAlgorithmWithIndex(0)->name, "Echo");
    EXPECT_EQ(center.getAlgorithmWithIndex(42), nullptr);
    // Indexes are counted within the filtered list: fxid 13 is third among "All", while under
    // "Analog" fxid 11 is Bare, the only model there, at 0.
    EXPECT_EQ(center.getAlgrListIndex(0, 13), 2);
    EXPECT_EQ(center.getAlgrListIndex(0, 13, QStringLiteral("All")), 2);
    EXPECT_EQ(center.getAlgrListIndex(0, 11, QStringLiteral("Analog")), 0);  // counted among "Analog" only
    EXPECT_EQ(center.getAlgrListIndex(0, 13, QStringLiteral("Digital")), -1);
    EXPECT_EQ(center.getAlgrListIndex(0, 99), -1);
    EXPECT_EQ(center.getAlgrListIndex(42, 11), -1);
    // The type names follow "All" in the order they first appear; the empty type is not listed.
    EXPECT_EQ(center.getAllClassifyName(0), (QStringList{"All", "Digital", "Analog"}));
    EXPECT_EQ(center.getAllClassifyName(42), QStringList{"All"});
    EXPECT_EQ(center.getKnobIndex(0, 11, 2), 2);
    EXPECT_EQ(center.getKnobIndex(0, 11, 9), -1);
    EXPECT_EQ(center.getKnobIndex(0, 99, 0), -1);
    EXPECT_EQ(center.getKnobWithIndex(0, 11, 1)->name, "Mix");
    // Echo has three knobs, so index 3 is out of range.
    EXPECT_EQ(center.getKnobWithIndex(0, 11, 3), nullptr);
    EXPECT_EQ(center.getAlgorithm(0, 11)->getKnobModelWithId(1)->name, "Mix");
    EXPECT_EQ(center.getAlgorithm(0, 11)->getKnobModelWithId(7), nullptr);

    const auto model = center.getAlgorithm(1, 21);
    EXPECT_EQ(center.getCategortWithModel(model.get())->name, "FXLOOP");
    // The copy has equal values at another address; the lookup compares addresses, so it finds
    // nothing.
    const RvAlgorithmModel copy = *model;
    EXPECT_EQ(center.getCategortWithModel(&copy), nullptr);  // by identity
}

// Blanks are taken out of the name asked for but not out of stored names: "FX LOOP" finds FXLOOP,
// yet a stored "FX SND" is never found. The match is case-sensitive.
TEST_F(CatalogueTest, CategoryNamesAreFoundWithoutBlanks) {
    Json json = smallCatalogue();
    json["Modules"][2]["name"] = "FX SND";
    load(json);
    EXPECT_EQ(center.getCatagoryIdWithName("FX LOOP"), 1);
    EXPECT_EQ(center.getCatagoryIdWithName("FXLOOP"), 1);
    EXPECT_EQ(center.getCatagoryIdWithName("FX SND"), -1);
    EXPECT_EQ(center.getCatagoryIdWithName("fxloop"), -1);
    EXPECT_EQ(center.getCatagoryIdWithName(""), -1);
}

// Names from the pedal are applied to the IR category's models in order. "Seventeen chars!!" is 17
// characters and is kept, "Eighteen chars!!!!" is 18 and becomes "ERROR", and the fourth name has
// no model left to take it.
TEST_F(CatalogueTest, UserIRNames) {
    load(smallCatalogue());
    EXPECT_TRUE(center.getModels(6, "All").isEmpty());  // no names from the pedal yet

    center.setUserIRs({{"Seventeen chars!!"}, {"Eighteen chars!!!!"}, {"Short"}, {"No model left"}});
    const auto models = center.getModels(6, "All");
    ASSERT_EQ(models.size(), 3);
    EXPECT_EQ(models.at(0)->name, "Seventeen chars!!");
    EXPECT_EQ(models.at(1)->name, "ERROR");
    EXPECT_EQ(models.at(2)->name, "Short");
    EXPECT_EQ(center.getAlgorithm(6, 0x0A100001)->name, "ERROR");  // renames the catalogue's record

    // By position 6, with no length check; names beyond the models are left over.
    center.overrideIRAlgorithmNames({"A name of more than seventeen", "B", "C", "D", "E"});
    EXPECT_EQ(center.getAlgorithm(6, 0x0A100000)->name, "A name of more than seventeen");
    EXPECT_EQ(center.getAlgorithm(6, 0x0A100002)->name, "C");
}

// Names given before any catalogue exists are kept and applied by the parse; only two are given,
// so the third model keeps its catalogue name.
TEST_F(CatalogueTest, IRNamesGivenBeforeAParseSurviveIt) {
    // A settings window asks for a reading and renames at once; the reading completes later.
    center.overrideIRAlgorithmNames({"Room", "Hall"});
    load(smallCatalogue());
    EXPECT_EQ(center.getAlgorithm(6, 0x0A100000)->name, "Room");
    EXPECT_EQ(center.getAlgorithm(6, 0x0A100001)->name, "Hall");
    EXPECT_EQ(center.getAlgorithm(6, 0x0A100002)->name, "User IR");
}

// Bare's knobs become K0 to K7, each with ID equal to its position.
TEST_F(CatalogueTest, SyncPairing) {
    Json json = smallCatalogue();
    Json widgets = Json::array();
    for (int i = 0; i < 8; ++i) widgets.push_back(knobJson(("K" + std::to_string(i)).c_str(), std::to_string(i).c_str()));
    widgets[3]["Sync"] = 7;      // declares the switch with ID 7
    widgets[7]["widgetType"] = 1;
    widgets[5]["Sync"] = 5;      // names itself
    widgets[6]["Sync"] = 42;     // names no knob
    json["Modules"][0]["alg"][1]["widget"] = widgets;
    load(json);
    const auto& knobs = center.getAlgorithm(0, 12)->knobs;
    // Knob 3 declares the switch with ID 7: the declarer gets -1, the switch gets 3 (the
    // declarer's position), and both are paired.
    EXPECT_EQ(knobs.at(3)->sync, -1);
    EXPECT_EQ(knobs.at(7)->sync, 3);
    EXPECT_TRUE(knobs.at(3)->paired && knobs.at(7)->paired);
    // A knob that names itself ends up as a declarer (-1, paired), while a Sync naming no knob
    // stays as written and unpaired.
    EXPECT_EQ(knobs.at(5)->sync, -1);
    EXPECT_TRUE(knobs.at(5)->paired);
    EXPECT_EQ(knobs.at(6)->sync, 42);
    EXPECT_FALSE(knobs.at(6)->paired);
    EXPECT_EQ(knobs.at(0)->sync, -2);
}

// Records the requests that knob changes make.
struct HookRecorder {
    // Installs the two global hooks; the destructor clears them so that no later test calls into a
    // destroyed recorder.
    HookRecorder() {
        CatalogueModelHooks::algKnobChangeValue() = [this](int p, double v) { sent.push_back({p, v}); };
        CatalogueModelHooks::algKnobChangeSyncValue() = [this](int id, double v) { written.push_back({id, v}); };
    }
    ~HookRecorder() {
        CatalogueModelHooks::algKnobChangeValue() = nullptr;
        CatalogueModelHooks::algKnobChangeSyncValue() = nullptr;
    }
    // Pairs as passed to algKnobChangeValue and to algKnobChangeSyncValue, in call order.
    std::vector<std::pair<int, double>> sent;
    std::vector<std::pair<int, double>> written;
};

// Turning Echo's switch on re-ranges Time to 0..10 with step 1 and code "0x99999999", where its
// value 4 reads "1/4". The switch's own change is sent as (2, 1.0), and Time's new value is
// written as (0, 4.0). Turning it off restores the saved 20..2000, step 0.5 and 350, and writes
// (0, 350.0).
TEST_F(CatalogueTest, SyncSwitchReRangesItsPartnerAndBack) {
    load(smallCatalogue());
    HookRecorder hooks;
    const auto echo = center.getAlgorithm(0, 11);
    const auto& time = echo->knobs.at(0);
    const auto& syncSwitch = echo->knobs.at(2);
    ASSERT_EQ(syncSwitch->sync, 0);

    syncSwitch->onChanged(true);
    EXPECT_EQ(time->codeing, "0x99999999");
    EXPECT_EQ(time->min, 0);
    EXPECT_EQ(time->max, 10);
    EXPECT_EQ(time->step, 1);
    EXPECT_EQ(time->valueText(time->value), "1/4");
    EXPECT_EQ(hooks.sent, (std::vector<std::pair<int, double>>{{2, 1.0}}));
    EXPECT_EQ(hooks.written, (std::vector<std::pair<int, double>>{{0, 4.0}}));

    syncSwitch->onChanged(false);
    EXPECT_EQ(time->codeing, "ValToStr_025");
    EXPECT_EQ(time->min, 20);
    EXPECT_EQ(time->max, 2000);
    EXPECT_EQ(time->step, 0.5);
    EXPECT_EQ(time->value, 350);
    EXPECT_EQ(time->valueText(time->value), "350.0ms");
    EXPECT_EQ(hooks.sent.back(), (std::pair<int, double>{2, 0.0}));
    EXPECT_EQ(hooks.written.back(), (std::pair<int, double>{0, 350.0}));

    // A real from a slider is sent as it is and re-ranges nothing.
    time->onChanged(123.5);
    EXPECT_EQ(hooks.sent.back(), (std::pair<int, double>{0, 123.5}));
    EXPECT_EQ(hooks.written.size(), 2u);
    // A switch without a partner only sends.
    echo->knobs.at(1)->onChanged(true);
    EXPECT_EQ(hooks.sent.back(), (std::pair<int, double>{1, 1.0}));
    EXPECT_EQ(hooks.written.size(), 2u);
}

// A knob record kept alive after a reload can still be changed: it sends its own value but cannot
// reach its released model, so no partner is re-ranged or written.
TEST_F(CatalogueTest, ChangeActionOutlivesAReplacedCatalogue) {
    load(smallCatalogue());
    HookRecorder hooks;
    const auto oldSwitch = center.getAlgorithm(0, 11)->knobs.at(2);
    load(smallCatalogue());  // the old records are released
    ASSERT_NE(center.getAlgorithm(0, 11)->knobs.at(2), oldSwitch);
    oldSwitch->onChanged(true);  // its model is gone: it still sends, and touches nothing freed
    EXPECT_EQ(hooks.sent.size(), 1u);
    EXPECT_TRUE(hooks.written.empty());
}

// Every value of every record, in order.
QStringList valuesOf(const RvCategoryList& categories) {
    QStringList values;
    for (const auto& c : categories) {
        values << QStringLiteral("%1 %2").arg(c->name).arg(c->index);
        for (const auto& m : c->algorithms) {
            values << QStringList{m->name,   m->type,   m->descriptionEN,        m->descriptionCN,
                                  m->paraEN, m->paraCN, QString::number(m->fxid)}
                          .join('|');
            for (const auto& k : m->knobs)
                values << QStringLiteral(
                              "%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13|%14|%15|%16|%17|%18")
                              .arg(k->name, k->moduleName)
                              .arg(k->categoryPosition)
                              .arg(k->position)
                              .arg(k->ID)
                              .arg(k->value)
                              .arg(k->min)
                              .arg(k->max)
                              .arg(k->step)
                              .arg(k->codeing)
                              .arg(k->savedValue)
                              .arg(k->savedMin)
                              .arg(k->savedMax)
                              .arg(k->savedStep)
                              .arg(k->savedCodeing)
                              .arg(k->widgetType)
                              .arg(k->sync)
                              .arg(k->paired);
        }
    }
    return values;
}

// Every record of the lists.
QSet<const void*> recordsOf(const RvCategoryList& categories) {
    QSet<const void*> records;
    for (const auto& c : categories) {
        records << c.get();
        for (const auto& m : c->algorithms) {
            records << m.get();
            for (const auto& k : m->knobs) records << k.get();
        }
    }
    return records;
}

// Records changed by a connection must not leak into a reload of the same text: the result must
// equal a fresh center's reading and reuse no object from either.
TEST_F(CatalogueTest, TheSameTextReadAgainGivesRecordsAsAFreshReading) {
    load(smallCatalogue());
    RvModelManagerCenter fresh;
    ASSERT_TRUE(fresh.loadCatalogueText(textOf(smallCatalogue())));
    HookRecorder hooks;
    // What a connection changes in the records: IR names, a sync range, a knob's value.
    center.setUserIRs({{"Old pedal IR"}});
    center.getModels(6, "All");
    const auto echo = center.getAlgorithm(0, 11);
    echo->knobs.at(2)->onChanged(true);
    echo->knobs.at(1)->value = 77;
    const RvCategoryList before = center.categories();
    // Shows that the changes above are visible; without it, the equality after the reload would
    // prove nothing.
    ASSERT_NE(valuesOf(before), valuesOf(fresh.categories()));

    CatalogueEvents events;
    load(smallCatalogue());
    events.flush();
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(valuesOf(center.categories()), valuesOf(fresh.categories()));
    EXPECT_FALSE(recordsOf(center.categories()).intersects(recordsOf(before)));
    EXPECT_FALSE(recordsOf(center.categories()).intersects(recordsOf(fresh.categories())));

    // A change action of the new records re-ranges their own partner, and the old ones theirs.
    const auto again = center.getAlgorithm(0, 11);
    // The new switch re-ranges the new Time, while turning the old switch off restores the old
    // Time's code, so each record acts only on its own partner.
    again->knobs.at(2)->onChanged(true);
    echo->knobs.at(2)->onChanged(false);
    EXPECT_EQ(again->knobs.at(0)->codeing, "0x99999999");
    EXPECT_EQ(echo->knobs.at(0)->codeing, "ValToStr_025");

    // A third reading, after a changed text and a faulty one, again gives a fresh copy.
    Json renamed = smallCatalogue();
    renamed["Modules"][0]["alg"][0]["name"] = "Tape";
    load(renamed);
    EXPECT_EQ(center.getAlgorithm(0, 11)->name, "Tape");
    // The faulty "{" keeps "Tape"; the good load after it shows that neither the rename nor the
    // failure leaves a trace.
    EXPECT_FALSE(center.loadCatalogueText("{"));
    load(smallCatalogue());
    EXPECT_EQ(valuesOf(center.categories()), valuesOf(fresh.categories()));
}

// The lookup hands out plain copies of a model's knobs: Time is the declarer (-1) and the switch
// at index 2 has sync 0.
TEST_F(CatalogueTest, PresetRecordLookup) {
    load(smallCatalogue());
    RvCatalogueLookup lookup(center);
    const auto knobs = lookup.algorithmKnobs(0, 11);
    ASSERT_TRUE(knobs);
    ASSERT_EQ(knobs->size(), 3u);
    EXPECT_EQ((*knobs)[0].value, 350);
    EXPECT_EQ((*knobs)[0].sync, -1);
    EXPECT_TRUE((*knobs)[2].isSyncSwitch());
    EXPECT_EQ((*knobs)[2].sync, 0);
    EXPECT_EQ((*knobs)[1].max, 100);
    EXPECT_FALSE(lookup.algorithmKnobs(0, 99));

    // Switching index 2 on yields the partner with ID 0 and value 4, and re-ranges the center's
    // Time, as the next copy's max of 10 shows. A knob with no partner, an unknown fxid or an
    // index past the knobs yields nothing.
    const auto partner = lookup.machineChangeSyncModelWithSyncIndex(0, 11, 2, true);
    ASSERT_TRUE(partner);
    EXPECT_EQ(partner->id, 0);
    EXPECT_EQ(partner->value, 4);
    EXPECT_EQ(lookup.algorithmKnobs(0, 11)->at(0).max, 10);
    EXPECT_FALSE(lookup.machineChangeSyncModelWithSyncIndex(0, 11, 1, true));  // no partner
    EXPECT_FALSE(lookup.machineChangeSyncModelWithSyncIndex(0, 99, 2, true));
    EXPECT_FALSE(lookup.machineChangeSyncModelWithSyncIndex(0, 11, 9, true));

    // Puts the saved value and code back on the center's records, not just on the copies.
    lookup.restoreSyncPartners(0, 11);
    EXPECT_EQ(lookup.algorithmKnobs(0, 11)->at(0).value, 350);
    EXPECT_EQ(center.getKnobWithIndex(0, 11, 0)->codeing, "ValToStr_025");
}

// Value texts, picture paths and the on/off reading of a switch value.
TEST_F(CatalogueTest, KnobValueTextsAndPictures) {
    Json json = smallCatalogue();
    json["Modules"][1]["name"] = "FX LOOP";
    Json& phase = json["Modules"][1]["alg"][0]["widget"][0];
    phase["min"] = "0";
    phase["max"] = "1";
    json["Modules"][0]["alg"][1]["widget"] =
        Json::array({knobJson("Gain", "0", "ValToStr_039"), knobJson("Inverted", "1")});
    json["Modules"][0]["alg"][1]["widget"][0]["min"] = "-1.5";
    json["Modules"][0]["alg"][1]["widget"][0]["max"] = "1.5";
    json["Modules"][0]["alg"][1]["widget"][0]["step"] = "0.5";
    json["Modules"][0]["alg"][1]["widget"][1]["min"] = "2";
    load(json);

    const auto loop = center.getKnobWithIndex(1, 21, 0);
    EXPECT_EQ(loop->valueTexts(), (QStringList{"Normal", "Invert"}));
    EXPECT_EQ(loop->valueOfText("Invert"), 1);
    // The category name "FX LOOP" becomes fx_loop in the picture's file name; DYN becomes dyn
    // below.
    EXPECT_EQ(center.switchOnPicture(*loop), "assets/image/Switch/edit_btn_para_on_fx_loop.png");
    EXPECT_EQ(RvModelManagerCenter::switchOffPicture(), "assets/image/Switch/edit_btn_para_off.png");

    // Items run over the integer parts but take the real value k + min.
    const auto gain = center.getKnobWithIndex(0, 12, 0);
    // A range of 3 gives k = 0, 1 and 2, so the values are -1.5, -0.5 and 0.5; 1.5 itself is not
    // listed.
    EXPECT_EQ(gain->valueTexts(), (QStringList{"-1.5dB", "-0.5dB", "0.5dB"}));
    // A step of 0.5 has one decimal, so 0.26 rounds to 0.3.
    EXPECT_EQ(gain->valueOfText("0.26dB"), 0.3);  // rounded to the step's decimals
    EXPECT_EQ(center.switchOnPicture(*gain), "assets/image/Switch/edit_btn_para_on_dyn.png");
    EXPECT_TRUE(center.getKnobWithIndex(0, 12, 1)->valueTexts().isEmpty());  // max below min

    // 1.0 and 1.7 read as on but 2.0 and 0.9 do not, so neither a plain "at least 1" test nor a
    // "non-zero" test would give these results.
    for (double on : {1.0, 1.7}) EXPECT_TRUE(RvKnobModel::switchShowsOn(on)) << on;
    for (double off : {2.0, 0.9, -1.0, -0.5, std::nan("")}) EXPECT_FALSE(RvKnobModel::switchShowsOn(off)) << off;
}

// Uses the process-wide instance with the shipped catalogue, which holds 15 categories.
TEST(CatalogueShared, SharedInstanceReadsTheFileBesideTheProgram) {
    ensureTestApplication();
    EXPECT_EQ(RvModelManagerCenter::defaultCataloguePath(),
              QDir(QCoreApplication::applicationDirPath()).filePath("assets/alg/alg_data.json"));
    // Must come before the first sharedInstance call, which starts reading without any onInit.
    RvModelManagerCenter::setDefaultCataloguePath(shippedCataloguePath());
    // Made before the instance so that its own flush cannot deliver that reading's finished event
    // before it subscribes.
    CatalogueEvents events;
    RvModelManagerCenter& center = RvModelManagerCenter::sharedInstance();
    EXPECT_EQ(&center, &RvModelManagerCenter::sharedInstance());
    EXPECT_EQ(center.irImportProgress(), 0.0);
    EXPECT_TRUE(center.irImportProgressText().isEmpty());
    const QDeadlineTimer deadline(5000);
    while (events.finished == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(center.categories().size(), 15);

    installCatalogueLookup();
    ASSERT_NE(catalogueLookup(), nullptr);
    EXPECT_TRUE(catalogueLookup()->algorithmKnobs(0, 101));
    // Cleared so that no later code finds a lookup installed by this test.
    setCatalogueLookup(nullptr);

    int changes = 0;
    QObject::connect(&center, &RvModelManagerCenter::irImportProgressChanged, [&](double) { ++changes; });
    center.setIrImportProgress(50);
    // Setting the same progress a second time emits no further change.
    center.setIrImportProgress(50);
    center.setIrImportProgressText("1/2");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(center.irImportProgressText(), "1/2");
}

}  // namespace
