#pragma once

#include "platform/animator.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace courier {

/// The character at a pick point who hands the order's parcel to the on-foot player. The HUD's pick-up
/// press (`Hud::BagPickupDeliveryBoy`) starts the hand-over while the player stands in his trigger;
/// the boy then walks off and reports the pick-up to the level sequence. He serves one hand-over.
class DeliveryBoy : public platform::Behaviour {
public:
    /// True while the on-foot player stands in a delivery boy's trigger (until 1500 ms into the
    /// hand-over); while it is set, the carrying controller leaves the pick-up press to the boy.
    static inline bool canPickItem = false;

    // ---- scene references ----
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::GameObject> _parcle;      // the parcel he holds; hidden once the player has it
    platform::Ref<platform::GameObject> pickupPoint;  // the pick-up marker
    platform::Ref<platform::GameObject> endPoint;     // where he walks after the hand-over
    platform::Ref<platform::Collider> _collider;      // his trigger; off once the parcel is taken
    platform::Ref<platform::GameObject> _person;      // the body that turns and walks
    /// Only `offset.y` is used: degrees added to the walker camera's yaw after the hand-over.
    platform::Vec3 offset;
    platform::Ref<platform::GameObject> SimpleZoneEffect;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

    /// The hand-over. Ignored unless the player stands in this boy's trigger, and ignored while this boy's
    /// hand-over is already running (a second tap must not hand over, or report the pick-up, twice).
    void GiveBagToPlayer();
    /// The HUD's camera-view button: usable for a one-hand parcel, not for a both-arms one.
    void DecideParclePick();
    /// Yaw in degrees, in [0, 360), of the direction from `player` to `target` (0 when they coincide).
    static float RotateTowardsTarget(const platform::Transform& player, platform::Vec3 target);
    /// Turns the walker camera over 0.5 s toward the current vehicle, plus `offset.y` and `value` degrees.
    void ChangeCamRotation(float value);
    /// ChangeCamRotation(0); nothing in the game calls it.
    void RotatePlayerTowardsTarget() { ChangeCamRotation(0.0f); }

    /// From the accepted press until the 1500 ms step ran.
    bool isHandingOver() const { return handingOver_; }

private:
    platform::Routine HandOverAsync();
    /// When the player's turn toward the boy ends: the parcel changes hands.
    void TakeParcel();
    /// Clears `canPickItem` when this boy set it (or nobody is recorded as having set it).
    void ReleasePickFlag();
    bool OwnsPickFlag() const { return pickFlagOwner_ == this; }

    // Identity only, never dereferenced: which boy's trigger set `canPickItem`.
    static inline const DeliveryBoy* pickFlagOwner_ = nullptr;
    bool handingOver_ = false;
    bool parcelTaken_ = false;  // the hand-over switched the trigger off itself
};

}  // namespace courier
