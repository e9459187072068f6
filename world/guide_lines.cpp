/*
 * Draws straight two-point lines from the player on foot to something he should find. Each Update
 * settles its target, hides the line when an end is missing or the target is close, and otherwise
 * places both ends through SetGuideLineEnds. DrawLineToTarget follows the current vehicle, while
 * DrawLineTutorial keeps its target until it is gone and then asks the hub for the customer.
 */
#include "world/guide_lines.h"

#include "core/game_hub.h"
#include "core/global_constant.h"
#include "vehicles/vehicle_manager.h"

namespace courier {

using platform::Vec3;

namespace {

// Reuses a shape already on the object and leaves its kind alone; only a newly added one is made a
// line. The points are reset to two in both cases.
platform::Shape* LineOf(platform::GameObject* object) {
    auto* line = object->GetComponent<platform::Shape>();
    if (!line) {
        line = object->AddComponent<platform::Shape>();
        line->kind = platform::Shape::Kind::Line;
    }
    line->points.assign(2, Vec3{});
    return line;
}

void Show(platform::Shape* line, bool on) {
    if (line) line->enabled = on;
}

}  // namespace

void SetGuideLineEnds(platform::Shape& line, const platform::GameObject& player, float playerHeight,
                      const platform::GameObject& target) {
    // With a vehicle height of 0.4, a target at height 1.0 gets its end at 0.6. Without a manager
    // nothing is subtracted.
    const float vehicleHeight = VehicleManager::instance ? VehicleManager::instance->Vehicle_yValue : 0.0f;
    line.points.assign(2, Vec3{});
    line.points[0] = player.transform().position() + Vec3::Up() * playerHeight;
    line.points[1] = target.transform().position() - Vec3::Up() * vehicleHeight;
}

void DrawLineToTarget::Start() {
    lineRenderer = LineOf(gameObject());
}

void DrawLineToTarget::Update() {
    target = VehicleManager::instance ? VehicleManager::instance->currentVehicle.get() : nullptr;
    platform::Shape* line = lineRenderer.get();
    if (!player || !target || !line) {
        Show(line, false);
        return;
    }
    // Chosen anew every frame, so accepting an order counts at once: at 2 m the line shows under
    // the default limit of 1 and hides under 3.
    maxDistance = GlobalConstant::orderAccpted ? minDistanceOrderAccept : minDistanceDefaut;
    if (Vec3::Distance(player->transform().position(), target->transform().position()) <= maxDistance) {
        Show(line, false);
        return;
    }
    Show(line, true);
    SetGuideLineEnds(*line, *player, player_yValue, *target);
}

platform::GameObject* DrawLineTutorial::ResolveTarget() {
    if (target) return target.get();
    if (!GameHub::instance) return nullptr;
    target = GameHub::instance->CurrentCustomer();
    return target.get();
}

void DrawLineTutorial::OnEnable() {
    lineRenderer = LineOf(gameObject());
    if (GameHub::instance) player = GameHub::instance->OnFootPlayer();
    platform::GameObject* to = ResolveTarget();
    // LineOf has just set both points to the origin; placing them here gives the line proper ends
    // before the first Update.
    if (to && player) SetGuideLineEnds(*lineRenderer, *player, player_yValue, *to);
}

void DrawLineTutorial::Update() {
    // A line switched on while the scene was being built may have woken before the hub.
    if (!player && GameHub::instance) player = GameHub::instance->OnFootPlayer();
    platform::Shape* line = lineRenderer.get();
    platform::GameObject* to = ResolveTarget();
    if (!line) return;
    if (!to || !player) {
        Show(line, false);
        return;
    }
    if (Vec3::Distance(player->transform().position(), to->transform().position()) <= maxDistance) {
        Show(line, false);
        return;
    }
    Show(line, tutorial_line ? GlobalConstant::isPlayerOnVehicle : true);
    SetGuideLineEnds(*line, *player, player_yValue, *to);
}

}  // namespace courier
