/*
 * Shared helpers for the catalogue tests: a lazily made application object, the shipped
 * catalogue's path, builders that write knobs, models and a small catalogue in the file's JSON
 * shape, and a counter of the catalogue's bus events. smallCatalogue assembles knobJson and
 * modelJson records into the document that textOf serialises for loading. CatalogueEvents drains
 * the bus when it is made, so counts start at zero, and only counts what a later flush (or the
 * event loop) delivers.
 */
#include "catalogue_fixture.h"

#include "common/event_bus/global_event_bus.h"

#include <QCoreApplication>

// QCoreApplication keeps references to argc and argv, so both are static and live as long as the
// static application. A second call returns at once because the instance already exists.
void ensureTestApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "catalog_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

QString shippedCataloguePath() {
    return QStringLiteral(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json");
}

// Every numeric key except widgetType is written as a text, as the file's format has it; the
// parser rejects a "min" given as a number.
Json knobJson(const char* name, const char* id, const char* code, int widgetType) {
    Json knob;
    knob["name"] = name;
    knob["defaultValue"] = "0";
    knob["min"] = "0";
    knob["max"] = "1";
    knob["ID"] = id;
    knob["codeing"] = code;
    knob["widgetType"] = widgetType;
    return knob;
}

namespace {

// Every key a model must carry is present; paraCN and paraEN are empty texts, which count as
// present (erasing paraEN is what makes a "missing" fault).
Json modelJson(const char* name, int fxid, const char* type) {
    Json model;
    model["name"] = name;
    model["fxid"] = fxid;
    model["type"] = type;
    model["descriptionEN"] = "English";
    model["descriptionCN"] = "中文";
    model["paraCN"] = "";
    model["paraEN"] = "";
    return model;
}

}  // namespace

// Seven categories result: DYN (Echo fxid 11 with three knobs, Bare fxid 12), FXLOOP, C2 to C5
// with fxids 200 to 500, and IR with fxids 0x0A100000 to 0x0A100002.
Json smallCatalogue() {
    Json modules = Json::array();

    Json delay = modelJson("Echo", 11, " Digital ");
    Json time = knobJson("Time", "0", "ValToStr_025");
    time["defaultValue"] = "350";
    time["min"] = "20";
    time["max"] = "2000";
    time["step"] = "0.5";
    // Names the knob whose ID is "2", the Sync switch; the parse gives that switch sync 0 (Time's
    // position) and Time sync -1.
    time["Sync"] = 2;
    Json mix = knobJson("Mix", "1", "ValToStr_030");
    mix["max"] = "100";
    mix["defaultValue"] = "30";
    delay["widget"] = Json::array({time, mix, knobJson("Sync", "2", "ValToStr_000", 1)});
    Json bare = modelJson("Bare", 12, "Analog");  // no "widget"
    Json dyn = {{"name", "DYN"}, {"index", 0}, {"alg", Json::array({delay, bare})}};
    modules.push_back(dyn);

    Json loop = modelJson("Loop", 21, "Loop");
    loop["widget"] = Json::array({knobJson("Phase", "0", "ValToStr_166", 2)});
    modules.push_back({{"name", "FXLOOP"}, {"index", "1"}, {"alg", Json::array({loop})}});

    // i runs 2 to 5, so these four categories take positions and indexes 2 to 5 and IR lands at
    // position 6.
    for (int i = 2; i < 6; ++i)
        modules.push_back({{"name", QStringLiteral("C%1").arg(i).toStdString()},
                           {"index", i},
                           {"alg", Json::array({modelJson("One", 100 * i, "Solo")})}});

    Json irs = Json::array();
    for (int i = 0; i < 3; ++i) irs.push_back(modelJson("User IR", 0x0A100000 + i, "User IR"));
    modules.push_back({{"name", "IR"}, {"index", 6}, {"alg", irs}});
    return {{"Modules", modules}};
}

QByteArray textOf(const Json& json) { return QByteArray::fromStdString(json.dump()); }

// The application must exist before the bus is touched; the flush delivers events queued by
// earlier tests before this object subscribes, so none of them are counted here.
CatalogueEvents::CatalogueEvents() {
    ensureTestApplication();
    GlobalEventBus::instance().flush();  // nothing left over from an earlier test
    GlobalEventBus::instance().subscribe<RvloadJsonFinishEvent>(this, [this](const auto&) { ++finished; });
    GlobalEventBus::instance().subscribe<RvloadJsonFailedEvent>(this, [this](const RvloadJsonFailedEvent& e) {
        ++failed;
        failures << e.message;
    });
}

void CatalogueEvents::flush() { GlobalEventBus::instance().flush(); }
