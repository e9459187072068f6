#pragma once

#include "platform/engine.h"
#include "progression/store_item.h"

namespace courier {

/// Builds one parked vehicle of the roster from its store record: the body tagged "MyVehicle" with its
/// props (bag anchor, head light off) and its rider phone. Returns the vehicle's root object. Call inside
/// a build scope.
platform::GameObject* BuildVehicle(platform::Engine& engine, const StoreItemData& record, platform::Vec3 position,
                                   bool active);

}  // namespace courier
