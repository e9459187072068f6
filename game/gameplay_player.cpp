/*
 * Builds the on-foot player, its camera rig, the carried parcel and the main camera, and returns
 * the handles that later parts wire to. The parcel's item models come from a helper that the
 * vehicle bag uses as well, so both parcels have the same set of models.
 */
#include "core/global_constant.h"
#include "game/gameplay_parts.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "progression/pickup_bag.h"
#include "progression/player_pickup_controller.h"

namespace courier {

using platform::GameObject;
using platform::Vec3;

PlayerPart BuildPlayer(SceneBuilder& b, const CityData& city) {
    PlayerPart part;
    GameObject* player = b.At("Player", city.playerStart);
    part.player = player;
    player->tag = "Player";
    auto* capsule = player->AddComponent<platform::CapsuleCollider>();
    capsule->center = {0, 1, 0};
    // Kinematic, so gravity and collisions do not push the body about; its movement is left to
    // code.
    player->AddComponent<platform::Rigidbody>()->SetKinematic(true);
    auto* playerAnimator = player->AddComponent<platform::Animator>();
    GameObject* cameraRig = b.Obj("PlayerCamera");
    part.walkerCamera = cameraRig->AddComponent<platform::ThirdPersonCamera>();
    part.walkerCamera->target = player;
    part.walker = player->AddComponent<platform::ThirdPersonWalker>();
    part.walker->cameraRig = part.walkerCamera;
    // Reads the flag each time it is called, so the walker sees a pick-up or hand-over without
    // being told.
    part.walker->carrying = [] { return GlobalConstant::isItemInHand; };

    auto* carry = player->AddComponent<PlayerPickupController>();
    carry->animator = playerAnimator;
    GameObject* parcel = b.Obj("CarriedParcel", player, false);
    carry->_parcle = parcel;
    // The hand points are given as world positions, hence the added playerStart: a start of (10,
    // 0, 5) puts this one at (10.3, 1.1, 5.3).
    carry->_cycleHandPosition = b.At("CycleHand", city.playerStart + Vec3{0.3f, 1.1f, 0.3f}, player);
    carry->_bikerHandPosition = b.At("BikerHand", city.playerStart + Vec3{0.3f, 1.2f, 0.3f}, player);
    carry->furniturePickPoint = b.At("FurniturePoint", city.playerStart + Vec3{0, 1.0f, 0.6f}, player);
    BuildParcelModels(b, parcel);

    part.camera = b.Obj("Main Camera")->AddComponent<platform::Camera>();
    platform::Camera::SetMain(part.camera);
    return part;
}

// Each call makes its own models under the given parcel. The parcel of the player starts hidden
// too, so an item appears only once both the parcel and its model are active.
PickupBag* BuildParcelModels(SceneBuilder& b, GameObject* parcel) {
    auto* models = parcel->AddComponent<PickupBag>();
    auto model = [&](const char* name) { return b.Obj(name, parcel, false); };
    models->furnitureBox = model("furnitureBox");
    models->Rack1 = model("Rack1");
    models->fish = model("fish");
    models->bottlerack = model("bottlerack");
    models->chair = model("chair");
    models->fridge = model("fridge");
    models->sofa = model("sofa");
    models->PizzaBox = model("PizzaBox");
    models->IceCreamBox = model("IceCreamBox");
    models->PremiumBox = model("PremiumBox");
    models->foodBox = model("foodBox");
    return models;
}

}  // namespace courier
