#include "interface/object_selector.h"

#include "core/global_constant.h"
#include "interface/ui_manager.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace courier {

void ObjectSelector::Update() {
    platform::Vec3 viewport;
    float aspect = 1;
    if (!platform::Input::GetPointerDown(viewport, aspect)) return;
    platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    // The phone's collider is a trigger, so that it rides on the vehicle without touching its physics;
    // the ray must be allowed to hit triggers to find it.
    platform::CastFilter filter;
    filter.layerMask = platform::kDefaultRaycastLayers;
    filter.triggers = platform::QueryTriggers::Collide;
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(camera->transform().position(),
                                    camera->ViewportPointToDirection(viewport, aspect), hit, 1e6f, filter))
        return;
    if (!hit.collider || !hit.collider->gameObject()->CompareTag("mobile")) return;
    if (!GlobalConstant::isPlayerOnVehicle || GlobalConstant::togglePhone) return;
    if (UiManager::instance) UiManager::instance->TogglePhone();
}

}  // namespace courier
