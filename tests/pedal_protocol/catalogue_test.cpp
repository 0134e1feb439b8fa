#include "pedal_test_support.h"

#include <filesystem>
#include <fstream>

using namespace pedal_test;

namespace {

// A catalogue file in the editor's format: texts for most numbers, a delay whose Time knob
// follows the Sync switch.
constexpr const char* kCatalogue = R"({"Modules":[
 {"name":"DLY","index":"9","alg":[
  {"name":"Echo Box","fxid":7,"type":"Tape","descriptionEN":"","descriptionCN":"","paraEN":"","paraCN":"",
   "widget":[
    {"name":"Time","defaultValue":"350","min":"20","max":"2000","ID":"0","codeing":"ValToStr_025","widgetType":0,"Sync":2},
    {"name":"Mix","defaultValue":"30","min":"0","max":"100","ID":"1","codeing":"ValToStr_030","widgetType":0},
    {"name":"Sync","defaultValue":"0","min":"0","max":"1","ID":"2","codeing":"ValToStr_000","widgetType":1}]}]},
 {"name":"AMP","index":4,"alg":[{"name":"Plain","fxid":3,"type":"Clean","descriptionEN":"","descriptionCN":"","paraEN":"","paraCN":""}]}
]})";

class CatalogueTest : public ::testing::Test {
protected:
    std::filesystem::path path = std::filesystem::temp_directory_path() / "pedal_protocol_catalogue.json";
    void write(const std::string& text) { std::ofstream(path) << text; }
    void TearDown() override { std::filesystem::remove(path); }
    static std::vector<pedal::Reply> send(pedal::Protocol& p, std::uint32_t a, int type, const Bytes& payload) {
        std::vector<pedal::Reply> out;
        pedal::Effects fx;
        p.handle(a, type, payload, out, fx);
        return out;
    }
};

TEST_F(CatalogueTest, FactorySetAndDefaultsComeFromTheFile) {
    write(kCatalogue);
    pedal::Protocol p{path.string()};
    auto data = send(p, 0x10000000, kRead, le32(0)).at(0).payload;
    auto chunks = chunksByKind(Bytes(data.begin() + 4, data.end()));
    // Only AMP and DLY exist, so the first factory chain holds those two.
    EXPECT_EQ(Bytes(chunks[4].begin(), chunks[4].begin() + 3), hex("00 01 FF"));
    EXPECT_EQ(readI32(chunks[4], 24 + 4), 7);        // slot 1: Echo Box
    EXPECT_EQ(readF32(chunks[5], 4 * 15), 350.0f);   // its Time default
}

TEST_F(CatalogueTest, SyncSwitchMovesItsPartnerAsTheEditorShowsIt) {
    write(kCatalogue);
    pedal::Protocol p{path.string()};
    auto time = [&] {
        auto d = send(p, 0x10000000, kRead, le32(0)).at(0).payload;
        return readF32(chunksByKind(Bytes(d.begin() + 4, d.end()))[5], 4 * 15);
    };
    send(p, 0x10000001, kWrite, cat({hex("01 00 05 01 01 00 00 00 02 00 00 00"), hex("00 00 80 3F")}));
    EXPECT_EQ(time(), 4.0f);  // a quarter note
    send(p, 0x10000001, kWrite, cat({hex("01 00 05 01 01 00 00 00 02 00 00 00"), hex("00 00 00 00")}));
    EXPECT_EQ(time(), 350.0f);
}

TEST_F(CatalogueTest, UnusableFileLeavesTheBuiltInModels) {
    for (const char* text : {"", "{not json", R"({"Modules":5})", R"({"Modules":[]})"}) {
        write(text);
        pedal::Protocol p{path.string()};
        auto l = send(p, 0x10000001, kRead, hex("00 00 0A 01"));
        ASSERT_EQ(l.size(), 1u);
        auto d = send(p, 0x10000000, kRead, le32(0)).at(0).payload;
        EXPECT_EQ(chunksByKind(Bytes(d.begin() + 4, d.end()))[4][7], 0xFF) << text;  // seven modules
    }
}

}  // namespace

#include "pedal/protocol/model_catalogue.h"

namespace {

// The catalogue that ships with the editor must give the pedal models in every category and
// the 20 user IR slots, or the factory set and the chain edits fall back to guesses.
TEST(ShippedCatalogue, PedalReadsEveryCategory) {
    const std::string file = std::string(VELMORA_SOURCE_DIR) + "/assets/alg/alg_data.json";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const auto cat = pedal::ModelCatalogue::fromFile(file);
    ASSERT_TRUE(cat.fromFile());
    for (int module = 0; module < pedal::kModules; ++module) EXPECT_FALSE(cat.models(module).empty()) << module;
    for (int i = 0; i < 20; ++i) EXPECT_NE(cat.find(pedal::kIrModule, pedal::kUserIrFxidBase + i), nullptr) << i;
}

}  // namespace
