/*
 * Turns one level record into a tree of objects under a single root. MakeCharacter builds the body
 * that a delivery boy and a customer share, MakeParking the trigger beside a pick or drop point,
 * and BuildLevelTemplate wires their pointers into the gameplay components. The Level on the root
 * then holds the points, the customer and the optional detour and bus. Values are taken as given;
 * LoadLevelTemplates has checked their ranges.
 */
#include "game/level_factory.h"

#include <string>

#include "game/scene_builder.h"
#include "platform/animator.h"
#include "platform/minimap.h"
#include "platform/physics.h"
#include "progression/customer.h"
#include "progression/delivery_boy.h"
#include "progression/change_path.h"
#include "progression/level.h"
#include "progression/moving_bus.h"
#include "progression/pick_point.h"
#include "progression/vehicle_point.h"

namespace courier {

using platform::Engine;
using platform::GameObject;
using platform::Vec3;

namespace {

/// A delivery character: body, animator, parcel model, marker, ground zone, trigger and end point.
struct Character {
    // None of these pointers has a default, so a field added here must also be set in
    // MakeCharacter.
    GameObject* root;
    GameObject* person;
    GameObject* parcel;
    GameObject* marker;
    GameObject* zone;
    GameObject* endPoint;
    platform::Animator* animator;
    platform::SphereCollider* trigger;
};

// The trigger sits on the root while the animator and parcel hang from the person below it, so the
// person can be moved or hidden without taking the trigger along.
Character MakeCharacter(SceneBuilder& b, const char* name, GameObject* parent, const CharacterSpot& spot) {
    Character c;
    c.root = b.At(name, spot.position, parent);
    c.person = b.Obj("Person", c.root);
    c.animator = c.person->AddComponent<platform::Animator>();
    c.parcel = b.Obj("Parcel", c.person);
    c.marker = b.Obj("Marker", c.root);
    c.zone = b.Obj("SimpleZoneEffect", c.root);
    // Placed under the parent, beside the root and not below it, so the target stays put when the
    // character's root moves.
    c.endPoint = b.At("EndPoint", spot.endPoint, parent);
    c.trigger = c.root->AddComponent<platform::SphereCollider>();
    c.trigger->isTrigger = true;
    c.trigger->radius = 1.5f;
    return c;
}

/// The parking trigger beside a pick or drop point, with its checkpoint marker (shown) and parking marker
/// (shown once the player gets out there).
platform::BoxCollider* MakeParking(SceneBuilder& b, GameObject* point, Vec3 at, const ParkingData& parking,
                                   bool pickPoint) {
    // The offset is added in city axes, with no rotation: a point at {10, 0, 5} and an offset of
    // {4, 0, 0} give {14, 0, 5}.
    GameObject* spot = b.At("ParkingPoint", at + parking.offset, point);
    auto* trigger = spot->AddComponent<platform::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = parking.size;
    auto* vehiclePoint = spot->AddComponent<VehiclePoint>();
    vehiclePoint->isPickPoint = pickPoint;
    vehiclePoint->_collider = trigger;
    vehiclePoint->_offset = {0, parking.cameraYawOffset, 0};
    vehiclePoint->checkpoint = b.Obj("Checkpoint", spot);
    vehiclePoint->Parking_point = b.Obj("ParkingMarker", spot, false);
    return trigger;
}

}  // namespace

GameObject* BuildLevelTemplate(Engine& engine, const LevelTemplateData& data, int index,
                               const ParkingData& parking) {
    SceneBuilder b{engine};
    // The index counts from zero and serves just for this name: index 0 becomes "Level template
    // 1".
    GameObject* root = b.Obj(("Level template " + std::to_string(index + 1)).c_str());
    auto* level = root->AddComponent<Level>();
    level->levelName = data.levelName;
    // The loader keeps this between 1 and the number of pick points. It is not checked again here,
    // so records made in another way must keep to that range.
    level->orderCount = data.orderCount;
    level->ActiveRain = data.activeRain;
    level->ChangeWay = data.changeWay;
    // The record holds the position in the loader's list, 0 for male and 1 for female. The cast is
    // unchecked, so GenderType's values must keep that order.
    level->genderType = static_cast<GenderType>(data.genderType);
    for (std::size_t i = 0; i < data.pickPoints.size(); ++i) {
        const CharacterSpot& spot = data.pickPoints[i];
        GameObject* point = b.At(("PickPoint_" + std::to_string(i + 1)).c_str(), spot.position, root);
        point->AddComponent<platform::MapMarker>();
        point->AddComponent<platform::MinimapItem>();
        Character c = MakeCharacter(b, "DeliveryBoy", point, {spot.position, spot.endPoint});
        auto* boy = c.root->AddComponent<DeliveryBoy>();
        boy->animator = c.animator;
        boy->_parcle = c.parcel;
        boy->pickupPoint = c.marker;
        boy->endPoint = c.endPoint;
        boy->_collider = c.trigger;
        boy->_person = c.person;
        boy->SimpleZoneEffect = c.zone;
        auto* pick = point->AddComponent<PickPoint>();
        // A child of the person, so it follows the body.
        pick->inHandPoint = b.Obj("HandPoint", c.person);
        pick->animator = c.animator;
        pick->_parcle = c.parcel;
        MakeParking(b, point, spot.position, parking, true);
        level->pickPoints.push_back(point);
    }
    GameObject* drop = b.At("DropPoint", data.dropPoint.position, root);
    drop->AddComponent<platform::MapMarker>();
    drop->AddComponent<platform::MinimapItem>();
    Character c = MakeCharacter(b, "Customer", drop, data.dropPoint);
    auto* customer = c.root->AddComponent<Customer>();
    customer->animator = c.animator;
    customer->_parcle = c.parcel;
    // The customer starts empty-handed, while a delivery boy's parcel stays shown.
    c.parcel->SetActive(false);
    customer->pickupPoint = c.marker;
    customer->endPoint = c.endPoint;
    customer->_collider = c.trigger;
    customer->_person = c.person;
    customer->inHandPoint = b.Obj("HandPoint", c.person);
    customer->SimpleZoneEffect = c.zone;
    customer->pickUpArrow = b.Obj("PickUpArrow", c.root);
    // Here the parking trigger is kept, while the pick points above drop the returned pointer.
    customer->_vehiclePointCollider = MakeParking(b, drop, data.dropPoint.position, parking, false);
    level->dropPoint = drop;
    level->customer = customer;
    // The loader reads fakePosition just when this flag is set, so the two must be tested
    // together.
    if (data.changeWay) {
        level->fakePosition = b.At("FakePosition", data.fakePosition, root);
        // Reaching the detour point sends the route on to the drop point.
        auto* turn = level->fakePosition->AddComponent<platform::BoxCollider>();
        turn->isTrigger = true;
        turn->size = {6, 3, 6};
        level->fakePosition->AddComponent<ChangePath>();
    }
    if (data.isBusLevel) {
        level->isBusLevel = true;
        GameObject* bus = b.At("Bus", data.busPosition, root);
        auto* path = bus->AddComponent<PathTween>();
        // Waypoints keep the order they have in the data.
        path->waypoints = data.busPath;
        path->duration = data.busDuration;
        auto* moving = bus->AddComponent<MovingBus>();
        moving->path = path;
        level->Bus = bus;
    }
    return root;
}

}  // namespace courier
