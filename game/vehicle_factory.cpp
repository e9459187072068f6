#include "game/vehicle_factory.h"

#include "game/scene_builder.h"
#include "vehicles/mobile_phone_pick_up.h"
#include "vehicles/vehicle_props.h"

namespace courier {

platform::GameObject* BuildVehicle(platform::Engine& engine, const StoreItemData& record, platform::Vec3 position,
                                   bool active) {
    SceneBuilder b{engine};
    platform::GameObject* v = b.At(record.itemName, position, nullptr, active);
    v->tag = "MyVehicle";
    auto* props = v->AddComponent<VehicleProps>();
    props->_bag = b.Obj("BagAnchor", v);
    props->headLight = b.Obj("HeadLight", v, false);
    auto* riderPhone = v->AddComponent<MobilePhonePickUp>();
    riderPhone->MobilePhoneModel = b.Obj("Phone", v);
    riderPhone->isCycle = record.vehicleType() == VehicleType::Cycle;
    return v;
}

}  // namespace courier
