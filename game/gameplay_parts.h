#pragma once

#include "game/game_data.h"
#include "game/scene_builder.h"
#include "platform/engine.h"
#include "platform/minimap.h"
#include "platform/render.h"
#include "platform/walker.h"

namespace courier {

class BagManager;
class CameraManager;
class DayCompletePanels;
class DayCycleSystem;
class DrawMapPath;
class GameManager;
class UiManager;
class MobilePhonePickUp;
class VehicleManager;

// The gameplay scene is built part by part, in this order (object creation order decides execution order
// among equals, so the order is part of the scene): kept managers, city, player, vehicles, guidance, HUD,
// level sequence. Each part returns what the later parts wire to.

/// The city's ground and buildings.
void BuildCity(SceneBuilder& b, const CityData& city);

/// The on-foot player with its walker camera and carried parcel, and the main camera.
struct PlayerPart {
    platform::GameObject* player = nullptr;
    platform::ThirdPersonCamera* walkerCamera = nullptr;
    platform::ThirdPersonWalker* walker = nullptr;
    platform::Camera* camera = nullptr;
};
PlayerPart BuildPlayer(SceneBuilder& b, const CityData& city);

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
};
VehiclePart BuildVehicles(SceneBuilder& b, const GameData& data, const PlayerPart& player);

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

/// The scene hub that ties player, bag, phone and guidance together, and the level sequence with one
/// template factory per level. Returns the hub.
GameManager* BuildLevel(SceneBuilder& b, const GameData& data, const PlayerPart& player, const VehiclePart& vehicles,
                const GuidancePart& guidance, const HudPart& hud);

/// The day around the deliveries: the sun and the clock's labels, the rain over the player, the night
/// lights, the city's day and night materials, and the home point with what happens when the shop closes.
void BuildDay(SceneBuilder& b, const CityData& city, const HudPart& hud, GameManager* hub);

}  // namespace courier
