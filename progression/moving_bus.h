#pragma once

#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace courier {

/// An authored drive along world waypoints (the bus's route out of its level): played once on request,
/// at an even speed over `duration` seconds of scaled time, turning to face each next waypoint.
class PathTween : public platform::Component {
public:
    std::vector<platform::Vec3> waypoints;
    float duration = 10.0f;
    platform::Ease ease = platform::Ease::Linear;
    /// Seconds the turn toward each next waypoint takes (at most that leg's length).
    float turnSeconds = 0.5f;

    /// Starts the drive from where the object stands; a second call while driving is ignored. Without
    /// waypoints or with a duration that is not positive nothing moves (logged).
    void Play();
    bool isPlaying() const;

private:
    std::shared_ptr<platform::tweens::Sequence> drive_;
};

/// The bus of a bus level: when the order fails it leaves the level and drives off along its authored
/// path.
class MovingBus : public platform::Behaviour {
public:
    /// The authored path on the bus's own object, found when the bus starts.
    platform::Ref<PathTween> path;

    void Start() override;

    /// Detaches the bus from its level (so destroying the level leaves it), plays the path and destroys
    /// the bus 10 s (scaled) later.
    void MoveBus();
    /// Switches the bus off; nothing calls it.
    void ResetBus();

    static constexpr float kLifetimeAfterMove = 10.0f;
};

}  // namespace courier
