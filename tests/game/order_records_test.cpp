/*
 * Tests the reading of order records from JSON: the shipped set, a pair that shows explicit values
 * beside defaults, and broken files. LoadOrderRecords yields a list or nothing at all, so a single
 * bad record costs the whole file, and the reason is found in the error log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "game/game_data.h"
#include "game/order_records.h"
#include "platform/log.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

class OrderRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("courier-orders-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& text) {
        fs::path p = dir / "orders.json";
        std::ofstream(p) << text;
        return p;
    }
    fs::path dir;
};

TEST_F(OrderRecordsTest, TheShippedRecordsLoad) {
    auto data = LoadGameData(DefaultDataFolder());
    ASSERT_TRUE(data);
    EXPECT_GE(data->orders.size(), 5u);
}

TEST_F(OrderRecordsTest, ReadsEveryFieldWithDefaultsForTheAbsentOnes) {
    // The first record sets the fields checked below; the second gives just a name and a type, so
    // what is read from it afterwards are the defaults. The type may be a name or a number, and 7
    // stands for Pizza.
    auto records = LoadOrderRecords(Write(R"({"orders": [
        {"foodName": "Sofa", "pickupType": "sofa", "price": 90, "distance": 1.5, "orderDuration": 120,
         "rewardPoints": 30, "backgroundColor": [0.5, 0.5, 0.5], "currencySymbol": "EUR", "distanceUnit": "km"},
        {"foodName": "Pizza", "pickupType": 7}]})"));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    // The list holds pointers to records, hence the second dereference.
    const OrderData& sofa = *(*records)[0];
    EXPECT_EQ(sofa._pickupType, PickupType::sofa);
    // The currency symbol follows the price directly, while the distance unit is set off by a
    // space.
    EXPECT_EQ(sofa.GetFormattedPrice(), "90EUR");
    EXPECT_EQ(sofa.GetFormattedDistance(), "1.5 km");
    EXPECT_EQ(sofa.orderDuration, 120.0f);
    EXPECT_EQ(sofa.rewardPoints, 30);
    // Three numbers in the file are enough for a color; alpha becomes 1.
    EXPECT_EQ(sofa.backgroundColor, platform::Color(0.5f, 0.5f, 0.5f, 1.0f));
    const OrderData& pizza = *(*records)[1];
    EXPECT_EQ(pizza._pickupType, PickupType::Pizza);
    EXPECT_EQ(pizza.orderDuration, 60.0f);
    EXPECT_EQ(pizza.rewardPoints, 10);
    EXPECT_EQ(pizza.currencySymbol, "$");
    EXPECT_EQ(pizza.backgroundColor, platform::Color::White());
}

TEST_F(OrderRecordsTest, AMalformedRecordFailsTheLoadNamingFileRecordAndField) {
    // Records are counted from zero, so a fault in the second is reported as record 1. The reward
    // of 99999999999 is a whole number but exceeds the 2147483647 that a 32-bit int can hold, and
    // the type number 11 matches no pickup type.
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"({"orders": [{"foodName": "A"}, {"foodName": "B", "rewardPoints": "ten"}]})",
         "record 1: field \"rewardPoints\""},
        {R"({"orders": [{"foodName": "A", "pickupType": "hovercraft"}]})", "field \"pickupType\""},
        {R"({"orders": [{"foodName": "A", "pickupType": 11}]})", "field \"pickupType\""},
        {R"({"orders": [{"price": 3}]})", "field \"foodName\""},
        {R"({"orders": [{"foodName": "A", "orderDuration": 0}]})", "field \"orderDuration\""},
        {R"({"orders": [{"foodName": "A", "rewardPoints": 99999999999}]})", "field \"rewardPoints\""},
        {R"({"orders": [{"foodName": "A", "backgroundColor": [2, 0, 0]}]})", "field \"backgroundColor\""},
        {R"({"orders": []})", "holds no records"},
        {R"({"records": []})", "field \"orders\""},
        {R"({"orders": [)", "not valid JSON"},
    };
    for (const auto& c : cases) {
        platform::LogCapture log;
        fs::path p = Write(c.json);
        EXPECT_FALSE(LoadOrderRecords(p)) << c.json;
        EXPECT_TRUE(log.Contains(p.string(), platform::LogLevel::Error)) << c.json;
        EXPECT_TRUE(log.Contains(c.mentions, platform::LogLevel::Error)) << c.json;
    }
}

TEST_F(OrderRecordsTest, AMissingFileIsReported) {
    platform::LogCapture log;
    // SetUp creates the folder without any file in it, so this path cannot be opened.
    EXPECT_FALSE(LoadOrderRecords(dir / "nothing.json"));
    EXPECT_TRUE(log.Contains("cannot open", platform::LogLevel::Error));
}

}  // namespace
}  // namespace courier
