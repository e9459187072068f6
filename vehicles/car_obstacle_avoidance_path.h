#pragma once

#include <functional>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "vehicles/car_door_walk.h"

namespace courier {

/// Walks the on-foot player from where they entered the zone around a parked car to its door point,
/// straight when nothing of the car is in the way, else round one or two corners of the car's box grown
/// by `avoidanceDistance`; control is taken for the walk and given back at the door, facing the car.
class CarObstacleAvoidancePath : public platform::Behaviour {
public:
    /// The radius of the walker's body swept along each leg by the path test, and how high above the
    /// walking points the tests run (a walker's waist, clear of the ground it stands on).
    static constexpr float kBodyRadius = 0.5f;
    static constexpr float kProbeHeight = 1.0f;

    platform::Ref<platform::GameObject> leftDoorPoint;
    platform::Ref<platform::Collider> carSolidCollider;
    float avoidanceDistance = 1;
    int obstacleLayer = 1;  // layer 0 only
    float moveSpeed = 5;
    std::function<float(float)> moveCurve = car_door::EaseInOut;
    int pathResolution = 10;  // not used
    bool faceCarAfterMove = true;
    bool moveOnTriggerEnter = true;
    int manualMoveKey = 'E';  // no key reaches game code; TriggerPathMovement starts the walk instead

    platform::Ref<platform::GameObject> playerTransform;
    platform::Vec3 entryPoint;
    bool isMoving = false, playerInTrigger = false;
    std::vector<platform::Vec3> pathPoints;
    platform::Ref<platform::Collider> triggerCollider;

    /// Starts the walk when the player is in the zone and no walk runs.
    void TriggerPathMovement();
    bool IsPlayerInTrigger() const { return playerInTrigger; }
    bool IsPlayerMoving() const { return isMoving; }

    /// True when nothing of the car lies between `from` and `to` for a walker going that way.
    bool IsPathClear(platform::Vec3 from, platform::Vec3 to) const;
    /// Fills `pathPoints` from `start` to the door point: [start, corners..., door].
    void GeneratePath(platform::Vec3 start);

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;
    void OnDisable() override;

private:
    void CreatePath();
    platform::Routine FollowPath();
    car_door::PlayerControl control_;
};

}  // namespace courier
