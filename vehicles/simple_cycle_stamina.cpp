#include "vehicles/simple_cycle_stamina.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/physics.h"

namespace courier {

using platform::PlayerPrefs;

void SimpleCycleStamina::Awake() {
    // The newest instance takes the slot without a check, and nothing here keeps the object across
    // scene loads.
    Instance = this;
    rb = GetComponent<platform::Rigidbody>();
}

void SimpleCycleStamina::OnEnable() {
    // The roster shows one bicycle at a time, and each has its own stamina: the one switched on last is
    // the one ridden. Claimed only when first made, a stamina would stay with a bicycle put away since,
    // and the HUD's refills would fill that one while the ridden bicycle stood empty and held.
    Instance = this;
}

void SimpleCycleStamina::OnDestroy() {
    SaveIfChanged();
    // Only its own claim: a newer scene's stamina may already be the current one.
    if (Instance.get() == this) Instance = nullptr;
}

void SimpleCycleStamina::Start() {
    LoadStaminaData();
    stamina.ClampAndAnnounce();
    PlayerPrefs::SetInt(Key("TotalSessions"), PlayerPrefs::GetInt(Key("TotalSessions"), 0) + 1);
}

void SimpleCycleStamina::Update() {
    // At the default 5 per second a full 100 lasts 20 seconds of riding, and a frame of 0.02 s
    // takes 0.1.
    if (!infiniteStamina && CurrentSpeed() >= minSpeedToConsume && currentStamina > 0.0f)
        stamina.Drain(platform::Time::deltaTime() * movementConsumption);
    CheckEvents();
    if (PeriodicSaveDue(enableAutoSave, dataChanged, platform::Time::time(), lastSaveTime, autoSaveInterval))
        SaveStaminaData();
}

void SimpleCycleStamina::CheckEvents() {
    if (currentStamina <= 0.0f && !hasTriggeredEmptyStamina) {
        hasTriggeredEmptyStamina = true;
        OnStaminaEmpty.Invoke();
    }
    if (StaminaPercentage() <= 0.25f && currentStamina > 0.0f && !hasTriggeredLowStamina) {
        hasTriggeredLowStamina = true;
        OnStaminaLow.Invoke();
    }
    // The flag starts out false, so a rider who begins with full stamina raises the refilled event
    // on the first update. A refill from 0 to 40 of 100 raises nothing here; only reaching the
    // maximum does.
    if (currentStamina >= maxStamina && !hasTriggeredRefilled) {
        hasTriggeredRefilled = true;
        OnStaminaRefilled.Invoke();
    }
    if (currentStamina > 0.25f * maxStamina) hasTriggeredLowStamina = false;
    if (currentStamina > 0.0f) hasTriggeredEmptyStamina = false;
    if (currentStamina < maxStamina) hasTriggeredRefilled = false;
}

platform::Vec3 SimpleCycleStamina::CurrentVelocity() const {
    // Without a rigid body the velocity is zero, so the rider counts as standing still.
    return rb ? rb->velocity : platform::Vec3{};
}

void SimpleCycleStamina::SetMovementConsumption(float consumption) {
    movementConsumption = std::max(0.0f, consumption);
}

void SimpleCycleStamina::SetSpeedThreshold(float threshold) {
    // A threshold of 0 makes the drain run even at rest, because a speed of 0 then meets it.
    minSpeedToConsume = std::max(0.0f, threshold);
}

void SimpleCycleStamina::SaveStaminaData() {
    PlayerPrefs::SetFloat(Key("CurrentStamina"), currentStamina);
    PlayerPrefs::SetFloat(Key("MaxStamina"), maxStamina);
    PlayerPrefs::Save();
    lastSaveTime = platform::Time::time();
    dataChanged = false;
}

void SimpleCycleStamina::LoadStaminaData() {
    // With no save, the meter keeps the values it already has.
    if (HasSavedData()) stamina.Load(Key("CurrentStamina"), Key("MaxStamina"), "stamina");
}

bool SimpleCycleStamina::HasSavedData() const {
    return PlayerPrefs::HasKey(Key("CurrentStamina"));
}

void SimpleCycleStamina::ClearSavedData() {
    for (const char* name : {"CurrentStamina", "MaxStamina", "TotalSessions"}) PlayerPrefs::DeleteKey(Key(name));
    PlayerPrefs::Save();
}

void SimpleCycleStamina::SetAutoSave(bool enabled) {
    enableAutoSave = enabled;
    if (enabled) dataChanged = true;
}

void SimpleCycleStamina::OnApplicationPause(bool paused) {
    if (paused) SaveIfChanged();
}

void SimpleCycleStamina::OnApplicationFocus(bool focused) {
    if (!focused) SaveIfChanged();
}

void SimpleCycleStamina::SaveIfChanged() {
    // Pausing, losing focus and destruction save through this check, whereas ForceSave writes
    // regardless of the switch or of any change.
    if (enableAutoSave && dataChanged) SaveStaminaData();
}

void SimpleCycleStamina::ApplyTestForce(platform::Vec3 force) {
    if (rb) rb->AddForce(force);
}

void SimpleCycleStamina::ForceMovementTest() {
    // Replaces the whole velocity, vertical part included; 3 m/s is above the default threshold of
    // 0.5, so the drain starts.
    if (rb) rb->velocity = transform().forward() * 3.0f;
}

void SimpleCycleStamina::TestStaminaConsumption() {
    if (rb) ForceMovementTest();
}

}  // namespace courier
