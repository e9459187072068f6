/*
 * Drives a bus out of a failed level: MoveBus frees it from its parent, starts its PathTween and
 * schedules its destruction. Play turns the waypoints into a sequence of timed moves with turns
 * joined to them.
 */
#include "progression/moving_bus.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace courier {

using platform::Vec3;

void PathTween::Play() {
    if (isPlaying()) return;
    if (waypoints.empty() || !(duration > 0.0f)) {
        platform::Log::Error("PathTween on \"" + gameObject()->name +
                             "\": needs waypoints and a positive duration; not moving");
        return;
    }
    platform::Transform& t = transform();
    float total = 0.0f;
    Vec3 from = t.position();
    for (const Vec3& p : waypoints) {
        total += Vec3::Distance(from, p);
        from = p;
    }
    drive_ = platform::tweens::NewSequence(gameObject());
    drive_->SetEase(ease);
    from = t.position();
    // For a duration of 10 and legs of 30 and 10 units, the legs take 7.5 and 2.5 seconds. If the
    // total length is zero, the time is split equally, which avoids dividing by zero.
    for (const Vec3& p : waypoints) {
        // Each leg gets its share of the time by length, so the speed stays even along the path.
        float leg = total > 0.0f ? duration * Vec3::Distance(from, p) / total
                                 : duration / static_cast<float>(waypoints.size());
        auto move = platform::tweens::Move(t, p, leg);
        // Legs stay linear because the chosen ease is set on the whole sequence.
        move->SetEase(platform::Ease::Linear);
        drive_->Append(move);
        if (Vec3::Distance(from, p) > 1e-4f && turnSeconds > 0.0f)
            drive_->Join(platform::tweens::LookAt(t, p, std::min(turnSeconds, leg)));
        from = p;
    }
}

bool PathTween::isPlaying() const {
    return drive_ && drive_->IsPlaying();
}

void MovingBus::Start() {
    path = GetComponent<PathTween>();
}

void MovingBus::MoveBus() {
    transform().SetParent(nullptr, true);
    if (!path) path = GetComponent<PathTween>();  // a bus that never ran its Start
    if (path) path->Play();
    // Counted from this call, so a longer drive is cut off.
    platform::Destroy(gameObject(), kLifetimeAfterMove);
}

void MovingBus::ResetBus() {
    gameObject()->SetActive(false);
}

}  // namespace courier
