#pragma once

#include <vector>

#include "game/game_data.h"
#include "game/scene_builder.h"
#include "platform/engine.h"
#include "platform/minimap.h"
#include "platform/navigation.h"
#include "platform/ride_controllers.h"
#include "platform/render.h"
#include "platform/walker.h"

namespace courier {

class BagManager;
class CameraManager;
class DayCompletePanels;
class DayCycleSystem;
class DrawMapPath;
class GameControl;
class InputManager;
class GameManager;
class UiManager;
class MobilePhonePickUp;
class PickupBag;
class VehicleManager;

// The gameplay scene is built part by part, in this order (object creation order decides execution order
// among equals, so the order is part of the scene): kept managers, city, player, vehicles, guidance, HUD,
// level sequence. Each part returns what the later parts wire to.

/// The city's ground and buildings.
void BuildCity(SceneBuilder& b, const CityData& city);

/// The area index of the streets in the navigation mesh: the first after the built-in ones.
inline constexpr int kRoadArea = 3;
/// What the navigation mesh is built from: the ground's top, the streets on it, the buildings' footprints
/// and those of the cars parked for good (`parked`).
platform::NavGeometry NavigationGeometry(const CityData& city, const std::vector<CityBox>& parked = {});
extern const platform::NavBuildSettings kCityNavigation;
/// The streets drawn on the ground, and the navigation mesh the route line and the walkers ask.
void BuildNavigation(SceneBuilder& b, const CityData& city, const std::vector<CityBox>& parked = {});

/// The on-foot player with its walker camera and carried parcel, and the main camera.
struct PlayerPart {
    platform::GameObject* player = nullptr;
    platform::ThirdPersonCamera* walkerCamera = nullptr;
    platform::ThirdPersonWalker* walker = nullptr;
    platform::Camera* camera = nullptr;
};
PlayerPart BuildPlayer(SceneBuilder& b, const CityData& city);
/// The item models of a parcel (each hidden) and the switcher that shows the one the order needs.
PickupBag* BuildParcelModels(SceneBuilder& b, platform::GameObject* parcel);

/// The "Managers" root, the vehicle roster with one parked vehicle per store vehicle, the one delivery
/// bag, and the cameras that follow the player or the vehicle.
struct VehiclePart {
    platform::GameObject* managers = nullptr;
    VehicleManager* roster = nullptr;
    platform::GameObject* firstVehicle = nullptr;
    platform::GameObject* bag = nullptr;
    BagManager* bagLook = nullptr;
    MobilePhonePickUp* phone = nullptr;  // the first vehicle's rider phone, when it has one
    CameraManager* cameras = nullptr;
    InputManager* input = nullptr;  // the drive buttons' router
    GameControl* control = nullptr;  // behind the get-in and get-out buttons
    std::vector<platform::CarController*> cars;  // each car's own pedals come from the HUD
};
VehiclePart BuildVehicles(SceneBuilder& b, const GameData& data, const PlayerPart& player);

/// The shared fuel tank (made once, it outlives the scene), the bicycle's stamina, the fuel consumers of
/// the motorbike and the car, and the bag's tuning.
void BuildMeters(SceneBuilder& b, const MeterData& meters, const VehiclePart& vehicles);

/// The task target, the minimap and the route line.
struct GuidancePart {
    platform::MinimapRoute* route = nullptr;
    platform::MinimapRenderer* minimap = nullptr;
    DrawMapPath* line = nullptr;
};
GuidancePart BuildGuidance(SceneBuilder& b, platform::GameObject* managers);

/// The HUD hub with its phone, counters, controls, hands, toasts and panels, the order desk, the store
/// and its screen, the result panel, the first-run hints, the day clock and the day gifts.
struct HudPart {
    UiManager* ui = nullptr;
    DayCompletePanels* gifts = nullptr;
    DayCycleSystem* clock = nullptr;
};
HudPart BuildHud(SceneBuilder& b, const GameData& data, const PlayerPart& player, const VehiclePart& vehicles);

/// The fuel and stamina bars on the HUD's two bar objects.
void BuildMeterBars(SceneBuilder& b, const HudPart& hud);
/// The city's refuel stations (with the nearest-station marker switch) and its energy and fuel pick-ups.
void BuildRefuelPoints(SceneBuilder& b, const CityData& city, const PlayerPart& player);

/// The scene hub that ties player, bag, phone and guidance together, and the level sequence with one
/// template factory per level. Returns the hub.
GameManager* BuildLevel(SceneBuilder& b, const GameData& data, const PlayerPart& player, const VehiclePart& vehicles,
                const GuidancePart& guidance, const HudPart& hud);

/// The day around the deliveries: the sun and the clock's labels, the rain over the player, the night
/// lights, the city's day and night materials, and the home point with what happens when the shop closes.
void BuildDay(SceneBuilder& b, const CityData& city, const HudPart& hud, GameManager* hub);

/// The city's people, asleep until the scene hub switches their root on: one pedestrian per path with
/// the manager that wakes those near the player, and the walkways' walkers.
void BuildPedestrians(SceneBuilder& b, const PedestrianData& people, const PlayerPart& player, GameManager* hub);

/// The road line rides with the delivery bag (so with the selected vehicle) and draws from there; the
/// on-foot line leads from the player back to the vehicle; the first-run line to the customer waits
/// switched off for the first-run work.
void BuildGuideLines(SceneBuilder& b, const CityData& city, const PlayerPart& player, const VehiclePart& vehicles,
                     const GuidancePart& guidance);

/// The city's life: outlines on the vehicles, the bag and the rider's phone (switched by the game), skid
/// marks under the motor vehicles, the traffic riders, the vehicles parked for a rewarded ad (their HUD
/// button bound to the rewarded ad) and the cars parked with a walk to their door.
void BuildCityLife(SceneBuilder& b, const GameData& data, const VehiclePart& vehicles, const HudPart& hud,
                   GameManager* hub);
/// The ground the cars parked with a walk to their door stand on, level boxes round their bodies: the
/// navigation mesh leaves them out, so an agent walks round a car and not through it.
std::vector<CityBox> ParkedCarFootprints(const GameData& data);

}  // namespace courier
