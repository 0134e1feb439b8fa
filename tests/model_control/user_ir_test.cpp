/*
 * Checks that the IR list answer at 0x14000000 fills the catalogue's user IR names, renames the
 * first model of catalogue group 6 after IR 0, and fires one notice of the address. The catalogue
 * is first parsed by waiting on the event loop. A short answer changes nothing, and cleanCache()
 * leaves the parsed catalogue in place.
 */
#include "common/common/page_controllers.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "model/rv_model_preset_control.h"
#include "model_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Waits at most 10 seconds for the parse while processing events, then returns either way; the
// caller asserts isParsed and shows lastError if it failed.
RvModelManagerCenter& loadedCatalogue() {
    RvModelManagerCenter& catalogue = RvModelManagerCenter::sharedInstance();
    QElapsedTimer clock;
    clock.start();
    while (!catalogue.isParsed() && clock.elapsed() < 10000) QCoreApplication::processEvents();
    return catalogue;
}

// The answer is 160 zero bytes, then one 17-byte name per IR; 20 names give 160 + 340 = 500 bytes,
// so the 499-byte answer below is one byte short.
Bytes irListReply(const std::vector<const char*>& names) {
    Bytes reply(160, 0);
    for (const char* n : names) reply = reply + text(n, 17);
    return reply;
}

}  // namespace

class UserIrTest : public ModelTest {};

TEST_F(UserIrTest, TheIrListRenamesTheCatalogueModelsAndKeepsTheUserIrs) {
    RvModelManagerCenter& catalogue = loadedCatalogue();
    ASSERT_TRUE(catalogue.isParsed()) << catalogue.lastError().toStdString();
    std::vector<const char*> names(20, "");
    names[0] = "Room A";
    names[19] = "Last";
    Bytes reply = irListReply(names);
    // Fills the fourth name, bytes 211 to 227, with 'X' and no terminating zero, which the control
    // reads as an empty name.
    for (int i = 160 + 17 * 3; i < 160 + 17 * 4; ++i) reply[i] = 'X';  // no end: reads as ""
    this->reply(0x14000000, reply);

    ASSERT_EQ(catalogue.userIRs().size(), 20);
    EXPECT_EQ(catalogue.userIRs()[0].name, "Room A");
    EXPECT_EQ(catalogue.userIRs()[3].name, "");
    EXPECT_EQ(catalogue.userIRs()[19].name, "Last");
    const auto models = catalogue.getModels(6, "All");
    ASSERT_FALSE(models.isEmpty());
    EXPECT_EQ(models.first()->name, "Room A");
    EXPECT_EQ(notices, (std::vector<std::int64_t>{0x14000000}));

    // A short list changes nothing; the catalogue outlives the clean-up.
    this->reply(0x14000000, Bytes(499, 0));
    EXPECT_EQ(catalogue.userIRs()[0].name, "Room A");
    const auto categories = catalogue.categories().size();
    cleanCache();
    EXPECT_EQ(catalogue.categories().size(), categories);
    EXPECT_TRUE(catalogue.isParsed());
}
