/*
 * Tests the tuning of fuel, stamina and bag, along with the parking record of the city. The
 * shipped values are read through LoadGameData, while small texts written to the fixture's folder
 * go to LoadMeters or LoadCity to show what is refused and what falls back to a default.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "game/game_data.h"
#include "game/level_templates.h"
#include "game/meter_data.h"
#include "platform/log.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

class MeterDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("courier-meters-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const char* name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    fs::path dir;
};

TEST_F(MeterDataTest, TheShippedTuningIsTheGamesDefaults) {
    auto data = LoadGameData(DefaultDataFolder());
    ASSERT_TRUE(data);
    // Refers into data, which therefore has to stay alive and unmoved until the end of the test.
    const MeterData& m = data->meters;
    EXPECT_FLOAT_EQ(m.tank.maxFuel, 500);
    EXPECT_FLOAT_EQ(m.tank.lowFuelThreshold, 0.25f);
    EXPECT_FLOAT_EQ(m.consumer.tuning.baseMovementConsumption, 2);
    EXPECT_FLOAT_EQ(m.consumer.efficiencyCurve.Evaluate(10), 0.95f);
    EXPECT_FLOAT_EQ(m.stamina.movementConsumption, 5);
    EXPECT_FLOAT_EQ(m.stamina.minSpeedToConsume, 0.5f);
    EXPECT_EQ(m.bag.delayTimeOpenBag, 250);
    EXPECT_FLOAT_EQ(data->city.parking.offset.x, 2.5f);
    EXPECT_FLOAT_EQ(data->city.parking.size.z, 3);
}

TEST_F(MeterDataTest, MalformedTuningIsRefusedNamingTheField) {
    // The field is the name expected in the error log. Among the rows, the curve [[0, 1], [0,
    // 0.5]] is refused because its speed does not rise from one point to the next, and [[0]]
    // because a point needs two numbers.
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {R"({"fuelTank": {"maxFuel": 0}})", "maxFuel"},
        {R"({"fuelTank": {"lowFuelThreshold": 1.5}})", "lowFuelThreshold"},
        {R"({"stamina": {"maxStamina": -1}})", "maxStamina"},
        {R"({"stamina": {"minSpeedToConsume": "fast"}})", "minSpeedToConsume"},
        {R"({"fuelConsumer": {"efficiencyCurve": [[0, 1], [0, 0.5]]}})", "speed"},
        {R"({"fuelConsumer": {"efficiencyCurve": [[0]]}})", "efficiencyCurve"},
        {R"({"bag": {"delayTimeOpenBag": -5}})", "delayTimeOpenBag"},
        {R"({"bag": 3})", "bag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::LogCapture log;
        EXPECT_FALSE(LoadMeters(Write("meters.json", c.text)));
        EXPECT_TRUE(log.Contains("meters.json", platform::LogLevel::Error));
        EXPECT_TRUE(log.Contains(c.field, platform::LogLevel::Error));
    }
    // Absent fields are no error: a file with one stamina value loads, and maxStamina keeps its
    // default of 100.
    auto partial = LoadMeters(Write("meters.json", R"({"stamina": {"movementConsumption": 8}})"));
    ASSERT_TRUE(partial);
    EXPECT_FLOAT_EQ(partial->stamina.movementConsumption, 8);
    EXPECT_FLOAT_EQ(partial->stamina.maxStamina, 100);
}

TEST_F(MeterDataTest, AMalformedParkingRecordIsRefused) {
    const std::string ground = R"("ground": {"center": [0, -0.5, 0], "size": [10, 1, 10]})";
    // Three ways to fail: a number where an object belongs, a side of zero, and a yaw offset of
    // 900.
    for (const char* parking : {R"("parking": 4)", R"("parking": {"size": [0, 2, 3]})",
                                R"("parking": {"cameraYawOffset": 900})"}) {
        SCOPED_TRACE(parking);
        platform::LogCapture log;
        EXPECT_FALSE(LoadCity(Write("city.json", "{" + ground + ", " + parking + "}")));
        EXPECT_TRUE(log.Contains("parking", platform::LogLevel::Error));
    }
    // Giving the offset alone leaves the size at its default, so size.x is still 2.
    auto city = LoadCity(Write("city.json", "{" + ground + R"(, "parking": {"offset": [0, 0, 4]}})"));
    ASSERT_TRUE(city);
    EXPECT_FLOAT_EQ(city->parking.offset.z, 4);
    EXPECT_FLOAT_EQ(city->parking.size.x, 2);
}

}  // namespace
}  // namespace courier
