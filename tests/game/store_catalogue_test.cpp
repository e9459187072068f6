/*
 * Checks the loading of a store catalogue from JSON, both the one shipped in the data folder and
 * small ones written on the spot. LoadStoreCatalogue turns a file into vehicle and bag records
 * plus the mappings, textures and sizes derived from them, or gives a false result and logs an
 * error. RosterVehicles then orders the vehicles by their index, and ApplyStoreCatalogue copies
 * the outcome into the store and bag managers. The fixture gives a running test its own temporary
 * folder, so the hand-written catalogues never touch the shipped data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <set>
#include <string>
#include <vector>

#include "game/game_data.h"
#include "game/store_catalogue.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "progression/bag_manager.h"
#include "progression/enhanced_store_manager.h"
#include "tests/support/world.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

// Owns a scratch folder for the length of one test; the tests on shipped data simply leave it
// empty.
class StoreCatalogueTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart, and the test name separates
    // tests within one process. The name can be asked for here because GoogleTest has a current
    // test while SetUp runs.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("courier-store-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    // remove_all takes the folder with whatever Write left in it, and does not fail on an empty
    // one.
    void TearDown() override { fs::remove_all(dir); }
    // Every call writes to the same name and replaces the previous text, so a test can hold only
    // one written catalogue at a time. The stream is a temporary that closes at the end of its
    // statement, which puts the text on disk before the path is returned to a loader.
    fs::path Write(const std::string& text) {
        fs::path p = dir / "store_items.json";
        std::ofstream(p) << text;
        return p;
    }
    fs::path dir;
};

// Guards the data file itself: other code treats positions in these lists as indices, so an edit
// that reorders or shortens them has to fail here. The size checks are ASSERTs because the later
// lines index into the lists and take their front.
TEST_F(StoreCatalogueTest, TheShippedCatalogueFitsTheRosterTheBagLookAndTheDayGifts) {
    auto catalogue = LoadStoreCatalogue(DefaultDataFolder() / "store_items.json");
    ASSERT_TRUE(catalogue);
    // The day gifts hand out store positions up to 9.
    ASSERT_GE(catalogue->vehicles.size(), 10u);
    // Two bags are the least that lets another test apply the catalogue and look up the bag at
    // position 1.
    ASSERT_GE(catalogue->bags.size(), 2u);
    // Comparing sets asks for two things at once: each of the three kinds occurs at least once,
    // and no vehicle has any other kind.
    std::set<VehicleType> kinds;
    for (const auto& v : catalogue->vehicles) kinds.insert(v->vehicleType());
    EXPECT_EQ(kinds, (std::set<VehicleType>{VehicleType::Cycle, VehicleType::Motorcycle, VehicleType::Car}));
    // With no equipped id saved, the roster's index is read as a store position: both orders must agree.
    ASSERT_EQ(catalogue->vehicleMappings.size(), catalogue->vehicles.size());
    // Mapping i must name vehicle i and carry index i, so the mapping list, the store order and
    // the roster index are all the same numbering.
    for (std::size_t i = 0; i < catalogue->vehicles.size(); ++i) {
        EXPECT_EQ(catalogue->vehicleMappings[i].itemName, catalogue->vehicles[i]->itemName);
        EXPECT_EQ(catalogue->vehicleMappings[i].vehicleManagerIndex, static_cast<int>(i));
    }
    // "CurrentBagIndex" is likewise read as a bag position.
    ASSERT_EQ(catalogue->bagMappings.size(), catalogue->bags.size());
    for (std::size_t i = 0; i < catalogue->bags.size(); ++i)
        EXPECT_EQ(catalogue->bagMappings[i].bagManagerIndex, static_cast<int>(i));
    // The textures are looked up by bag index, so a list of another length would leave a bag
    // without a look or a look without a bag.
    EXPECT_EQ(catalogue->bagTextures.size(), catalogue->bags.size());
    for (float size : catalogue->bagSizes) EXPECT_GT(size, 0.0f);
    // Every player starts with the first of each list; it must cost nothing.
    for (const auto* first : {&catalogue->vehicles.front(), &catalogue->bags.front()}) {
        // A first item passes with a price of 0 or with the Free purchase type, whatever price it
        // then carries.
        EXPECT_TRUE((*first)->price == 0 || (*first)->purchaseType == PurchaseType::Free)
            << (*first)->itemName;
        // An item the player owns from the start has nothing to try out.
        EXPECT_FALSE((*first)->canTry) << (*first)->itemName;
    }
}

// The three mapped names land at 0, 1 and 2 (Bicycle, Racer, Van) although the file lists Van
// first; Spare and Extra have no index and follow in file order.
TEST_F(StoreCatalogueTest, TheRosterPutsEachMappedVehicleAtItsIndexAndTheUnmappedOnesAfter) {
    // An unmapped record listed first, and mapped ones out of catalogue order.
    auto catalogue = LoadStoreCatalogue(Write(R"({
        "vehicles": [
            {"itemName": "Spare"},
            {"itemName": "Van", "vehicleType": "Car", "vehicleManagerIndex": 2},
            {"itemName": "Bicycle", "vehicleManagerIndex": 0},
            {"itemName": "Extra"},
            {"itemName": "Racer", "vehicleType": "Motorcycle", "vehicleManagerIndex": 1}],
        "bags": [{"itemName": "Bag", "bagManagerIndex": 0, "texture": "bag_a"}]})"));
    ASSERT_TRUE(catalogue);
    std::vector<std::string> names;
    for (const auto& v : RosterVehicles(*catalogue)) names.push_back(v->itemName);
    EXPECT_EQ(names, (std::vector<std::string>{"Bicycle", "Racer", "Van", "Spare", "Extra"}));
    // What the store equips by name is what the roster holds at that index.
    for (const VehicleMapping& m : catalogue->vehicleMappings)
        EXPECT_EQ(names[static_cast<std::size_t>(m.vehicleManagerIndex)], m.itemName);
}

// One sparse and one full record of each kind show the defaults and the explicit values side by
// side.
TEST_F(StoreCatalogueTest, ReadsEveryFieldWithDefaultsForTheAbsentOnes) {
    auto catalogue = LoadStoreCatalogue(Write(R"({
        "vehicles": [
            {"itemName": "Bicycle"},
            {"itemName": "Racer", "vehicleType": "Motorcycle", "vehicleManagerIndex": 0, "price": 900,
             "purchaseType": "Ad", "canTry": true, "itemSprite": "racer", "congrats_itemSprite": "racer_big",
             "engineSize": "600", "speed": 90, "acceleration": 80, "hold": 0, "isDefaultOwned": true,
             "isActionButtonEnabled": false}],
        "bags": [
            {"itemName": "Bag", "bagManagerIndex": 0, "texture": "bag_a"},
            {"itemName": "Box", "bagManagerIndex": 1, "texture": "bag_b", "size": 1.5, "purchaseType": 2,
             "insulation": 100, "capacity": 20, "hardness": 5}]})"));
    ASSERT_TRUE(catalogue);
    const StoreItemData& bicycle = *catalogue->vehicles[0];
    EXPECT_EQ(bicycle.itemType, ItemType::Vehicle);
    // Cycle and Money are what a vehicle gets when the file names neither a type nor a way to pay.
    EXPECT_EQ(bicycle.vehicleType(), VehicleType::Cycle);
    EXPECT_EQ(bicycle.price, 0);
    EXPECT_EQ(bicycle.purchaseType, PurchaseType::Money);
    EXPECT_EQ(bicycle.engineSize, "150");
    EXPECT_EQ(bicycle.speed, 50);
    EXPECT_TRUE(bicycle.isActionButtonEnabled);
    const StoreItemData& racer = *catalogue->vehicles[1];
    EXPECT_EQ(racer.vehicleType(), VehicleType::Motorcycle);
    EXPECT_EQ(racer.vehicleManagerIndex, 0);
    EXPECT_EQ(racer.price, 900);
    EXPECT_EQ(racer.purchaseType, PurchaseType::Ad);
    EXPECT_TRUE(racer.canTry);
    EXPECT_EQ(racer.itemSprite.name, "racer");
    EXPECT_EQ(racer.congrats_itemSprite.name, "racer_big");
    EXPECT_EQ(racer.engineSize, "600");
    EXPECT_EQ(racer.speed, 90);
    // An explicit 0 has to survive as 0 and not be taken for an absent field.
    EXPECT_EQ(racer.hold, 0);
    EXPECT_TRUE(racer.isDefaultOwned);
    EXPECT_FALSE(racer.isActionButtonEnabled);
    // Only records that name an index are mapped.
    ASSERT_EQ(catalogue->vehicleMappings.size(), 1u);
    // Bicycle comes first in the file but names no index, so the single mapping belongs to Racer.
    EXPECT_EQ(catalogue->vehicleMappings[0].itemName, "Racer");
    const StoreItemData& box = *catalogue->bags[1];
    EXPECT_EQ(box.itemType, ItemType::Bag);
    // The file gives this purchase type as the number 2, while Racer spells its own as a word;
    // both forms are accepted.
    EXPECT_EQ(box.purchaseType, PurchaseType::Free);
    EXPECT_EQ(box.insulation, 100);
    EXPECT_EQ(box.capacity, 20);
    EXPECT_EQ(box.hardness, 5);
    EXPECT_EQ(catalogue->bagTextures, (std::vector<std::string>{"bag_a", "bag_b"}));
    // Bag has no size and gets 1.0, Box brings its own 1.5; both lists stand in bag index order.
    EXPECT_EQ(catalogue->bagSizes, (std::vector<float>{1.0f, 1.5f}));
}

// One bad record rejects the whole file; no partial catalogue comes back. Each case breaks a
// single rule, and the message has to lead whoever edits the data to the spot.
TEST_F(StoreCatalogueTest, AMalformedCatalogueFailsAsAWholeNamingFileRecordAndField) {
    // A valid half for each list, so that a case which breaks one list does not also fail on the
    // other.
    const std::string bag = R"("bags": [{"itemName": "Bag"}])";
    const std::string bicycle = R"("vehicles": [{"itemName": "Bicycle"}])";
    // Holds the full text of a file and a fragment that its error message must contain. Records
    // are counted from 0 within their own list, so the second vehicle is "vehicle record 1".
    struct Case {
        std::string json;
        const char* mentions;
    } cases[] = {
        {R"({"vehicles": [{"itemName": "A"}, {"itemName": "B", "price": -1}], )" + bag + "}",
         "vehicle record 1: field \"price\""},
        {R"({"vehicles": [{"itemName": "A", "purchaseType": "Gems"}], )" + bag + "}",
         "field \"purchaseType\""},
        {R"({"vehicles": [{"itemName": "A", "vehicleType": "Boat"}], )" + bag + "}", "field \"vehicleType\""},
        {R"({"vehicles": [{"itemName": "A", "speed": 101}], )" + bag + "}", "field \"speed\""},
        {R"({"vehicles": [{"itemName": "A", "canTry": 1}], )" + bag + "}", "field \"canTry\""},
        {R"({"vehicles": [{"price": 3}], )" + bag + "}", "vehicle record 0: field \"itemName\": missing"},
        {R"({"vehicles": [{"itemName": ""}], )" + bag + "}", "field \"itemName\": must not be empty"},
        {"{" + bicycle + R"(, "bags": [{"itemName": "Bicycle"}]})",
         "bag record 0: field \"itemName\": \"Bicycle\" is already used by vehicle record 0"},
        {R"({"vehicles": [{"itemName": "A", "vehicleManagerIndex": 0},)"
         R"( {"itemName": "B", "vehicleManagerIndex": 0}], )" +
             bag + "}",
         "vehicle record 1: field \"vehicleManagerIndex\": index 0 is already used"},
        {"{" + bicycle + R"(, "bags": [{"itemName": "Bag", "bagManagerIndex": 0}]})",
         "field \"texture\": missing"},
        {"{" + bicycle +
             R"(, "bags": [{"itemName": "Bag", "bagManagerIndex": 0, "texture": "t", "size": 0}]})",
         "field \"size\""},
        {"{" + bicycle +
             R"(, "bags": [{"itemName": "Bag", "bagManagerIndex": 1, "texture": "t"}, {"itemName": "Box"}]})",
         "no record has bagManagerIndex 0"},
        // Past the list: the bag look would be sized for an index no record can fill.
        {"{" + bicycle + R"(, "bags": [{"itemName": "Bag", "bagManagerIndex": 1, "texture": "t"}]})",
         "bag record 0: field \"bagManagerIndex\": value 1 is out of range 0..0"},
        // A vehicle past the gap would be bought without ever being ridden.
        {R"({"vehicles": [{"itemName": "A", "vehicleManagerIndex": 0},)"
         R"( {"itemName": "B", "vehicleManagerIndex": 2}, {"itemName": "C"}], )" +
             bag + "}",
         "field \"vehicles\": no record has vehicleManagerIndex 1 although a higher index is used"},
        {R"({"vehicles": [{"itemName": "A"}, {"itemName": "B", "vehicleManagerIndex": 1}], )" + bag + "}",
         "no record has vehicleManagerIndex 0"},
        {"{" + bicycle + R"(, "bags": [{"itemName": "Bag", "bagManagerIndex": -2, "texture": "t"}]})",
         "field \"bagManagerIndex\""},
        {R"({"vehicles": [], )" + bag + "}", "field \"vehicles\": holds no records"},
        {"{" + bicycle + R"(, "bags": []})", "field \"bags\": holds no records"},
        {"{" + bicycle + "}", "field \"bags\": missing"},
        {R"({"vehicles": [3], )" + bag + "}", "vehicle record 0: expected an object"},
        {R"({"vehicles": [)", "not valid JSON"},
    };
    // The cases share one file path, which Write overwrites each time. EXPECT rather than ASSERT
    // lets the remaining cases run after a failure, and the JSON printed with it tells which case
    // it was.
    for (const auto& c : cases) {
        // A capture of its own for each case keeps an earlier case's message from satisfying a
        // later one.
        platform::LogCapture log;
        fs::path p = Write(c.json);
        EXPECT_FALSE(LoadStoreCatalogue(p)) << c.json;
        EXPECT_TRUE(log.Contains(p.string(), platform::LogLevel::Error)) << c.json;
        EXPECT_TRUE(log.Contains(c.mentions, platform::LogLevel::Error))
            << c.json << "\n wanted: " << c.mentions;
    }
}

// The folder exists but the file does not, so this reaches the failure to open rather than a parse
// error.
TEST_F(StoreCatalogueTest, AMissingFileIsReported) {
    platform::LogCapture log;
    EXPECT_FALSE(LoadStoreCatalogue(dir / "nothing.json"));
    EXPECT_TRUE(log.Contains("cannot open", platform::LogLevel::Error));
}

// Uses the shipped file, so the index lookups are checked against the names and order players
// really get.
TEST_F(StoreCatalogueTest, ApplyingHandsTheRecordsToTheStoreAndTheLooksToTheBag) {
    auto catalogue = LoadStoreCatalogue(DefaultDataFolder() / "store_items.json");
    ASSERT_TRUE(catalogue);
    testing_support::World world;
    platform::GameObject* go = world.e().CreateObject("Store");
    auto* store = go->AddComponent<EnhancedStoreManager>();
    auto* bags = go->AddComponent<BagManager>();
    ApplyStoreCatalogue(*catalogue, *store, bags);
    EXPECT_EQ(store->vehicleItemsData, catalogue->vehicles);
    EXPECT_EQ(store->bagItemsData, catalogue->bags);
    // Ties a shipped name to its store position: Motorbike must stay the fifth vehicle in the
    // file.
    EXPECT_EQ(store->GetVehicleIndex("Motorbike"), 4);
    EXPECT_EQ(store->GetBagIndex(catalogue->bags[1]->itemName), 1);
    EXPECT_EQ(bags->_bagTextures, catalogue->bagTextures);
    EXPECT_EQ(bags->_bagSize, catalogue->bagSizes);
    // Nothing is asserted after this call; the test passes if it returns with a null bag manager.
    ApplyStoreCatalogue(*catalogue, *store, nullptr);  // no bag look in the scene
}

}  // namespace
}  // namespace courier
