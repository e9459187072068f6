#include "progression/pickup_bag.h"

#include <iterator>

#include "progression/order_manager.h"

namespace courier {

void PickupBag::OnEnable() {
    OrderManager* orders = OrderManager::instance.get();
    if (orders && orders->currentOrderData) ActiveBox(orders->currentOrderData->_pickupType);
}

void PickupBag::ActiveBox(PickupType type) {
    platform::Ref<platform::GameObject>* models[] = {&furnitureBox, &Rack1,      &fish,   &bottlerack,
                                                     &chair,        &fridge,     &sofa,   &PizzaBox,
                                                     &IceCreamBox,  &PremiumBox, &foodBox};
    for (auto* model : models)
        if (*model) (*model)->SetActive(false);
    const int index = static_cast<int>(type);
    // The models are listed in the order of the parcel kinds, so the kind indexes its model.
    if (index >= 0 && index < static_cast<int>(std::size(models))) _CurrentBox = *models[index];
    if (_CurrentBox) _CurrentBox->SetActive(true);
}

}  // namespace courier
