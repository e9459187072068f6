/*
 * Finds the on-foot player through the game manager on each call, and turns him or a character on
 * the spot.
 */
#include "progression/character_helpers.h"

#include "platform/tween.h"
#include "progression/game_manager.h"

namespace courier::characters {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

void SetColliderEnabled(const Ref<platform::Collider>& collider, bool on) {
    if (collider) collider->SetEnabled(on);
}

GameObject* Player() {
    return GameManager::instance ? GameManager::instance->_Player.get() : nullptr;
}

void FacePlayer(GameObject* body) {
    GameObject* player = Player();
    if (!body || !player) return;
    Vec3 d = player->transform().position() - body->transform().position();
    d.y = 0;
    // The squared limit of 0.001 is a flat distance of about 0.03; closer than that, the direction
    // is too short to give a dependable heading.
    if (d.SqrMagnitude() > 0.001f) body->transform().SetRotation(platform::Quat::LookRotation(d));
}

void TurnPlayerToward(Vec3 point, float seconds, std::function<void()> then) {
    GameObject* player = Player();
    if (!player) {
        // The continuation runs even without a player, so a sequence that waits for the turn does
        // not stall.
        if (then) then();
        return;
    }
    auto turn = platform::tweens::LookAt(player->transform(),
                                         {point.x, player->transform().position().y, point.z}, seconds);
    if (then) turn->OnComplete(std::move(then));
}

}  // namespace courier::characters
