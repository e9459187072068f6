#pragma once

#include "platform/object.h"

namespace courier {

/// The rider's phone on a vehicle: raised into the hand or lowered onto the mount. The vehicle work
/// completes it (tweens, hand IK, model placement, the failed-order canvas reset).
class MobilePhonePickUp : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> MobilePhoneModel;
    float phoneSpeed = 0.5f;
    bool isCycle = true;
    bool isPickUpPhone = false;  // the phone is raised
    bool isTut = false;          // this phone has already started the first-run offers

    /// Raise or lower the phone. On foot nothing happens. Switches the chase camera to the fixed view;
    /// on the first run the first raise of this phone advances the tutorial.
    void TogglePhone();
    /// Lowers the phone and clears the raised state (getting off).
    void DropOffPhoneOnVehicleExit() { isPickUpPhone = false; }

    int toggleCount = 0;  // accepted toggles, for tests
};

}  // namespace courier
