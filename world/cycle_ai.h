#pragma once

#include <string>

#include "platform/animator.h"
#include "platform/object.h"
#include "world/traffic_car.h"

namespace courier {

/// What a rider animation driven by its vehicle offers.
class IVehicleAnimator {
public:
    virtual ~IVehicleAnimator() = default;
    virtual void SetUpdateInterval(float interval) = 0;
    virtual float GetCurrentAnimationSpeed() const = 0;
    virtual bool IsMoving() const = 0;
};

/// Animates the rider of a traffic vehicle from that vehicle's speed: a smoothed "Speed" and an
/// "IsMoving" switch, refreshed every `updateInterval` seconds of game time while enabled.
class CycleAi : public platform::Behaviour, public IVehicleAnimator {
public:
    static constexpr const char* kUpdateMethod = "UpdateAnimator";

    platform::Ref<platform::Animator> animator;
    platform::Ref<TrafficCar> trafficCar;
    std::string speedParameterName = "Speed";
    std::string isMovingParameterName = "IsMoving";
    float speedThreshold = 0.5f;
    float smoothTime = 0.1f;     // share of the gap closed per update, clamped to 0..1
    float updateInterval = 0.05f;
    int speedParamHash = 0, isMovingParamHash = 0;
    float currentAnimSpeed = 0;
    bool wasMoving = false;
    bool isInitialized = false;

    /// A period above 0 replaces the current one, and a running update restarts with it.
    void SetUpdateInterval(float interval) override;
    float GetCurrentAnimationSpeed() const override { return currentAnimSpeed; }
    bool IsMoving() const override { return wasMoving; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// One refresh of the two parameters.
    void UpdateAnimator();

private:
    void StartUpdates();
};

}  // namespace courier
