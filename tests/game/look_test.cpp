/*
 * Tests the look data, which gives game objects their screen rectangles and shapes by matching
 * keys against object paths. LoadLook turns a JSON file into look data or fails with an error, and
 * ApplyLook then walks an object tree and sets the components. One test feeds broken files to the
 * loader, one applies a small look to a hand-built tree, and the last loads the shipped data, runs
 * the gameplay scene and inspects the objects there. That last test also resets global state and
 * the SDK registry, since both outlive a single test.
 */
#include "game/look.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/global_constant.h"
#include "game/game_data.h"
#include "game/scenes.h"
#include "game/transcript.h"
#include "platform/log.h"
#include "platform/sdk/sdk_registry.h"
#include "tests/support/world.h"

namespace courier {
namespace {

namespace fs = std::filesystem;

class LookTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("courier-look-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run with the same process id may have left behind if it ended before
        // TearDown.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& text) {
        fs::path file = dir / "look.json";
        std::ofstream(file) << text;
        return file;
    }
    fs::path dir;
};

TEST_F(LookTest, AMalformedEntryFailsTheLoadNamingFileKeyAndField) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // The rows cover keys, types and ranges. 1e39 is a legal JSON number but lies above the
    // largest float, about 3.4e38, so it must be caught rather than become infinity. A line needs
    // a positive width in the first number of its size, and one point is too few to draw it.
    const Case cases[] = {
        {R"({"screen": {"HUD/Phone": {"anchor": "middle"}}})", "screen \"HUD/Phone\": field \"anchor\""},
        {R"({"screen": {"HUD/Phone": {"width": -1}}})", "screen \"HUD/Phone\": field \"width\""},
        {R"({"screen": {"HUD/Phone": {"x": 1e39}}})", "screen \"HUD/Phone\": field \"x\""},
        {R"({"screen": {"HUD//Phone": {}}})", "screen \"HUD//Phone\""},
        {R"({"screen": {"HUD/Phone": [0, 0]}})", "screen \"HUD/Phone\""},
        {R"({"screen": []})", "field \"screen\""},
        {R"({"shapes": {"Player": {"shape": "sphere"}}})", "shapes \"Player\": field \"shape\""},
        {R"({"shapes": {"Player": {"size": [1, 1, 1]}}})", "shapes \"Player\": field \"shape\""},
        {R"({"shapes": {"Player": {"shape": "box", "size": [1, 0, 1]}}})", "shapes \"Player\": field \"size\""},
        {R"({"shapes": {"Player": {"shape": "capsule", "size": [1, 20000, 1]}}})",
         "shapes \"Player\": field \"size\""},
        {R"({"shapes": {"Player": {"shape": "box", "color": [2, 0, 0]}}})", "shapes \"Player\": field \"color\""},
        {R"({"shapes": {"Route": {"shape": "line", "size": [0, 0, 0]}}})", "shapes \"Route\": field \"size\""},
        {R"({"shapes": {"Route": {"shape": "line", "size": [0.2, 0, 0], "points": [[0, 0, 0]]}}})",
         "shapes \"Route\": field \"points\""},
        {R"({"shapes": {"Route": {"shape": "line", "size": [0.2, 0, 0], "points": [[0, 0, 0], [1e39, 0, 0]]}}})",
         "shapes \"Route\": point 1: field \"point\""},
    };
    for (const auto& c : cases) {
        fs::path file = Write(c.json);
        platform::LogCapture log;
        EXPECT_FALSE(LoadLook(file)) << c.json;
        // File, key and field are looked for as one string, so they must stand in a single message
        // and in this order.
        EXPECT_TRUE(log.Contains(file.string() + ": " + c.mentions, platform::LogLevel::Error)) << c.json;
    }
}

TEST_F(LookTest, TheLongestKeyEndingAnObjectsPathWinsAndEntriesReplaceWhatWasSet) {
    auto look = LoadLook(Write(R"({
        "screen": {"Panel/Label": {"anchor": "top-left", "x": 5, "y": -5, "width": 80, "height": 20}},
        "shapes": {
            "Person": {"shape": "capsule", "size": [0.7, 1.7, 0.7], "offset": [0, 0.85, 0]},
            "Customer/Person": {"shape": "cylinder", "size": [1, 2, 1], "color": [1, 0, 0]},
            "Line": {"shape": "line", "size": [0.2, 0, 0], "points": [[0, 0, 0], [0, 0, 5]]}
        }})"));
    ASSERT_TRUE(look);
    testing_support::World w;
    platform::GameObject* root = w.e().CreateObject("Level");
    // Both people share the name Person. The path Level/DeliveryBoy/Person ends only in the key
    // "Person" and gets the capsule; Level/Customer/Person also ends in the longer
    // "Customer/Person", which wins and gives the cylinder.
    platform::GameObject* boy = w.e().CreateObject("Person", w.e().CreateObject("DeliveryBoy", root));
    platform::GameObject* customer = w.e().CreateObject("Person", w.e().CreateObject("Customer", root));
    // The customer starts with a box, so the later checks can tell replacing a shape from adding a
    // second one beside it.
    customer->AddComponent<platform::Shape>()->kind = platform::Shape::Kind::Box;
    platform::GameObject* line = w.e().CreateObject("Line", root);
    platform::GameObject* label = w.e().CreateObject("Label", w.e().CreateObject("Panel", root));
    platform::GameObject* stray = w.e().CreateObject("Label", root);  // not under a Panel
    // Ends in the letters of Person but is a different name, so a comparison of plain text endings
    // would wrongly match it.
    platform::GameObject* namesake = w.e().CreateObject("NotAPerson", root);

    ApplyLook(*root, *look);

    auto* boyShape = boy->GetComponent<platform::Shape>();
    ASSERT_TRUE(boyShape);
    EXPECT_EQ(boyShape->kind, platform::Shape::Kind::Capsule);
    EXPECT_FLOAT_EQ(boyShape->offset.y, 0.85f);
    ASSERT_EQ(customer->GetComponents<platform::Shape>().size(), 1u);
    auto* customerShape = customer->GetComponent<platform::Shape>();
    EXPECT_EQ(customerShape->kind, platform::Shape::Kind::Cylinder);
    EXPECT_EQ(customerShape->color, (platform::Color{1, 0, 0}));
    ASSERT_TRUE(line->GetComponent<platform::Shape>());
    EXPECT_EQ(line->GetComponent<platform::Shape>()->points.size(), 2u);
    auto* rect = label->GetComponent<platform::ScreenRect>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->anchor, platform::Anchor::TopLeft);
    EXPECT_FLOAT_EQ(rect->width, 80);
    EXPECT_FALSE(stray->GetComponent<platform::ScreenRect>());
    EXPECT_FALSE(namesake->GetComponent<platform::Shape>()) << "keys match whole names";
    EXPECT_FALSE(root->GetComponent<platform::Shape>());
}

TEST(ShippedLookTest, TheGameplaySceneAndItsLevelTemplatesCarryTheirRectanglesAndShapes) {
    GlobalConstant::ResetAll();
    // The tutorial value is put into the saved preferences before the scene is loaded, so the
    // scene starts with it already stored.
    testing_support::World w([](platform::MemoryPrefsBackend& save) {
        save.committed["tutorial"] = platform::PrefValue::Int(1);
    });
    auto data = LoadGameData(DefaultDataFolder());
    ASSERT_TRUE(data);
    // Copied out because the data is moved into the shared GameData below; data->city must not be
    // read after that. The SDK settings are used before the move for the same reason.
    const CityBox ground = data->city.ground;
    platform::sdk::SdkRegistry::InstallRecording(data->sdk);
    RegisterScenes(w.e(), std::make_shared<const GameData>(std::move(*data)));
    w.e().LoadSceneNow(kGameplayScene);
    w.Seconds(0.5f);

    // Returns the first object whose path ends in the given text, or null. The size test must come
    // first: with a path shorter than the text, the unsigned subtraction would wrap to a huge
    // offset and compare would throw.
    auto find = [&](const std::string& path) {
        platform::GameObject* found = nullptr;
        w.e().ForEachObject([&](platform::GameObject& o) {
            std::string p = PathOf(&o);
            if (!found && p.size() >= path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0)
                found = &o;
        });
        return found;
    };
    platform::GameObject* groundObject = find("City/Ground");
    ASSERT_TRUE(groundObject);
    auto* groundShape = groundObject->GetComponent<platform::Shape>();
    ASSERT_TRUE(groundShape);
    EXPECT_EQ(groundShape->kind, platform::Shape::Kind::Box);
    EXPECT_FLOAT_EQ(groundShape->size.x, ground.size.x);
    EXPECT_EQ(groundShape->color, ground.color);

    for (const char* path : {"Player", "Bicycle", "Customer/Person", "DeliveryBoy/Person", "DropPoint/Customer/Marker"}) {
        platform::GameObject* o = find(path);
        ASSERT_TRUE(o) << path;
        EXPECT_TRUE(o->GetComponent<platform::Shape>()) << path;
    }
    EXPECT_EQ(find("Player")->GetComponent<platform::Shape>()->kind, platform::Shape::Kind::Capsule);

    platform::GameObject* phone = find("HUD/Phone");
    ASSERT_TRUE(phone && phone->GetComponent<platform::ScreenRect>());
    // On a 1920 by 1080 screen the middle is at 960 and 540. A y below 540 means the lower half
    // here, as y grows upwards from the bottom edge.
    platform::Rect onScreen = platform::ScreenRectOf(*phone, 1920, 1080);
    EXPECT_GT(onScreen.x, 960) << "the phone sits at the bottom right";
    EXPECT_LT(onScreen.y, 540);
    EXPECT_LE(onScreen.x + onScreen.width, 1920);
    platform::sdk::SdkRegistry::Reset();
    GlobalConstant::ResetAll();
}

}  // namespace
}  // namespace courier
