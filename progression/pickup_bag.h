#pragma once

#include "platform/object.h"
#include "progression/order_data.h"

namespace courier {

/// Shows, on a parcel object, the one model that matches the current order each time it is switched on.
class PickupBag : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> furnitureBox, Rack1, fish, bottlerack, chair, fridge, sofa;
    platform::Ref<platform::GameObject> PizzaBox, IceCreamBox, PremiumBox, foodBox;
    /// The model shown last.
    platform::Ref<platform::GameObject> _CurrentBox;

    void OnEnable() override;

    /// Hides every model, then shows the one for `type` and remembers it; a type outside the parcel
    /// kinds shows the remembered model again.
    void ActiveBox(PickupType type);
};

}  // namespace courier
