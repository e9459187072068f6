/*
 * Turns one store record and its kind's tuning into a parked vehicle: a root object with physics,
 * a controller and input handler for its type, and the child objects that mounting, camera, bag
 * and phone use. The body comes first because the motor drives are handed its Rigidbody, and the
 * rider object must exist before the phone and hand IK are hung on it. The motor drives get
 * callbacks instead of values, so rider status, sound settings and fuel are read at each call
 * during play, not frozen at build time.
 */
#include "game/vehicle_factory.h"

#include <memory>

#include "core/global_constant.h"
#include "core/hud.h"
#include "core/prefs_manager.h"
#include "core/sound_board.h"
#include "game/bicycle_rig.h"
#include "game/scene_builder.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/ride_controllers.h"
#include "vehicles/bicycle_controller.h"
#include "vehicles/bike_components.h"
#include "vehicles/cylist_body_view.h"
#include "vehicles/input_manager.h"
#include "vehicles/left_hand_ik.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/vehicle_input.h"
#include "vehicles/vehicle_props.h"
#include "vehicles/vehicle_view_config.h"

namespace courier {

using platform::GameObject;
using platform::Vec3;

namespace {

// Only the motorcycle and car branches come through here; the bicycle's figures do not. A drive
// figure added to VehicleKindData has no effect on those two until it is copied here as well.
void Tune(platform::RideDrive& d, const VehicleKindData& k) {
    d.maxSpeed = k.maxSpeed;
    d.maxReverseSpeed = k.maxReverseSpeed;
    d.acceleration = k.acceleration;
    d.braking = k.braking;
    d.rolling = k.rolling;
    d.turnRate = k.turnRate;
    d.turnFullSpeed = k.turnFullSpeed;
}

/// The handlebar with the phone's mount, the phone's pose in the rider's left hand, and the rider's hand
/// IK (on the car, the driver's hands and feet pinned to the wheel and pedals). Placed from the seat: the
/// bar half a metre ahead of it and a little above, the hand pose between the bar and the rider's eyes.
void RigRiderPhone(SceneBuilder& b, MobilePhonePickUp& phone, GameObject& vehicle, GameObject& rider,
                   const VehicleKindData& kind, bool isCar) {
    // With the default seat at (0, 0.9, -0.1) this lands at (0, 1.1, 0.4) in the vehicle's space.
    GameObject* front = b.Obj("Front", &vehicle);
    front->transform().localPosition = kind.sitPoint + Vec3{0, 0.2f, 0.5f};
    GameObject* steer = b.Obj("Steer", front);
    GameObject* mount = b.Obj("PhoneMount", steer);
    mount->transform().localPosition = {0, 0.08f, 0};
    mount->transform().localRotation = platform::Quat::Euler(-30, 0, 0);
    // Hangs from Front and not from Steer, so turning the bar carries the phone's mount along but
    // leaves the hand pose where it is.
    GameObject* hand = b.Obj("PhoneHand", front);
    hand->transform().localPosition = {-0.15f, 0.35f, -0.25f};
    hand->transform().localRotation = platform::Quat::Euler(-60, 0, 0);
    phone._steer = steer;
    phone._phoneInitPosition = mount;
    phone._phoneHandPosition = hand;

    auto* animator = rider.AddComponent<platform::Animator>();
    phone._anim = animator;
    auto* leftHand = rider.AddComponent<LeftHandIK>();
    leftHand->animator = animator;  // the rider sits switched off until a ride, so it is set, not found
    leftHand->ikTarget = hand;
    // Starts off and with both weights at zero, so the hand is not pulled to the phone pose until
    // something switches the IK on.
    leftHand->IkActive = false;
    leftHand->handWeight = leftHand->handRotationWeight = 0.0f;
    phone._leftHandIK = leftHand;
    if (phone.isCycle) phone._leftHandIk = rider.AddComponent<platform::TwoBoneIKConstraint>();
    if (isCar) {  // the driver's hands hold the wheel and the feet the pedals
        auto* driver = rider.AddComponent<IkScriptCar>();
        driver->animator = animator;
        // Offsets count from the bar, not from the vehicle's root: with the default seat,
        // PedalLeft ends up at (-0.15, 0.5, 0.7) in the vehicle's space.
        auto goal = [&](const char* name, Vec3 at) {
            GameObject* g = b.Obj(name, front);
            g->transform().localPosition = at;
            return g;
        };
        driver->leftHand = goal("WheelLeft", {-0.2f, 0, 0});
        driver->rightHand = goal("WheelRight", {0.2f, 0, 0});
        driver->leftFoot = goal("PedalLeft", {-0.15f, -0.6f, 0.3f});
        driver->rightFoot = goal("PedalRight", {0.15f, -0.6f, 0.3f});
    }
}

}  // namespace

// The record gives the name and type, the kind gives the numbers. Bicycle tuning is ignored for a
// motor vehicle; a bicycle without it gets the plain box body and a bare BicycleController instead
// of the rig.
GameObject* BuildVehicle(platform::Engine& engine, const StoreItemData& record, const VehicleKindData& kind,
                         const BicycleTuning* bicycleTuning, Vec3 position, bool active) {
    SceneBuilder b{engine};
    const VehicleType type = record.vehicleType();
    GameObject* v = b.At(record.itemName, position, nullptr, active);
    v->tag = "MyVehicle";
    // Offsets are in the root's space, so the tuned points hold wherever the vehicle is parked.
    auto local = [&](const char* name, Vec3 offset, bool on = true) {
        GameObject* o = b.Obj(name, v, on);
        o->transform().localPosition = offset;
        return o;
    };

    // The bicycle's rig brings its own frame body and wheels; the motor vehicles are one body each.
    BicycleController* bicycle = nullptr;
    if (type == VehicleType::Cycle && bicycleTuning) {
        // The root is lifted before the rig is built on it: a parking spot at y = 0 with a wheel
        // radius of 0.35 puts the root at y = 0.35, and every child placed below rises with it.
        v->transform().SetPosition(position + Vec3{0, bicycleTuning->wheelRadius, 0});
        bicycle = BuildBicycleRig(engine, v, *bicycleTuning);
    } else {
        v->AddComponent<platform::Rigidbody>()->mass = kind.mass;
        auto* body = v->AddComponent<platform::BoxCollider>();
        body->size = kind.bodySize;
        body->center = kind.bodyCenter;
        // The drive sets the speed and nothing else may take it but a blow: rubbing along the ground
        // would take back each step what the throttle built, and the vehicle would never leave its spot.
        body->material = std::make_shared<platform::PhysicMaterial>(platform::PhysicMaterial{0, 0});
    }
    // Used only by the motorcycle and car branches, which have always passed through the box-body
    // branch above and so find a Rigidbody here.
    auto* rb = v->GetComponent<platform::Rigidbody>();

    auto* view = v->AddComponent<VehicleViewConfig>();
    view->Com = local("CameraTarget", kind.cameraTarget);
    view->FixedPos = local("FixedView", kind.fixedView);
    view->viewDistance = kind.viewDistance;
    view->viewHeight = kind.viewHeight;
    view->viewHeight_Ratio = kind.viewHeightRatio;
    view->Vehicle_yValueforLine = kind.lineHeight;

    auto* props = v->AddComponent<VehicleProps>();
    props->_bag = local("BagAnchor", kind.bagAnchor);
    props->headLight = b.Obj("HeadLight", v, false);
    props->_colliderSize = kind.bagColliderSize;
    auto* riderPhone = v->AddComponent<MobilePhonePickUp>();
    // Must be set before RigRiderPhone runs, which reads it to decide whether the rider gets the
    // TwoBoneIKConstraint.
    riderPhone->isCycle = type == VehicleType::Cycle;

    auto* status = v->AddComponent<CurrentVehicleStatus>();
    platform::Ref<CurrentVehicleStatus> statusRef(status);
    // The drive keeps this callback long after the function returns, so it holds its own Ref and
    // answers false when that is empty.
    auto ridden = [statusRef] { return statusRef && statusRef->vehicleStatus == VehicleStatus::Player; };
    // isPlayerOnVehicle is one flag for the whole game and does not tell which vehicle is ridden;
    // that answer comes from the callback above.
    auto audible = [] { return SoundBoard::EffectsOn() && GlobalConstant::isPlayerOnVehicle; };
    switch (type) {
        case VehicleType::Cycle:
            if (!bicycle) bicycle = v->AddComponent<BicycleController>();
            v->AddComponent<CycleInputHandler>();
            break;
        case VehicleType::Motorcycle: {
            auto* bike = v->AddComponent<platform::MotorcycleController>();
            Tune(bike->drive, kind);
            bike->body = rb;
            bike->playerDriving = ridden;
            bike->engineAudible = audible;
            bike->crashSound = v->AddComponent<platform::AudioSource>();
            bike->crashSound->clip = "crash";
            // True at exactly full volume only; 0.9 already answers false.
            bike->effectsFull = [] { return PrefsManager::GetSoundVolume() == 1.0f; };
            v->AddComponent<MotorcycleInputHandler>();
            break;
        }
        case VehicleType::Car: {
            auto* car = v->AddComponent<platform::CarController>();
            Tune(car->drive, kind);
            car->body = rb;
            car->playerDriving = ridden;
            car->engineAudible = audible;
            // Looks the manager up at each call, so it need not exist yet when the vehicle is
            // built. Without one the tank counts as not empty and the car can drive.
            car->tankEmpty = [] { return SharedFuelManager::Instance && SharedFuelManager::Instance->currentFuel <= 0; };
            car->outOfFuel = [] {
                if (Hud::instance) Hud::instance->ShowOutOffFuelDial();
            };
            v->AddComponent<CarInputHandler>();
            break;
        }
    }
    v->AddComponent<BrakeController>()->lerpSpeed = kind.brakeLerpSpeed;

    auto* parts = v->AddComponent<BikeComponents>();
    // The box is raised by half its height so that it stands on the anchor: a height of 2 gives a
    // centre at 1 and spans 0 to 2 above the point. The tag is what tells the left side from the
    // right.
    auto handle = [&](const char* name, const char* tag, Vec3 at) {
        GameObject* h = local(name, at);
        h->tag = tag;
        auto* trigger = h->AddComponent<platform::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = kind.handleSize;
        trigger->center = {0, kind.handleSize.y * 0.5f, 0};
        return h;
    };
    parts->handleTrigger = handle("HandleLeft", "HandleTrigger Left", kind.leftHandle);
    parts->handleTriggerRight = handle("HandleRight", "HandleTrigger Right", kind.rightHandle);
    parts->sitPoint = local("SitPoint", kind.sitPoint);
    // Sits at the seat point, switched off. It has to be assigned before the next call, which
    // dereferences it.
    parts->driver = local("Rider", kind.sitPoint, false);
    RigRiderPhone(b, *riderPhone, *v, *parts->driver, kind, type == VehicleType::Car);
    if (type == VehicleType::Cycle) {
        // The phone's fixed view sits at the rider's head: the cap goes and the body turns see-through.
        GameObject* rider = parts->driver.get();
        auto* bodyView = rider->AddComponent<CylistBodyView>();
        bodyView->cap = b.Obj("Cap", rider);
        bodyView->cap->transform().localPosition = {0, 1.7f, 0};
        auto* body = rider->GetComponent<platform::Renderer>();
        bodyView->body = body ? body : rider->AddComponent<platform::Renderer>();
        // Both materials are made anew for each bicycle, so changing one rider's look leaves the
        // others alone.
        bodyView->origionalMat = std::make_shared<platform::Material>();
        bodyView->origionalMat->name = "RiderBody";
        bodyView->transparentMat = std::make_shared<platform::Material>();
        bodyView->transparentMat->name = "RiderBodyTransparent";
        bodyView->transparentMat->SetFloat("_Blend", 1);
        // Needs the tuning as well as the controller, so a bicycle built without tuning keeps its
        // rider without this rig.
        if (bicycle && bicycleTuning) BuildRiderRig(engine, *rider, *bicycle, bicycleTuning->rider);
    }
    parts->ArrowData = local("Arrow", {0, 2.5f, 0}, false);
    // On a motorcycle this is the second AudioSource on the root, next to the crash sound, so
    // reach each through its field and not by component type.
    parts->StartVehicleSound = v->AddComponent<platform::AudioSource>();
    parts->StartVehicleSound->clip = type == VehicleType::Cycle ? "bell" : "engine_start";
    parts->_mobilePhonePickUp = riderPhone;
    return v;
}

}  // namespace courier
