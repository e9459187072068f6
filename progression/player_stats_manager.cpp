#include "progression/player_stats_manager.h"

#include "platform/engine.h"
#include "progression/enhanced_store_manager.h"
#include "progression/prefs_manager.h"

namespace courier {

void PlayerStatsManager::Start() {
    storeManager = engine().FindObjectOfType<EnhancedStoreManager>();
    EnhancedStoreManager::OnItemEquipped.Add(this, [this](StoreItemPtr item) { OnItemEquipped(item); });
    CalculateStats();
}

void PlayerStatsManager::OnDestroy() {
    EnhancedStoreManager::OnItemEquipped.Remove(this);
}

void PlayerStatsManager::OnItemEquipped(const StoreItemPtr& /*item*/) {
    CalculateStats();
}

void PlayerStatsManager::CalculateStats() {
    currentSpeed_ = baseSpeed;
    currentAcceleration_ = baseAcceleration;
    currentHold_ = baseHold;
    currentInsulation_ = baseInsulation;
    currentCapacity_ = baseCapacity;
    currentHardness_ = baseHardness;
    if (!storeManager) return;
    if (StoreItemPtr vehicle = storeManager->GetEquippedVehicle()) {
        currentSpeed_ = SaturatingAdd(currentSpeed_, vehicle->stats.speed);
        currentAcceleration_ = SaturatingAdd(currentAcceleration_, vehicle->stats.acceleration);
        currentHold_ = SaturatingAdd(currentHold_, vehicle->stats.hold);
    }
    if (StoreItemPtr bag = storeManager->GetEquippedBag()) {
        currentInsulation_ = SaturatingAdd(currentInsulation_, bag->stats.insulation);
        currentCapacity_ = SaturatingAdd(currentCapacity_, bag->stats.capacity);
        currentHardness_ = SaturatingAdd(currentHardness_, bag->stats.hardness);
    }
}

int PlayerStatsManager::GetCarryCapacity() const {
    return SaturatingAdd(currentHold_, currentCapacity_);
}

}  // namespace courier
