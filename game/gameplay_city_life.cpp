// The city's life around the player: outlines on what the player is pointed to, skid marks under the
// motor vehicles, the traffic riders on their loops, the vehicles parked for a rewarded ad and the cars
// parked with a walk to their door.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/gameplay_parts.h"
#include "core/global_constant.h"
#include "interface/rewarded_vehicle.h"
#include "interface/ui_manager.h"
#include "platform/animator.h"
#include "platform/mesh.h"
#include "platform/physics.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progression/game_manager.h"
#include "services/rewarded_ads_controller.h"
#include "vehicles/car_obstacle_avoidance_path.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/robust_nav_mesh_car_door.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_props.h"
#include "world/cycle_ai.h"
#include "world/highlight_effect.h"
#include "world/rigidbody_skidmarks.h"
#include "world/skidmarks.h"
#include "world/traffic_car.h"

namespace courier {

using platform::GameObject;
using platform::Vec3;

namespace {

// An outline, switched off until the game points the player at its object, drawn round a box of `size`.
HighlightEffect* Outline(GameObject* o, Vec3 size, const CityLifeData::Outline& look) {
    // A mesh filter or renderer already on the object is reused, so a second one is not added. The
    // filter's mesh is replaced by the outline's box in both cases.
    auto* filter = o->GetComponent<platform::MeshFilter>();
    if (!filter) filter = o->AddComponent<platform::MeshFilter>();
    filter->sharedMesh = platform::Mesh::Box(size, o->name);
    if (!o->GetComponent<platform::Renderer>()) o->AddComponent<platform::Renderer>();
    auto* h = o->AddComponent<HighlightEffect>();
    h->outlineColor = look.color;
    h->outlineWidth = look.width;
    // The number from the data is cast straight to the enum, so reordering the values of Mode
    // changes what the data means.
    h->outlineMode = static_cast<HighlightEffect::Mode>(look.mode);
    h->SetEnabled(false);
    return h;
}

// Tyre points at the bottom corners of the body (a motorbike's two on its centre line), facing down
// through their local down axis.
void AddSkids(SceneBuilder& b, GameObject* v, const VehicleKindData& kind, bool fourWheels,
              const CityLifeData::Skids& tuning, Skidmarks* marks) {
    // Every vehicle given skids points at the same Skidmarks object, while the thresholds are
    // copied onto its own component.
    auto* skid = v->AddComponent<RigidbodySkidmarks>();
    skid->skidmarks = marks;
    skid->slipThreshold = tuning.slipThreshold;
    skid->brakeThreshold = tuning.brakeThreshold;
    skid->skidIntensity = tuning.intensity;
    skid->rayLength = tuning.rayLength;
    // Sits 0.05 above the underside of the body: a centre at y 0.6 with a height of 1 gives 0.6 -
    // 0.5 + 0.05 = 0.15.
    const float bottom = kind.bodyCenter.y - kind.bodySize.y * 0.5f + 0.05f;
    // The points are pulled in from the ends and sides of the body. A car body 4 long and 1.8 wide
    // gives along = 1.7 and across = 0.75.
    const float along = kind.bodySize.z * 0.5f - 0.3f;
    const float across = fourWheels ? kind.bodySize.x * 0.5f - 0.15f : 0.0f;
    std::vector<Vec3> points;
    // The +z end comes first, so a car's TirePoint_1 and TirePoint_2 are at that end and 3 and 4
    // at the other, with the -x side first in both pairs. A motorbike gets just two points.
    for (float z : {along, -along}) {
        if (fourWheels) {
            points.push_back({-across, bottom, z});
            points.push_back({across, bottom, z});
        } else {
            points.push_back({0, bottom, z});
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        GameObject* tire = b.Obj("TirePoint_" + std::to_string(i + 1), v);
        // The position is local to the vehicle, so the point moves and turns with the body.
        tire->transform().localPosition = points[i];
        skid->tirePoints.emplace_back(tire);
    }
}

// The rewarded ad the HUD's rewarded-vehicle button asks for.
constexpr const char* kRewardedVehiclePlacement = "rv_vehicle";

// The button offers the vehicle the player last walked up to (its number is on the flag board); a watched
// ad makes that vehicle rideable and takes the offer off the HUD.
void BindRewardedVehicleButton(SceneBuilder& b, UiManager* ui, std::vector<platform::Ref<RewardedVehicle>> parked) {
    if (!ui || !ui->RV_VehicleButton) return;
    platform::Ref<UiManager> hub = ui;
    b.ButtonOn(ui->RV_VehicleButton.get(), [hub, parked] {
        if (!RewardedAdsController::Instance) {
            platform::Log::Error("Rewarded vehicle: no rewarded-ad entry, the vehicle stays parked");
            return;
        }
        const int number = GlobalConstant::RV_VehicleNumber;
        RewardedAdsController::Instance->ShowRewardedAd(
            [hub, parked, number](bool rewarded) {
                if (!rewarded) return;
                for (const auto& vehicle : parked)
                    if (vehicle && vehicle->VehicleNumber == number) {
                        vehicle->ActiveVeicle();
                        break;
                    }
                if (hub) hub->HideRewardedVideoPanel();
            },
            kRewardedVehiclePlacement);
    });
}

// The world-aligned box round a parked car's body, turned by its yaw.
CityBox FootprintOf(const CityLifeData::ParkedCar& car, const VehicleKindData& kind) {
    const float yaw = car.yaw * 3.14159265358979f / 180.0f;
    const float c = std::abs(std::cos(yaw)), s = std::abs(std::sin(yaw));
    const Vec3 center = car.position + platform::Quat::AngleAxis(car.yaw, Vec3::Up()) * kind.bodyCenter;
    const Vec3 size{kind.bodySize.x * c + kind.bodySize.z * s, kind.bodySize.y, kind.bodySize.x * s + kind.bodySize.z * c};
    return {center, size};
}

// A car parked for good with the walk to its door the data names; the walk finds its own zone.
void AddParkedCar(SceneBuilder& b, GameObject* root, const CityLifeData::ParkedCar& spot, const VehicleKindData& kind) {
    GameObject* car = b.At("ParkedCar", spot.position, root);
    car->transform().SetRotation(platform::Quat::AngleAxis(spot.yaw, Vec3::Up()));
    auto* body = car->AddComponent<platform::BoxCollider>();
    body->size = kind.bodySize;
    body->center = kind.bodyCenter;
    GameObject* door = b.Obj("LeftDoorPoint", car);
    door->transform().localPosition = spot.door;
    if (spot.doorWalk == CityLifeData::ParkedCar::DoorWalk::NavMesh) {
        car->AddComponent<RobustNavMeshCarDoor>()->leftDoorPoint = door;
    } else {
        auto* walk = car->AddComponent<CarObstacleAvoidancePath>();
        walk->leftDoorPoint = door;
        walk->carSolidCollider = body;
    }
}

}  // namespace

std::vector<CityBox> ParkedCarFootprints(const GameData& data) {
    std::vector<CityBox> boxes;
    for (const auto& car : data.cityLife.parkedCars) boxes.push_back(FootprintOf(car, data.vehicles.Of(VehicleType::Car)));
    return boxes;
}

void BuildCityLife(SceneBuilder& b, const GameData& data, const VehiclePart& vehicles, const HudPart& hud,
                   GameManager* hub) {
    const CityLifeData& life = data.cityLife;
    // The outline's two passes: what they draw with is the window's; the highlight writes their settings.
    platform::Material mask;
    mask.name = "OutlineMask";
    platform::Resources::AddMaterial("Materials/OutlineMask", mask);
    platform::Material fill;
    fill.name = "OutlineFill";
    platform::Resources::AddMaterial("Materials/OutlineFill", fill);

    GameObject* root = b.Obj("CityLife");
    GameObject* markHolder = b.Obj("Skidmarks", root);
    auto* marks = markHolder->AddComponent<Skidmarks>();
    marks->maxMarks = life.skids.maxMarks;
    auto* drawn = markHolder->AddComponent<platform::Shape>();
    drawn->kind = platform::Shape::Kind::Segments;
    drawn->color = {0.05f, 0.05f, 0.05f, 0.7f};
    marks->drawing = drawn;

    if (vehicles.roster) {
        for (const Vehicle& entry : vehicles.roster->vehicle) {
            GameObject* v = entry._vehicleObj.get();
            if (!v) continue;
            const VehicleKindData& kind = data.vehicles.Of(entry.vehicleType);
            if (auto* props = v->GetComponent<VehicleProps>())
                props->_outline.emplace_back(Outline(v, kind.bodySize, life.outline));
            if (entry.vehicleType != VehicleType::Cycle)
                AddSkids(b, v, kind, entry.vehicleType == VehicleType::Car, life.skids, marks);
        }
    }
    if (hub) {
        if (vehicles.bag) hub->_vehicleBagOutline = Outline(vehicles.bag, {0.5f, 0.5f, 0.5f}, life.outline);
        if (vehicles.phone && vehicles.phone->MobilePhoneModel)
            hub->_mobileOutline = Outline(vehicles.phone->MobilePhoneModel.get(), {0.08f, 0.16f, 0.02f}, life.outline);
    }

    for (const auto& rider : life.traffic) {
        GameObject* bike = b.At("TrafficBike", rider.waypoints.front(), root);
        auto* car = bike->AddComponent<TrafficCar>();
        car->waypoints = rider.waypoints;
        car->cruiseSpeed = rider.speed;
        car->nextWaypoint = 1;
        GameObject* person = b.Obj("Rider", bike);
        auto* ai = person->AddComponent<CycleAi>();
        ai->animator = person->AddComponent<platform::Animator>();
        ai->trafficCar = car;
    }

    std::vector<platform::Ref<RewardedVehicle>> parked;
    for (const auto& spot : life.rewardedVehicles) {
        GameObject* v = b.At("ParkedForAd", spot.position, root);
        v->transform().SetRotation(platform::Quat::AngleAxis(spot.yaw, Vec3::Up()));
        const VehicleKindData& kind = data.vehicles.Of(spot.type);
        auto* zone = v->AddComponent<platform::BoxCollider>();
        zone->isTrigger = true;
        zone->size = kind.bodySize + Vec3{2, 1, 2};
        zone->center = kind.bodyCenter;
        auto* rv = v->AddComponent<RewardedVehicle>();
        rv->VehicleNumber = spot.number;
        rv->vehicleType = spot.type;
        rv->FakeBody = b.Obj(spot.type == VehicleType::Car ? "FakeCar" : "FakeMotorbike", v);
        rv->MainBody = b.Obj("MainBody", v, false);
        rv->_pickPoint = b.Obj("Marker", v);
        rv->HandleTriggerLeft = b.Obj("HandleTriggerLeft", v, false);
        rv->HandleTriggerLeft->transform().localPosition = kind.leftHandle;
        rv->HandleTriggerRight = b.Obj("HandleTriggerRight", v, false);
        rv->HandleTriggerRight->transform().localPosition = kind.rightHandle;
        parked.emplace_back(rv);
    }
    BindRewardedVehicleButton(b, hud.ui, std::move(parked));

    for (const auto& spot : life.parkedCars) AddParkedCar(b, root, spot, data.vehicles.Of(VehicleType::Car));
}

}  // namespace courier
