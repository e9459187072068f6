#pragma once

#include <string>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "vehicles/capped_meter.h"

namespace platform {
class Rigidbody;  // platform/physics.h
}

namespace courier {

/// (current stamina, maximum stamina).
using StaminaEvent = platform::Event<float, float>;

/// The bicycle rider's stamina: drains while the bicycle's rigid body moves at `minSpeedToConsume` or
/// faster and never comes back by itself, only through refills. Saved under keys beginning with
/// "CycleStamina_". It does not stop the bicycle: scene bindings on its empty and refilled events do.
class SimpleCycleStamina : public platform::Behaviour {
public:
    /// The stamina of the current scene (the newest one created).
    static inline platform::Ref<SimpleCycleStamina> Instance;

    CappedMeter stamina{100.0f};
    float& maxStamina = stamina.max;
    float& currentStamina = stamina.current;
    bool& infiniteStamina = stamina.infinite;
    bool& dataChanged = stamina.dataChanged;
    float movementConsumption = 5;  // per second of game time while moving
    float minSpeedToConsume = 0.5f;  // m/s
    /// (current, max) at start and after a change.
    StaminaEvent& OnStaminaChanged = stamina.changed;
    platform::Event<> OnStaminaEmpty;
    platform::Event<> OnStaminaLow;
    platform::Event<> OnStaminaRefilled;
    bool enableAutoSave = true;
    float autoSaveInterval = 5;  // seconds of game time
    std::string saveKeyPrefix = "CycleStamina_";

    platform::Ref<platform::Rigidbody> rb;
    bool hasTriggeredLowStamina = false;
    bool hasTriggeredEmptyStamina = false;
    bool hasTriggeredRefilled = false;
    float lastSaveTime = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

    // ---- queries ----
    float CurrentStamina() const { return currentStamina; }
    float MaxStamina() const { return maxStamina; }
    float StaminaPercentage() const { return stamina.Fraction(); }
    bool IsEmpty() const { return currentStamina <= 0.0f; }
    bool IsLow() const { return StaminaPercentage() <= 0.25f; }
    bool HasStamina() const { return currentStamina > 0.0f || infiniteStamina; }
    float CurrentSpeed() const { return CurrentVelocity().Magnitude(); }
    bool IsMoving() const { return CurrentSpeed() >= minSpeedToConsume; }
    platform::Vec3 CurrentVelocity() const;
    bool HasRigidbody() const { return static_cast<bool>(rb); }

    // ---- operations ----
    /// Adds up to the maximum and returns the amount added; zero or less adds nothing and returns 0.
    float AddStamina(float amount) { return stamina.Add(amount); }
    void SetStamina(float amount) { stamina.Set(amount); }
    void RestoreStamina() { SetStamina(maxStamina); }
    /// Switching on fills it; the switch is not saved.
    void SetInfiniteStamina(bool infinite) { stamina.SetInfinite(infinite); }
    void SetMovementConsumption(float consumption);
    void SetSpeedThreshold(float threshold);
    void SaveStaminaData();
    void ForceSave() { SaveStaminaData(); }
    void LoadStaminaData();
    bool HasSavedData() const;
    /// Deletes the three keys; the values in memory stay.
    void ClearSavedData();
    void SetAutoSave(bool enabled);

    // ---- trying the drain out ----
    void ApplyTestForce(platform::Vec3 force);
    /// 3 m/s along the bicycle's forward direction.
    void ForceMovementTest();
    void TestStaminaConsumption();

private:
    std::string Key(std::string_view name) const { return saveKeyPrefix + std::string(name); }
    void CheckEvents();
    void SaveIfChanged();
};

}  // namespace courier
