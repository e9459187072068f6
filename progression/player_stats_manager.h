#pragma once

#include "platform/object.h"
#include "progression/store_item.h"

namespace courier {

class EnhancedStoreManager;

/// Totals of the equipped vehicle's and bag's stats over base values, recomputed when it starts and at
/// each equip event of the store (trials and unlocks that raise none leave them as they were).
class PlayerStatsManager : public platform::Behaviour {
public:
    int baseSpeed = 50, baseAcceleration = 50, baseHold = 50;
    int baseInsulation = 50, baseCapacity = 50, baseHardness = 50;
    platform::Ref<EnhancedStoreManager> storeManager;  // found in the scene at start

    int CurrentSpeed() const { return currentSpeed_; }
    void CurrentSpeed(int v) { currentSpeed_ = v; }
    int CurrentAcceleration() const { return currentAcceleration_; }
    void CurrentAcceleration(int v) { currentAcceleration_ = v; }
    int CurrentHold() const { return currentHold_; }
    void CurrentHold(int v) { currentHold_ = v; }
    int CurrentInsulation() const { return currentInsulation_; }
    void CurrentInsulation(int v) { currentInsulation_ = v; }
    int CurrentCapacity() const { return currentCapacity_; }
    void CurrentCapacity(int v) { currentCapacity_ = v; }
    int CurrentHardness() const { return currentHardness_; }
    void CurrentHardness(int v) { currentHardness_ = v; }

    void Start() override;
    void OnDestroy() override;

    /// Every total = its base, plus the equipped vehicle's speed, acceleration and hold and the equipped
    /// bag's insulation, capacity and hardness (saturating at the int range).
    void CalculateStats();
    void OnItemEquipped(const StoreItemPtr& item);
    float GetSpeedMultiplier() const { return static_cast<float>(currentSpeed_) / 100.0f; }
    float GetAccelerationMultiplier() const { return static_cast<float>(currentAcceleration_) / 100.0f; }
    int GetCarryCapacity() const;
    float GetInsulationEfficiency() const { return static_cast<float>(currentInsulation_) / 100.0f; }

private:
    int currentSpeed_ = 0, currentAcceleration_ = 0, currentHold_ = 0;
    int currentInsulation_ = 0, currentCapacity_ = 0, currentHardness_ = 0;
};

}  // namespace courier
