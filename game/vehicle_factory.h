#pragma once

#include "game/bicycle_rig.h"
#include "game/vehicle_data.h"
#include "platform/engine.h"
#include "progression/store_item.h"

namespace courier {

/// A bicycle is built on `bicycle`'s rig (its frame body and wheels) when given.
/// Builds one parked vehicle of the roster from its store record and its kind's tuning: the body tagged
/// "MyVehicle" with its drive and input handler, brake, mount parts (seat, rider model, the two tagged
/// handle triggers), rider status, view settings, props (bag anchor, head light off), and rider phone.
/// Returns the vehicle's root object. Call
/// inside a build scope.
platform::GameObject* BuildVehicle(platform::Engine& engine, const StoreItemData& record, const VehicleKindData& kind,
                                   const BicycleTuning* bicycle, platform::Vec3 position, bool active);

}  // namespace courier
