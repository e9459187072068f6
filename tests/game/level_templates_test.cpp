/*
 * Checks how level templates and the city description load from JSON, as shipped and as small
 * broken texts. The fixture gives a test its own temporary folder; Write puts a text there and
 * returns the path, which goes straight into LoadLevelTemplates or LoadCity. A refused load shows
 * both in its false result and in the error log, so the refusal tests hold a platform::LogCapture
 * open while the loader runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "game/game_data.h"
#include "game/level_templates.h"
#include "platform/log.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

class LevelTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs running side by side, and the tests
        // within one program, out of each other's folders.
        dir = fs::temp_directory_path() /
              ("courier-levels-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const char* name, const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a loader opens it. Opening truncates, so reusing a name replaces the
        // earlier text.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    fs::path dir;
};

TEST_F(LevelTemplatesTest, TheShippedTemplatesHaveATwoPickOrderABusAndARecordEach) {
    auto data = LoadGameData(DefaultDataFolder());
    ASSERT_TRUE(data);
    ASSERT_GE(data->levels.size(), 5u);
    EXPECT_GE(data->orders.size(), data->levels.size());
    // A flag stays true once some level has set it, so the two-pick order and the bus may come
    // from different levels.
    bool twoPicks = false, bus = false;
    for (const auto& l : data->levels) {
        twoPicks = twoPicks || (l.orderCount >= 2 && l.pickPoints.size() >= 2);
        bus = bus || (l.isBusLevel && l.busPath.size() >= 2);
    }
    EXPECT_TRUE(twoPicks);
    EXPECT_TRUE(bus);
    EXPECT_FALSE(data->privacyPolicyUrl.empty());
}

TEST_F(LevelTemplatesTest, MalformedTemplatesNameFileLevelAndField) {
    // Pairs a broken text with the part of the error message that must point at the bad field. A
    // row omits or spoils one thing, such as a position of two numbers; with `ChangeWay` true,
    // `fakePosition` becomes required.
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"({"levels": [{"dropPoint": {"position": [0,0,0]}}]})", "level 0: field \"pickPoints\""},
        {R"({"levels": [{"pickPoints": [{"position": [1,2]}], "dropPoint": {"position": [0,0,0]}}]})",
         "pick point 0: field \"position\""},
        {R"({"levels": [{"pickPoints": [{"position": [1,0,1]}]}]})", "field \"dropPoint\""},
        {R"({"levels": [{"pickPoints": [{"position": [1,0,1]}], "dropPoint": {"position": [0,0,0]},
             "genderType": "robot"}]})",
         "field \"genderType\""},
        {R"({"levels": [{"pickPoints": [{"position": [1,0,1]}], "dropPoint": {"position": [0,0,0]},
             "ChangeWay": true}]})",
         "field \"fakePosition\""},
        {R"({"levels": [{"pickPoints": [{"position": [1,0,1]}], "dropPoint": {"position": [0,0,0]},
             "bus": {"position": [0,0,0]}}]})",
         "bus: field \"path\""},
        {R"({"levels": []})", "holds no level templates"},
    };
    for (const auto& c : cases) {
        platform::LogCapture log;
        fs::path p = Write("levels.json", c.json);
        EXPECT_FALSE(LoadLevelTemplates(p)) << c.json;
        EXPECT_TRUE(log.Contains(p.string(), platform::LogLevel::Error)) << c.json;
        EXPECT_TRUE(log.Contains(c.mentions, platform::LogLevel::Error)) << c.json;
    }
}

TEST_F(LevelTemplatesTest, TooFewOrderRecordsForTheTemplatesStopsTheGame) {
    // Leaves out orders.json, which is written by hand below. The exists test matters because
    // fs::copy_file throws when its source is missing.
    for (const char* f : {"levels.json", "bicycle.json", "city.json", "links.json", "look.json", "menu.json", "sdk_settings.json", "store_items.json",
                          "vehicles.json"})
        if (fs::exists(DefaultDataFolder() / f)) fs::copy_file(DefaultDataFolder() / f, dir / f);
    // One record is fewer than the shipped templates, of which the first test demands at least
    // five.
    Write("orders.json", R"({"orders": [{"foodName": "Only one"}]})");
    platform::LogCapture log;
    EXPECT_FALSE(LoadGameData(dir));
    EXPECT_TRUE(log.Contains("every template needs a record", platform::LogLevel::Error));
}

TEST_F(LevelTemplatesTest, CityNeedsAGround) {
    platform::LogCapture log;
    EXPECT_FALSE(LoadCity(Write("city.json", R"({"buildings": []})")));
    EXPECT_TRUE(log.Contains("field \"ground\"", platform::LogLevel::Error));
    EXPECT_FALSE(LoadCity(Write("city.json", R"({"ground": {"center": [0,0,0], "size": [10, 0, 10]}})")));
    EXPECT_TRUE(log.Contains("every side must be positive", platform::LogLevel::Error));
}

TEST_F(LevelTemplatesTest, CityStationsAndPickUpsAreReadAndMalformedOnesRefused) {
    // A member without outer braces, so further members can be joined to it with a comma. Since
    // this ground is valid, a refusal below comes from the added part.
    const std::string ground = R"("ground": {"center": [0,0,0], "size": [10, 1, 10]})";
    auto city = LoadCity(Write("city.json", "{" + ground + R"(,
        "fuelStations": [{"center": [4, 1, -4], "size": [4, 2, 4]}],
        "pickUps": [{"position": [1, 0, 2], "kind": "energy"}, {"position": [3, 0, 1], "kind": "fuel"}]})"));
    ASSERT_TRUE(city);
    ASSERT_EQ(city->fuelStations.size(), 1u);
    EXPECT_EQ(city->fuelStations[0].size, (platform::Vec3{4, 2, 4}));
    ASSERT_EQ(city->pickUps.size(), 2u);
    EXPECT_TRUE(city->pickUps[0].energy);
    EXPECT_FALSE(city->pickUps[1].energy);
    EXPECT_EQ(city->pickUps[1].position, (platform::Vec3{3, 0, 1}));

    // Indexes in the messages count from zero and name the bad entry itself: a good pick-up
    // followed by the number 7 is reported as pick-up 1.
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"("fuelStations": {"center": [0,0,0]})", "field \"fuelStations\""},
        {R"("fuelStations": [{"center": [0,0,0], "size": [4, 0, 4]}])", "fuel station 0: field \"size\""},
        {R"("fuelStations": [{"size": [4, 2, 4]}])", "fuel station 0: field \"center\""},
        {R"("pickUps": [{"position": [1, 0, 2]}])", "pick-up 0: field \"kind\""},
        {R"("pickUps": [{"position": [1, 0, 2], "kind": "water"}])", "pick-up 0: field \"kind\""},
        {R"("pickUps": [{"kind": "fuel"}])", "pick-up 0: field \"position\""},
        {R"("pickUps": [{"position": [1, 0, 2], "kind": "fuel"}, 7])", "pick-up 1"},
        {R"("pickUps": [{"position": [1e9, 0, 2], "kind": "fuel"}])", "pick-up 0: field \"position\""},
    };
    for (const auto& c : cases) {
        platform::LogCapture log;
        fs::path p = Write("city.json", "{" + ground + ", " + c.json + "}");
        EXPECT_FALSE(LoadCity(p)) << c.json;
        EXPECT_TRUE(log.Contains(p.string(), platform::LogLevel::Error)) << c.json;
        EXPECT_TRUE(log.Contains(c.mentions, platform::LogLevel::Error)) << c.json;
    }
}

}  // namespace
}  // namespace courier
