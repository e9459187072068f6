// The city's life in the shipped gameplay scene: outlines the game switches, traffic riders on their
// loops, the vehicle parked for an ad; and what the city-life file refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "game/city_life_data.h"
#include "interface/ui_manager.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "tests/game/shipped_scene_fixture.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_props.h"
#include "world/highlight_effect.h"
#include "world/traffic_car.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Vec3;

class CityLifeTest : public testing_support::ShippedGameplayScene {};

TEST_F(CityLifeTest, TheBagAndEveryVehicleCarryAnOutlineThatIsOffUntilTheGameSwitchesIt) {
    // One step lets the scene's components start. The static instances and the outline's initial
    // state are read after it.
    w.Step();
    ASSERT_TRUE(GameHub::instance);
    // The hub holds the outline under a more general type. The cast yields null for any other
    // component, which the assertion then reports.
    auto* bagOutline = dynamic_cast<HighlightEffect*>(GameHub::instance->_vehicleBagOutline.get());
    ASSERT_NE(bagOutline, nullptr);
    EXPECT_FALSE(bagOutline->enabled());
    auto* bagRenderer = bagOutline->gameObject()->GetComponent<platform::Renderer>();
    ASSERT_NE(bagRenderer, nullptr);
    EXPECT_TRUE(bagRenderer->extraMaterials.empty());

    GameHub::instance->SetBagOutline(true);
    w.Step();
    // Switched on, the outline adds two materials to the renderer, and the second one carries the
    // width.
    ASSERT_EQ(bagRenderer->extraMaterials.size(), 2u);
    EXPECT_EQ(bagRenderer->extraMaterials[1]->GetFloat("_OutlineWidth"), 2.0f);
    GameHub::instance->SetBagOutline(false);
    // No step runs between switching off and this check, so the materials have to go within the
    // call itself.
    EXPECT_TRUE(bagRenderer->extraMaterials.empty());

    ASSERT_TRUE(VehicleManager::instance);
    for (const Vehicle& v : VehicleManager::instance->vehicle) {
        ASSERT_TRUE(v._vehicleObj) << v._name;
        auto* props = v._vehicleObj->GetComponent<VehicleProps>();
        ASSERT_NE(props, nullptr) << v._name;
        ASSERT_EQ(props->_outline.size(), 1u) << v._name;
        // The smooth normals are stored in a UV channel of the mesh. For a vehicle that is
        // showing, the channel holds 24 entries; for one still hidden it must be empty, since that
        // work waits for the first showing.
        auto* mesh = v._vehicleObj->GetComponent<platform::MeshFilter>();
        ASSERT_NE(mesh, nullptr);
        // A vehicle's mesh is prepared when it is first shown.
        EXPECT_EQ(mesh->sharedMesh->GetUVs(HighlightEffect::kSmoothNormalChannel).size(),
                  v._vehicleObj->activeInHierarchy() ? 24u : 0u)
            << v._name;
    }
}

TEST_F(CityLifeTest, TrafficRidersRideTheirLoopsAndTheirAnimatorsFollow) {
    std::vector<TrafficCar*> traffic;
    w.e().ForEachObject([&](GameObject& o) {
        if (auto* car = o.GetComponent<TrafficCar>()) traffic.push_back(car);
    });
    // The exact count matters for the loops below, which would pass without checking anything if
    // no traffic were found.
    ASSERT_EQ(traffic.size(), 2u);
    std::vector<Vec3> start;
    for (TrafficCar* car : traffic) start.push_back(car->transform().position());
    w.Seconds(2.0f);
    for (std::size_t i = 0; i < traffic.size(); ++i) {
        // Measured in a straight line, 6 in 2 s means an average above 3, the same figure the
        // animator's speed must exceed. A bend in the loop makes the line shorter than the way
        // ridden.
        EXPECT_GT(Vec3::Distance(traffic[i]->transform().position(), start[i]), 6.0f);
        auto* rider = traffic[i]->transform().Find("Rider");
        ASSERT_NE(rider, nullptr);
        auto* animator = rider->gameObject()->GetComponent<platform::Animator>();
        EXPECT_TRUE(animator->GetBool("IsMoving"));
        EXPECT_GT(animator->GetFloat("Speed"), 3.0f);
    }
}

TEST_F(CityLifeTest, WalkingUpToTheParkedVehicleOffersItForAnAd) {
    w.Step();
    GameObject* parked = w.e().Find("ParkedForAd");
    ASSERT_NE(parked, nullptr);
    GameObject* player = w.e().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(UiManager::instance);
    // Checked before the player moves, so that the button seen later is known to come from walking
    // up.
    EXPECT_FALSE(UiManager::instance->RV_VehicleButton->activeSelf());
    const Vec3 from = player->transform().position();
    // Puts the player 1.5 away from the vehicle rather than walking there, then gives the game
    // five frames to notice.
    player->transform().SetPosition(parked->transform().position() + Vec3{0, 0, 1.5f});
    w.Frames(5);
    EXPECT_TRUE(UiManager::instance->RV_VehicleButton->activeSelf());
    EXPECT_EQ(GlobalConstant::RV_VehicleNumber, 8);
    // Going back to the starting place must withdraw the offer, so the button follows the distance
    // and is not merely switched on once.
    player->transform().SetPosition(from);
    w.Frames(5);
    EXPECT_FALSE(UiManager::instance->RV_VehicleButton->activeSelf());
}

TEST(CityLifeData, AMissingFileIsAnEmptyCityAndAShortLoopOrAnUnknownKindIsRefused) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("courier-city-life-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Replaces the same file for each case and returns its path. The temporary stream has closed
    // by then, so the loader reads the whole text.
    auto write = [&](const std::string& text) {
        std::ofstream(dir / "city_life.json") << text;
        return dir / "city_life.json";
    };
    // An absent file is a valid answer with empty lists, unlike a malformed one, which gives no
    // value at all.
    auto empty = LoadCityLife(dir / "absent.json");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->traffic.empty());
    EXPECT_TRUE(empty->rewardedVehicles.empty());
    struct Case {
        const char* text;
        const char* mentions;
    };
    // One waypoint makes no loop, and an object where a list belongs is refused too. The 0 in the
    // messages is the record's place in its list, so someone editing the file can find it.
    for (Case c : {Case{R"({"traffic": [{"waypoints": [[0, 0, 0]]}]})", "traffic rider 0: field \"waypoints\""},
                   Case{R"({"traffic": {"waypoints": []}})", "traffic"},
                   Case{R"({"rewardedVehicles": [{"type": "Bicycle", "position": [0, 0, 0]}]})",
                        "rewarded vehicle 0: field \"type\""},
                   Case{R"({"rewardedVehicles": [{"type": "Car"}]})", "rewarded vehicle 0: field \"position\""},
                   Case{R"({"outline": {"mode": "Glow"}})", "outline: field \"mode\""}}) {
        // A new capture for each text keeps an earlier message from passing for this one.
        platform::LogCapture log;
        EXPECT_FALSE(LoadCityLife(write(c.text))) << c.text;
        EXPECT_TRUE(log.Contains(c.mentions, platform::LogLevel::Error)) << c.text;
    }
    // A good record has to load, or the refusals above could come from a loader that turns
    // everything down. It also shows that the traffic and outline records may be left out.
    auto car = LoadCityLife(write(R"({"rewardedVehicles": [{"type": "Car", "position": [1, 0, 2], "number": 3}]})"));
    ASSERT_TRUE(car);
    EXPECT_EQ(car->rewardedVehicles[0].type, VehicleType::Car);
    EXPECT_EQ(car->rewardedVehicles[0].number, 3);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace courier
