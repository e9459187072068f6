/*
 * Feeds a rider's animator from the speed of its traffic vehicle. Awake finds both components and
 * sets isInitialized only if they exist; OnEnable and Start check that flag before scheduling
 * UpdateAnimator, and OnDisable cancels the schedule. currentAnimSpeed and wasMoving carry the
 * state from one refresh to the next.
 */
#include "world/cycle_ai.h"

#include <functional>

#include "platform/log.h"
#include "platform/math.h"

namespace courier {

namespace {

int HashOf(const std::string& name) {
    return static_cast<int>(std::hash<std::string>{}(name));
}

}  // namespace

void CycleAi::Awake() {
    if (!animator) animator = GetComponent<platform::Animator>();
    if (!trafficCar) trafficCar = GetComponent<TrafficCar>();
    if (!animator) {
        platform::Debug::LogError("[CycleAnimatorController] Animator not found on " + gameObject()->name);
        return;
    }
    if (!trafficCar) {
        platform::Debug::LogError("[CycleAnimatorController] TrafficCar not found on " + gameObject()->name);
        return;
    }
    speedParamHash = HashOf(speedParameterName);
    isMovingParamHash = HashOf(isMovingParameterName);
    isInitialized = true;
}

void CycleAi::Start() {
    if (isInitialized)
        StartUpdates();
    else
        platform::Debug::LogError("[CycleAnimatorController] Failed to initialize on " + gameObject()->name);
}

void CycleAi::OnEnable() {
    if (isInitialized) StartUpdates();
}

void CycleAi::OnDisable() {
    CancelInvoke(kUpdateMethod);
}

void CycleAi::SetUpdateInterval(float interval) {
    // Written this way round so that NaN is refused along with zero and negative values.
    if (!(interval > 0)) return;
    updateInterval = interval;
    // While disabled only the new period is stored; OnEnable schedules with it later.
    if (isActiveAndEnabled() && isInitialized) StartUpdates();
}

// Both the first enable and Start ask for the updates; one schedule must serve, or the rider would be
// refreshed twice per period.
void CycleAi::StartUpdates() {
    CancelInvoke(kUpdateMethod);
    InvokeRepeating(kUpdateMethod, 0, updateInterval, [this] { UpdateAnimator(); });
}

void CycleAi::UpdateAnimator() {
    if (!animator || !trafficCar) return;  // the rider or its vehicle went away
    const float speed = trafficCar->currentSpeed();
    // Closes a fixed share of the gap per refresh: from 0 towards 10 at 0.1 it gives 1, 1.9, 2.71.
    currentAnimSpeed += (speed - currentAnimSpeed) * platform::mathf::Clamp01(smoothTime);
    animator->SetFloat(speedParameterName, currentAnimSpeed);
    // Uses the raw speed, so the switch does not lag behind the smoothing. The animator is told
    // only when the value changes.
    const bool moving = speed > speedThreshold;
    if (moving != wasMoving) {
        animator->SetBool(isMovingParameterName, moving);
        wasMoving = moving;
    }
}

}  // namespace courier
