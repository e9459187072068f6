// The city's life in the shipped gameplay scene: outlines the game switches, traffic riders on their
// loops, the vehicle parked for an ad; and what the city-life file refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "game/city_life_data.h"
#include "interface/rewarded_vehicle.h"
#include "interface/ui_manager.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/nav_agent.h"
#include "platform/ui.h"
#include "platform/walker.h"
#include "services/max_ads_manager.h"
#include "tests/game/shipped_scene_fixture.h"
#include "vehicles/car_obstacle_avoidance_path.h"
#include "vehicles/robust_nav_mesh_car_door.h"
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
    w.Step();
    ASSERT_TRUE(GameHub::instance);
    // The hub holds the outline under a more general type, so the cast also checks that the
    // component really is a HighlightEffect; otherwise it yields null.
    auto* bagOutline = dynamic_cast<HighlightEffect*>(GameHub::instance->_vehicleBagOutline.get());
    ASSERT_NE(bagOutline, nullptr);
    EXPECT_FALSE(bagOutline->enabled());
    auto* bagRenderer = bagOutline->gameObject()->GetComponent<platform::Renderer>();
    ASSERT_NE(bagRenderer, nullptr);
    EXPECT_TRUE(bagRenderer->extraMaterials.empty());

    // Switching on is given a frame to take effect, while switching off is checked straight away:
    // the materials must already be gone when SetBagOutline(false) returns.
    GameHub::instance->SetBagOutline(true);
    w.Step();
    ASSERT_EQ(bagRenderer->extraMaterials.size(), 2u);
    EXPECT_EQ(bagRenderer->extraMaterials[1]->GetFloat("_OutlineWidth"), 2.0f);
    GameHub::instance->SetBagOutline(false);
    EXPECT_TRUE(bagRenderer->extraMaterials.empty());

    ASSERT_TRUE(VehicleManager::instance);
    // The roster holds vehicles that are not shown as well, and for those the smooth-normal
    // channel must still be empty. An inactive vehicle with data in it would mean that its mesh
    // was prepared too early.
    for (const Vehicle& v : VehicleManager::instance->vehicle) {
        ASSERT_TRUE(v._vehicleObj) << v._name;
        auto* props = v._vehicleObj->GetComponent<VehicleProps>();
        ASSERT_NE(props, nullptr) << v._name;
        ASSERT_EQ(props->_outline.size(), 1u) << v._name;
        auto* mesh = v._vehicleObj->GetComponent<platform::MeshFilter>();
        ASSERT_NE(mesh, nullptr);
        // A vehicle's mesh is prepared when it is first shown.
        EXPECT_EQ(mesh->sharedMesh->GetUVs(HighlightEffect::kSmoothNormalChannel).size(),
                  v._vehicleObj->activeInHierarchy() ? 24u : 0u)
            << v._name;
    }
}

TEST_F(CityLifeTest, TrafficRidersRideTheirLoopsAndTheirAnimatorsFollow) {
    // Collected once and kept in this order, so that start[i] and traffic[i] refer to the same
    // rider after the ride.
    std::vector<TrafficCar*> traffic;
    w.e().ForEachObject([&](GameObject& o) {
        if (auto* car = o.GetComponent<TrafficCar>()) traffic.push_back(car);
    });
    ASSERT_EQ(traffic.size(), 2u);
    std::vector<Vec3> start;
    for (TrafficCar* car : traffic) start.push_back(car->transform().position());
    w.Seconds(2.0f);
    for (std::size_t i = 0; i < traffic.size(); ++i) {
        // Measured in a straight line, so a bend in the loop only makes it shorter. More than 6 in
        // 2 seconds is an average above 3, the same bound the animator's Speed has to pass below.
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
    EXPECT_FALSE(UiManager::instance->RV_VehicleButton->activeSelf());
    // Kept so that the player can be put back where the button was seen to be hidden, which makes
    // leaving the exact reverse of arriving.
    const Vec3 from = player->transform().position();
    player->transform().SetPosition(parked->transform().position() + Vec3{0, 0, 1.5f});
    // The player is moved by setting his position, so the offer can only react in the frames that
    // follow; the same holds for the way back.
    w.Frames(5);
    EXPECT_TRUE(UiManager::instance->RV_VehicleButton->activeSelf());
    EXPECT_EQ(GlobalConstant::RV_VehicleNumber, 8);
    player->transform().SetPosition(from);
    w.Frames(5);
    EXPECT_FALSE(UiManager::instance->RV_VehicleButton->activeSelf());
}

TEST_F(CityLifeTest, TheRewardedVehicleButtonPlaysTheAdAndTheWatchedAdMakesTheVehicleRideable) {
    // Has to come before the approach: the test relies on an ad being ready by the time the button
    // is pressed.
    w.Seconds(3.0f);  // the networks have loaded their first ads
    ASSERT_TRUE(MaxAdsManager::Insatance && MaxAdsManager::Insatance->IsRewardedLoaded);
    GameObject* parked = w.e().Find("ParkedForAd");
    ASSERT_NE(parked, nullptr);
    auto* vehicle = parked->GetComponent<RewardedVehicle>();
    ASSERT_NE(vehicle, nullptr);
    GameObject* player = w.e().FindWithTag("Player");
    player->transform().SetPosition(parked->transform().position() + Vec3{0, 0, 1.5f});
    w.Frames(5);
    // The pointer is taken while the offer is visible and used again after the ad, when the object
    // is only inactive.
    GameObject* offer = UiManager::instance->RV_VehicleButton.get();
    ASSERT_TRUE(offer->activeSelf());
    auto* button = offer->GetComponent<platform::Button>();
    ASSERT_NE(button, nullptr) << "the offer is a button";
    EXPECT_TRUE(offer->GetComponent<platform::ScreenRect>()) << "on the screen, for a touch to reach it";
    // An active button may still be out of a touch's reach, so this is checked separately from
    // activeSelf().
    EXPECT_TRUE(button->IsReachable());
    // Establishes that the vehicle is locked before the press, so that the same flag being true
    // afterwards is the work of the watched ad.
    EXPECT_FALSE(vehicle->canEnter);

    ASSERT_TRUE(button->Press());
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "rv_vehicle");
    w.Seconds(4.0f);  // the stand-in ad plays for 2 s of real time and earns its reward
    // The reward has to change several things together: entry is allowed, the real body replaces
    // the fake one, the left handle's trigger comes on, and the pick point and the offer go away.
    // A vehicle left halfway would show two bodies, or still offer an ad already watched.
    EXPECT_TRUE(vehicle->canEnter);
    EXPECT_TRUE(GlobalConstant::Rv_VehicleActive);
    EXPECT_TRUE(vehicle->MainBody->activeSelf());
    EXPECT_FALSE(vehicle->FakeBody->activeSelf());
    EXPECT_TRUE(vehicle->HandleTriggerLeft->activeSelf());
    EXPECT_FALSE(vehicle->_pickPoint->activeSelf());
    EXPECT_FALSE(offer->activeSelf()) << "the offer is taken";
}

TEST_F(CityLifeTest, TheWalkerEnteringAParkedCarsZoneIsWalkedToItsDoorAndGetsControlBack) {
    w.Step();
    GameObject* player = w.e().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* walker = player->GetComponent<platform::ThirdPersonWalker>();
    ASSERT_NE(walker, nullptr);
    int cars = 0;
    // Adds the result of the comparison, 1 for a match and 0 otherwise, so `cars` counts the
    // objects of that name.
    w.e().ForEachObject([&](GameObject& o) { cars += o.name == "ParkedCar"; });
    ASSERT_EQ(cars, 2) << "one car of each walk";
    EXPECT_TRUE(w.e().Find("ParkedCar")->GetComponent<platform::Shape>()) << "drawn";
    // Both kinds of door walk must meet the same expectations; only the component that moves the
    // player and the side he comes from differ.
    for (const bool onMesh : {true, false}) {
        GameObject* car = nullptr;
        w.e().ForEachObject([&](GameObject& o) {
            // The two cars share a name, so the door-walk component is what tells them apart.
            if (o.name == "ParkedCar" && (onMesh ? o.GetComponent<RobustNavMeshCarDoor>() != nullptr
                                                 : o.GetComponent<CarObstacleAvoidancePath>() != nullptr))
                car = &o;
        });
        ASSERT_NE(car, nullptr) << onMesh;
        platform::Transform* door = car->transform().Find("LeftDoorPoint");
        ASSERT_NE(door, nullptr);
        // The two components report a walk in progress differently, one by a field and one by a
        // method; this hides the difference from the loop below.
        auto moving = [&] {
            if (auto* walk = car->GetComponent<RobustNavMeshCarDoor>()) return walk->isMoving;
            return car->GetComponent<CarObstacleAvoidancePath>()->IsPlayerMoving();
        };
        // The agent walks in from the far side of the car round it; the corner walk from behind, on the
        // door's side.
        player->transform().SetPosition(car->transform().TransformPoint(onMesh ? Vec3{2.5f, 0, 0} : Vec3{-2.5f, 0, -3.5f}));
        w.Frames(3);
        ASSERT_TRUE(moving()) << onMesh;
        // The player's own control must be off during the walk, or his input would compete with
        // the component that moves him.
        EXPECT_FALSE(walker->enabled());
        bool throughTheCar = false;
        // Stops as soon as the walk ends, and after 960 steps at the latest, so a walk that gets
        // stuck fails the check below and does not hang the test.
        for (int i = 0; i < 60 * 16 && moving(); ++i) {
            w.Step();
            // Converted to the car's own space, so the box test holds wherever the car stands and
            // however it is turned. From (2.5, 0, 0) to a door at (-1.6, 0, 0.5), a straight line
            // would cross x = 0 at z = 0.3, well inside the body; only a path round the car
            // passes. The flag stays set once raised, so a single frame inside is enough to fail.
            const Vec3 p = car->transform().InverseTransformPoint(player->transform().position());
            throughTheCar = throughTheCar || (std::abs(p.x) < 0.85f && std::abs(p.z) < 2.05f);
        }
        EXPECT_FALSE(moving()) << onMesh;
        EXPECT_FALSE(throughTheCar) << onMesh;
        EXPECT_LT(Vec3::Distance(player->transform().position(), door->position()), 0.01f) << onMesh;
        EXPECT_TRUE(walker->enabled()) << onMesh << ": the player's control is back";
        // Not every player has an agent, but one that exists must be switched off again, or it
        // could go on steering him against his own control.
        if (auto* agent = player->GetComponent<platform::NavMeshAgent>()) {
            EXPECT_FALSE(agent->enabled());
        }
        // The door is on the left, so facing the car means looking along +x. A component above 0.9
        // allows about 25 degrees of error.
        EXPECT_GT(player->transform().forward().x, 0.9f) << onMesh << ": facing the car";
        // Takes the player out of this car's zone and gives that a few frames to register, so the
        // next round begins with a fresh entry at the other car.
        player->transform().SetPosition({0, 0, 0});
        w.Frames(3);
    }
}

TEST(CityLifeData, AMissingFileIsAnEmptyCityAndAShortLoopOrAnUnknownKindIsRefused) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("courier-city-life-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto write = [&](const std::string& text) {
        std::ofstream(dir / "city_life.json") << text;
        return dir / "city_life.json";
    };
    // Only the absent file counts as an empty city. A file that exists but holds a bad record
    // gives no value at all, as the cases below show.
    auto empty = LoadCityLife(dir / "absent.json");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->traffic.empty());
    EXPECT_TRUE(empty->rewardedVehicles.empty());
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Each text has one thing wrong: a loop of a single point, an object where a list belongs, an
    // unknown name or a missing position. The expected message names the record by its index from
    // 0, and the field where there is one to name.
    for (Case c : {Case{R"({"traffic": [{"waypoints": [[0, 0, 0]]}]})", "traffic rider 0: field \"waypoints\""},
                   Case{R"({"traffic": {"waypoints": []}})", "traffic"},
                   Case{R"({"rewardedVehicles": [{"type": "Bicycle", "position": [0, 0, 0]}]})",
                        "rewarded vehicle 0: field \"type\""},
                   Case{R"({"rewardedVehicles": [{"type": "Car"}]})", "rewarded vehicle 0: field \"position\""},
                   Case{R"({"outline": {"mode": "Glow"}})", "outline: field \"mode\""},
                   Case{R"({"parkedCars": [{"doorWalk": "Teleport", "position": [0, 0, 0]}]})",
                        "parked car 0: field \"doorWalk\""},
                   Case{R"({"parkedCars": [{"doorWalk": "NavMesh"}]})", "parked car 0: field \"position\""}}) {
        // New for each case, so that the message has to come from this text.
        platform::LogCapture log;
        EXPECT_FALSE(LoadCityLife(write(c.text))) << c.text;
        EXPECT_TRUE(log.Contains(c.mentions, platform::LogLevel::Error)) << c.text;
    }
    // The accepted counterpart of the refused texts: with a known type and a position the record
    // loads, which shows that the refusals above are not caused by the surrounding format.
    auto car = LoadCityLife(write(R"({"rewardedVehicles": [{"type": "Car", "position": [1, 0, 2], "number": 3}]})"));
    ASSERT_TRUE(car);
    EXPECT_EQ(car->rewardedVehicles[0].type, VehicleType::Car);
    EXPECT_EQ(car->rewardedVehicles[0].number, 3);
    // The door is left out on purpose, so that the loader's default is what gets checked.
    auto parked = LoadCityLife(write(R"({"parkedCars": [{"doorWalk": "NavMesh", "position": [1, 0, 2]}]})"));
    ASSERT_TRUE(parked);
    ASSERT_EQ(parked->parkedCars.size(), 1u);
    EXPECT_EQ(parked->parkedCars[0].doorWalk, CityLifeData::ParkedCar::DoorWalk::NavMesh);
    EXPECT_EQ(parked->parkedCars[0].door, (Vec3{-1.6f, 0, 0.5f})) << "the door on the left by default";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace courier
