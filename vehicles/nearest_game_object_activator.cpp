/*
 * Watches the shared tank's fuel and, while it is low, shows the closest target and hides the
 * others. Update compares this frame's low state with wasLowFuel to choose between searching and
 * clearing, and currentActiveObject lets a search that finds the same target change nothing.
 * ActivateNearest applies the same distance rule to a caller's list but keeps no state.
 */
#include "vehicles/nearest_game_object_activator.h"

#include <limits>

#include "platform/engine.h"
#include "platform/log.h"
#include "vehicles/shared_fuel_manager.h"

namespace courier {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

namespace {
/// The existing object nearest to `at` by squared distance; the earlier one wins a tie.
GameObject* Nearest(const std::vector<Ref<GameObject>>& objects, Vec3 at) {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Ref<GameObject>& ref : objects) {
        GameObject* o = ref.get();
        if (!o) continue;
        const float d = (o->transform().position() - at).SqrMagnitude();
        // The first existing object is taken whatever its distance, so even an infinite one gives
        // a result.
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}
}  // namespace

GameObject* GameObjectUtils::ActivateNearest(const std::vector<Ref<GameObject>>& objects, Vec3 referencePosition) {
    GameObject* nearest = Nearest(objects, referencePosition);
    if (!nearest) return nullptr;
    for (const Ref<GameObject>& ref : objects)
        if (GameObject* o = ref.get()) o->SetActive(o == nearest);
    return nearest;
}

void NearestGameObjectActivator::Start() {
    if (!referencePoint) referencePoint = gameObject();
}

void NearestGameObjectActivator::Update() {
    SharedFuelManager* tank = SharedFuelManager::Instance.get();
    if (!tank) return;
    const float fuel = tank->currentFuel;
    const bool low = fuel < kLowFuel;
    if (low) {
        const float now = platform::Time::time();
        // With an interval of 0.1, a search at 2.0 s allows the next from 2.1 s. When
        // updateContinuously is off, low fuel starts no search here.
        if (updateContinuously && now - lastUpdateTime >= updateInterval) {
            ActivateNearestObject();
            lastUpdateTime = now;
        }
    } else if (wasLowFuel) {
        DeactivateAllObjects();
    }
    // Recorded last, so the branches above see the previous frame's state: 29 followed by 30
    // clears the targets once, and 31 after that does nothing.
    wasLowFuel = low;
}

void NearestGameObjectActivator::ActivateNearestObject() {
    if (targetObjects.empty()) {
        // Asked every search while fuel is low: say it once.
        if (!noTargetsLogged_) platform::Log::Warning("No target objects assigned!");
        noTargetsLogged_ = true;
        return;
    }
    const Vec3 at = referencePoint ? referencePoint->transform().position() : transform().position();
    GameObject* nearest = Nearest(targetObjects, at);
    // An unchanged nearest target is left alone, so it is not shown again here if something else
    // hid it.
    if (!nearest || nearest == currentActiveObject.get()) return;
    for (const Ref<GameObject>& ref : targetObjects)
        if (GameObject* o = ref.get()) o->SetActive(false);
    nearest->SetActive(true);
    currentActiveObject = nearest;
}

void NearestGameObjectActivator::DeactivateAllObjects() {
    for (const Ref<GameObject>& ref : targetObjects)
        if (GameObject* o = ref.get()) o->SetActive(false);
    currentActiveObject = nullptr;
}

}  // namespace courier
