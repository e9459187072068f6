/*
 * Checks that the game's data loader refuses bad values and says where they are. Each test works
 * on a private copy of the shipped data folder, changes a value in one file there, loads the
 * folder and looks for the error in the captured log. The tables of cases call SetUp again before
 * each change, so a case never sees the change of the one before it. The copy goes away in
 * TearDown, and the shipped files are only read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/game_data.h"
#include "platform/log.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

/// A copy of the shipped scene data with one number changed, read as the game reads it at start.
class SceneDataBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side in separate
        // processes out of each other's folder.
        dir = fs::temp_directory_path() /
              ("courier-bounds-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier call left. The case loops depend on this: copy_file fails when
        // its destination already exists.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(DefaultDataFolder()))
            fs::copy_file(entry.path(), dir / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Sets the value at `pointer` of `file` to `value` (JSON text, so 2^64-1 stays an unsigned integer).
    void Set(const std::string& file, const std::string& pointer, const std::string& value) {
        // Indexing a JSON document by pointer creates a key that is not there, so a mistyped
        // pointer would add a field instead of changing one. The case would then fail for want of
        // the expected error.
        Edit(file, [&](nlohmann::json& doc) { doc[nlohmann::json::json_pointer(pointer)] = nlohmann::json::parse(value); });
    }
    /// Rewrites `file` as `change` leaves it.
    template <class F>
    void Edit(const std::string& file, F change) {
        nlohmann::json doc;
        {
            // The inner block closes the file for reading before it is opened again for writing.
            std::ifstream in(dir / file);
            doc = nlohmann::json::parse(in);
        }
        change(doc);
        // The stream is a temporary, so it is flushed and closed at the end of this statement, and
        // a load that follows reads the whole file.
        std::ofstream(dir / file) << doc.dump();
    }

    fs::path dir;
};

// The baseline for the tests below: as the untouched copy loads, a refusal there comes from the
// one value that was changed.
TEST_F(SceneDataBoundsTest, TheShippedDataLiesInsideEveryBound) {
    platform::LogCapture log;
    EXPECT_TRUE(LoadGameData(dir));
    EXPECT_FALSE(log.Contains("out of range", platform::LogLevel::Error));
}

// Each case must be refused with an error that gives the file's path, the record and the field,
// and that says the value is out of range.
TEST_F(SceneDataBoundsTest, ANumberOutsideWhatTheGameCanHoldIsRefusedNamingFileRecordAndField) {
    struct Case {
        const char* file;
        const char* pointer;
        const char* value;
        const char* mentions;
    };
    // The values probe different limits. 2147483648 is one more than a 32-bit int holds, and
    // 18446744073709551615 fits only an unsigned 64-bit integer. 1e39 is past the largest float,
    // about 3.4e38, while 1e20 fits a float and so tests the field's own bound. Values such as 101
    // or -5001 are ordinary numbers that the field does not allow.
    const Case cases[] = {
        // An index far past the list used to be allocated for before anything checked it.
        {"store_items.json", "/bags/1/bagManagerIndex", "2000000000", "bag record 1: field \"bagManagerIndex\""},
        {"store_items.json", "/bags/1/bagManagerIndex", "50000000", "bag record 1: field \"bagManagerIndex\""},
        {"store_items.json", "/vehicles/1/vehicleManagerIndex", "1000000",
         "vehicle record 1: field \"vehicleManagerIndex\""},
        // 2^64-1 used to wrap to -1.
        {"store_items.json", "/vehicles/2/price", "18446744073709551615", "vehicle record 2: field \"price\""},
        {"store_items.json", "/bags/1/price", "2147483648", "bag record 1: field \"price\""},
        {"store_items.json", "/bags/1/size", "1e39", "bag record 1: field \"size\""},
        {"store_items.json", "/vehicles/0/speed", "101", "vehicle record 0: field \"speed\""},
        // A deadline of 1e30 s overflowed the phone clock's minutes.
        {"orders.json", "/orders/0/orderDuration", "1e30", "record 0: field \"orderDuration\""},
        {"orders.json", "/orders/0/orderDuration", "1e39", "record 0: field \"orderDuration\""},
        {"orders.json", "/orders/1/price", "18446744073709551615", "record 1: field \"price\""},
        {"orders.json", "/orders/1/price", "-1", "record 1: field \"price\""},
        {"orders.json", "/orders/1/rewardPoints", "-5", "record 1: field \"rewardPoints\""},
        {"orders.json", "/orders/2/distance", "1e39", "record 2: field \"distance\""},
        // A position of 1e39 is infinite as a float: the game ran on with an error every frame.
        {"levels.json", "/levels/0/pickPoints/0/position/0", "1e39", "level 0: pick point 0: field \"position\""},
        {"levels.json", "/levels/0/pickPoints/0/endPoint/2", "-6000", "level 0: pick point 0: field \"endPoint\""},
        {"levels.json", "/levels/0/dropPoint/position/1", "1e39", "level 0: dropPoint: field \"position\""},
        {"levels.json", "/levels/0/orderCount", "2000000000", "level 0: field \"orderCount\""},
        {"levels.json", "/levels/0/orderCount", "0", "level 0: field \"orderCount\""},
        {"city.json", "/ground/center/0", "1e39", "ground: field \"center\""},
        {"city.json", "/ground/size/0", "20000", "ground: field \"size\""},
        {"city.json", "/buildings/0/center/2", "-5001", "building 0: field \"center\""},
        {"city.json", "/playerStart/1", "1e39", "city: field \"playerStart\""},
        {"city.json", "/vehicleStart/0", "1e20", "city: field \"vehicleStart\""},
        {"city.json", "/homePoint/2", "-1e39", "city: field \"homePoint\""},
        {"city_life.json", "/traffic/1/waypoints/2/0", "1e39", "traffic rider 1: field \"waypoints\""},
        {"city_life.json", "/traffic/0/speed", "1e6", "traffic rider 0: field \"speed\""},
        {"city_life.json", "/skidmarks/maxMarks", "2000000000", "skidmarks: field \"maxMarks\""},
        {"city_life.json", "/rewardedVehicles/0/position/2", "-6000", "rewarded vehicle 0: field \"position\""},
        {"city_life.json", "/outline/width", "-1", "outline: field \"width\""},
        {"city_life.json", "/parkedCars/1/position/0", "1e39", "parked car 1: field \"position\""},
        // A door point is beside its car, not across the city.
        {"city_life.json", "/parkedCars/0/door/0", "-40", "parked car 0: field \"door\""},
        {"city_life.json", "/parkedCars/0/yaw", "1000", "parked car 0: field \"yaw\""},
        {"bicycle.json", "/rider/headTarget/1", "1e39", "rider: field \"headTarget\""},
        {"bicycle.json", "/rider/chestIKRange/1", "1.5", "rider: field \"chestIKRange\""},
        // The wander's next change comes 1 / speedScale seconds on: a scale of 0 never came.
        {"bicycle.json", "/rider/noise/speedScale", "0", "rider: noise: field \"speedScale\""},
        {"bicycle.json", "/rider/bodyDamping/impactDamping", "0", "rider: bodyDamping: field \"impactDamping\""},
        {"bicycle.json", "/rider/crash/speedLoss", "-1", "rider: crash: field \"speedLoss\""},
        // Stood up the moment it fell, the bicycle would throw its rider for no time at all.
        {"bicycle.json", "/rider/crash/standUpSeconds", "0", "rider: crash: field \"standUpSeconds\""},
        {"bicycle.json", "/followCamera/distance", "1e39", "followCamera: field \"distance\""},
        {"bicycle.json", "/followCamera/rotationSnapTime", "-1", "followCamera: field \"rotationSnapTime\""},
    };
    for (const auto& c : cases) {
        // Starts from a fresh copy. Without it the first bad value would stay in place, and the
        // later loads would be refused because of it.
        SetUp();
        Set(c.file, c.pointer, c.value);
        // One capture for each case, made after the edit and just before the load, so an earlier
        // case's message cannot satisfy this one.
        platform::LogCapture log;
        EXPECT_FALSE(LoadGameData(dir)) << c.file << c.pointer << " = " << c.value;
        // The expected text is joined from the path and the case, for example the path of
        // orders.json, then ": ", then record 1: field "price".
        EXPECT_TRUE(log.Contains((dir / c.file).string() + ": " + c.mentions, platform::LogLevel::Error))
            << c.file << c.pointer << " = " << c.value;
        // Looked for separately, so that a refusal for another reason, such as a missing field,
        // does not pass as a bounds check.
        EXPECT_TRUE(log.Contains("out of range", platform::LogLevel::Error)) << c.file << c.pointer;
    }
}

// Here the shape of the record is wrong rather than the size of a number: a range given backwards,
// a plain number for a range, a number for a boolean, or a list where an object belongs.
TEST_F(SceneDataBoundsTest, AMalformedRiderOrFollowCameraRecordIsRefusedNamingItsField) {
    struct Case {
        const char* pointer;
        const char* value;
        const char* mentions;
    };
    // The first case has two valid numbers in the wrong order, 0.9 before 0.1. It shows that the
    // order of a range is checked and not just its type.
    const Case cases[] = {
        {"/rider/hipIKRange", "[0.9, 0.1]", "rider: field \"hipIKRange\": expected [min, max] with min at most max"},
        {"/rider/headIKRange", "0.5", "rider: field \"headIKRange\": expected [min, max]"},
        {"/rider/noise", "true", "rider: field \"noise\": expected an object"},
        {"/rider/crash", "3", "rider: field \"crash\": expected an object"},
        {"/rider/bodyDamping/useBodyDamping", "1", "rider: bodyDamping: field \"useBodyDamping\""},
        {"/followCamera", "[]", "followCamera: missing or not an object"},
    };
    for (const auto& c : cases) {
        SetUp();
        Set("bicycle.json", c.pointer, c.value);
        platform::LogCapture log;
        EXPECT_FALSE(LoadGameData(dir)) << c.pointer;
        EXPECT_TRUE(log.Contains(c.mentions, platform::LogLevel::Error)) << c.pointer;
    }
    // A field left out is refused too: every value of the rig is the data's to give.
    SetUp();
    // The key itself is removed, which is not the same as setting it to null: the error has to say
    // that the field is missing.
    Edit("bicycle.json", [](nlohmann::json& doc) { doc["rider"].erase("centered"); });
    platform::LogCapture log;
    EXPECT_FALSE(LoadGameData(dir));
    EXPECT_TRUE(log.Contains("rider: field \"centered\": missing", platform::LogLevel::Error));
}

// Kept apart from the big table because not every level need have a bus, so the level's number
// must be found in the data first.
TEST_F(SceneDataBoundsTest, TheBusOfABusLevelIsBoundedToo) {
    nlohmann::json levels;
    {
        std::ifstream in(dir / "levels.json");
        levels = nlohmann::json::parse(in);
    }
    // Stops at the first level that has a bus, or at the number of levels when none has.
    std::size_t bus = 0;
    while (bus < levels["levels"].size() && !levels["levels"][bus].contains("bus")) ++bus;
    // With no bus level at all the test fails here, instead of going on to build pointers to a
    // level that does not exist.
    ASSERT_LT(bus, levels["levels"].size());
    // If the first bus is in level 2, the pointer begins /levels/2/bus and the expected message
    // begins level 2: bus.
    const std::string at = "/levels/" + std::to_string(bus) + "/bus";
    const std::string where = "level " + std::to_string(bus) + ": bus";
    struct Case {
        // Strings that own their text, unlike the pointers in the other tables, because these are
        // put together while the test runs.
        std::string pointer, value, mentions;
    };
    // The last pointer reaches into the path: the second coordinate of its first point, which the
    // message must call path point 0.
    const Case cases[] = {
        {at + "/duration", "1e30", where + ": field \"duration\""},
        {at + "/position/0", "1e39", where + ": field \"position\""},
        {at + "/path/0/1", "1e39", where + ": path point 0: field \"path\""},
    };
    for (const auto& c : cases) {
        // The level number found above still holds after this, since the fresh copy comes from the
        // same shipped files.
        SetUp();
        Set("levels.json", c.pointer, c.value);
        platform::LogCapture log;
        EXPECT_FALSE(LoadGameData(dir)) << c.pointer;
        EXPECT_TRUE(log.Contains(c.mentions, platform::LogLevel::Error)) << c.pointer;
    }
}

}  // namespace
}  // namespace courier
