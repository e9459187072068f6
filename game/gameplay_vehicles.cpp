#include "game/gameplay_parts.h"
#include "game/rider_rig.h"
#include "game/store_catalogue.h"
#include "game/vehicle_factory.h"
#include "progression/bag_manager.h"
#include "progression/pickup_bag.h"
#include "platform/physics.h"
#include "platform/ride_controllers.h"
#include "platform/animator.h"
#include "vehicles/bicycle_controller.h"
#include "vehicles/bike_components.h"
#include "vehicles/camera_manager.h"
#include "vehicles/fps_hands.h"
#include "vehicles/drive_vehicle.h"
#include "vehicles/input_manager.h"
#include "vehicles/game_control.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/skin_manager.h"
#include "vehicles/vehicle_bag.h"
#include "vehicles/vehicle_camera_controller.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_props.h"

namespace courier {

using platform::GameObject;

VehiclePart BuildVehicles(SceneBuilder& b, const GameData& data, const PlayerPart& player) {
    VehiclePart part;
    // One parked vehicle per store vehicle, in roster order; only the first is shown.
    const std::vector<StoreItemDataPtr> rosterOrder = RosterVehicles(data.store);
    GameObject* managers = b.Obj("Managers");
    part.managers = managers;
    auto* skin = b.Obj("SkinManager", managers)->AddComponent<SkinManager>();
    auto* roster = b.Obj("VehicleManager", managers)->AddComponent<VehicleManager>();
    part.roster = roster;
    roster->skinManager = skin;
    auto* input = b.Obj("InputManager", managers)->AddComponent<InputManager>();
    roster->controller = input;
    part.input = input;
    GameObject* bike = nullptr;
    GameObject* bag = nullptr;
    for (const auto& record : rosterOrder) {
        GameObject* v =
            BuildVehicle(b.e, *record, data.vehicles.Of(record->vehicleType()), &data.bicycle,
                         data.city.vehicleStart, bike == nullptr);
        if (auto* car = v->GetComponent<platform::CarController>()) part.cars.push_back(car);
        roster->vehicle.push_back(Vehicle{record->itemName, record->vehicleType(), v});
        if (!bike) {
            bike = v;
            // The one delivery bag rides on whichever vehicle is selected; it starts on the first.
            bag = b.Obj("VehicleBag", v->GetComponent<VehicleProps>()->_bag.get());
        }
    }
    if (!bike) {  // a catalogue without vehicles is refused when loading; keep the scene whole regardless
        bike = b.At("Bicycle", data.city.vehicleStart);
        bike->tag = "MyVehicle";
        bag = b.Obj("VehicleBag", bike);
        roster->vehicle.push_back(Vehicle{"Bicycle", VehicleType::Cycle, bike});
    }
    part.firstVehicle = bike;
    part.bag = bag;
    auto* vehicleBag = bag->AddComponent<VehicleBag>();
    vehicleBag->_parcle = b.Obj("BagParcel", bag, false);
    // The bag lays the bulky items of its parcel out for the vehicle kind: the parcel's own fridge and rack.
    PickupBag* bagModels = BuildParcelModels(b, vehicleBag->_parcle.get());
    vehicleBag->fridge = bagModels->fridge;
    vehicleBag->rack1 = bagModels->Rack1;
    part.bagLook = bag->AddComponent<BagManager>();
    part.bagLook->_bag = bag;
    part.bagLook->_bagMaterial = bag->AddComponent<platform::Renderer>();
    part.phone = bike->GetComponent<MobilePhonePickUp>();

    // The chase camera drives the main camera while riding; on foot the walker's camera does.
    auto* vehicleCamera = player.camera->gameObject()->AddComponent<VehicleCameraController>();
    // The first-person hands ride under the main camera; the walker's camera shows them while a parcel
    // is carried in first person.
    GameObject* hands = b.Obj("FpsHands", player.camera->gameObject(), false);
    hands->AddComponent<FpsHands>()->animator = hands->AddComponent<platform::Animator>();
    skin->FpsHandCylist = hands;
    vehicleCamera->SetEnabled(false);
    part.cameras = b.Obj("CameraManager", managers)->AddComponent<CameraManager>();
    part.cameras->cam = player.camera;
    part.cameras->playerCamera = player.walkerCamera;
    part.cameras->vehicleCamera = vehicleCamera;
    part.control = b.Obj("GameControl", managers)->AddComponent<GameControl>();
    part.control->controlMode = GameControl::ControlMode::touch;

    // The walker's mount machine, with the parts it switches off while riding.
    auto* rider = player.player->AddComponent<DriveVehicle>();
    rider->characterComponents.myRigidbody = player.player->GetComponent<platform::Rigidbody>();
    rider->characterComponents.myCollider = player.player->GetComponent<platform::CapsuleCollider>();
    rider->characterComponents.myThirdPersonUserControl = player.walker;
    rider->characterComponents.PlayerBody = b.Obj("PlayerBody", player.player);

    // Each bicycle's own follow camera, and its rig's switch that hands the rider's place to the chase
    // camera while that bicycle is the one ridden.
    for (const Vehicle& entry : roster->vehicle) {
        GameObject* v = entry._vehicleObj.get();
        auto* bicycle = v ? v->GetComponent<BicycleController>() : nullptr;
        auto* parts = v ? v->GetComponent<BikeComponents>() : nullptr;
        if (!bicycle || !parts) continue;
        BuildBicycleCameras(b.e, *vehicleCamera, *bicycle, parts->driver.get(), rider->characterComponents.PlayerBody.get(),
                            data.bicycle.followCamera);
    }
    return part;
}

}  // namespace courier
