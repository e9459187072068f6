#pragma once

#include "platform/object.h"

namespace courier {

/// The one delivery bag, mounted on the current vehicle. The vehicle work completes it (container
/// choice, lid animation, hint hands, bag-event subscriptions).
class VehicleBag : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> _parcle;  // the parcel inside the bag
    int delayTimeOpenBag = 250;                   // ms
    int delayTimeCloseBag = 10;                   // ms

    /// Chooses the container for the current order.
    void BoxStatus() { ++boxStatusCalls; }
    /// Reaction to the pick-up button's bag event.
    void OpenTheBag() { ++openCalls; }
    /// Reaction to the drop and deliver buttons' bag event.
    void CloseBagWithParcle() { ++closeCalls; }

    int boxStatusCalls = 0, openCalls = 0, closeCalls = 0;  // for tests
};

}  // namespace courier
