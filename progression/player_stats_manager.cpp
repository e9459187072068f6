/*
 * Keeps six running totals that combine base values with the ratings of the equipped vehicle and
 * bag. Start finds the store, subscribes to its equip event and computes once; later equip events
 * rerun the same full calculation. The listener is keyed by this object, and OnDestroy removes it
 * by that key.
 */
#include "progression/player_stats_manager.h"

#include "platform/math.h"
#include "platform/engine.h"
#include "progression/enhanced_store_manager.h"
#include "core/prefs_manager.h"

namespace courier {

void PlayerStatsManager::Start() {
    storeManager = engine().FindObjectOfType<EnhancedStoreManager>();
    EnhancedStoreManager::OnItemEquipped.Add(this, [this](StoreItemPtr item) { OnItemEquipped(item); });
    CalculateStats();
}

void PlayerStatsManager::OnDestroy() {
    EnhancedStoreManager::OnItemEquipped.Remove(this);
}

// The item is ignored because the recalculation asks the store for both equipped items.
void PlayerStatsManager::OnItemEquipped(const StoreItemPtr& /*item*/) {
    CalculateStats();
}

void PlayerStatsManager::CalculateStats() {
    // Restarting from the bases keeps repeated calls from stacking bonuses, and overwrites values
    // written through the setters. With base speed 50 and a vehicle speed of 70, the total is 120
    // and GetSpeedMultiplier gives 1.2.
    currentSpeed_ = baseSpeed;
    currentAcceleration_ = baseAcceleration;
    currentHold_ = baseHold;
    currentInsulation_ = baseInsulation;
    currentCapacity_ = baseCapacity;
    currentHardness_ = baseHardness;
    // Without a store the totals stay at the bases.
    if (!storeManager) return;
    if (StoreItemPtr vehicle = storeManager->GetEquippedVehicle()) {
        currentSpeed_ = platform::SaturatingAdd(currentSpeed_, vehicle->stats.speed);
        currentAcceleration_ = platform::SaturatingAdd(currentAcceleration_, vehicle->stats.acceleration);
        currentHold_ = platform::SaturatingAdd(currentHold_, vehicle->stats.hold);
    }
    if (StoreItemPtr bag = storeManager->GetEquippedBag()) {
        currentInsulation_ = platform::SaturatingAdd(currentInsulation_, bag->stats.insulation);
        currentCapacity_ = platform::SaturatingAdd(currentCapacity_, bag->stats.capacity);
        currentHardness_ = platform::SaturatingAdd(currentHardness_, bag->stats.hardness);
    }
}

int PlayerStatsManager::GetCarryCapacity() const {
    return platform::SaturatingAdd(currentHold_, currentCapacity_);
}

}  // namespace courier
