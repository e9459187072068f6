#pragma once

#include "platform/object.h"
#include "platform/render.h"

namespace courier {

/// A straight guide line from the on-foot player to the current vehicle, shown once he has walked away
/// from it (beyond 1 m, or 3 m while an order is accepted), so the vehicle is easy to find again.
class DrawLineToTarget : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> player;
    platform::Ref<platform::GameObject> target;  // the current vehicle, set every frame
    platform::Ref<platform::Shape> lineRenderer;  // taken from this object when it starts
    float player_yValue = 0.0f;
    float maxDistance = 1.0f;
    float minDistanceOrderAccept = 3.0f;
    float minDistanceDefaut = 1.0f;

    void Start() override;
    void Update() override;
};

/// A straight guide line from the on-foot player to a target, by default the live level's customer. It
/// hides within `maxDistance` of the target; a tutorial line shows only while the player rides, any other
/// shows again once he is farther. A target that goes (a delivered level takes its customer along) is
/// replaced by the current customer, and the line hides while there is none.
class DrawLineTutorial : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> player;
    platform::Ref<platform::GameObject> target;
    platform::Ref<platform::Shape> lineRenderer;
    float player_yValue = 0.0f;
    float maxDistance = 0.0f;
    bool tutorial_line = false;

    void OnEnable() override;
    void Update() override;

private:
    /// The target if it still exists, else the current customer (remembered as the new target).
    platform::GameObject* ResolveTarget();
};

/// The two ends of a guide line: above the player and below the target by the roster's vehicle height.
void SetGuideLineEnds(platform::Shape& line, const platform::GameObject& player, float playerHeight,
                      const platform::GameObject& target);

}  // namespace courier
