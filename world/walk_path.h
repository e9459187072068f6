#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace courier {

/// An authored walkway: parallel lanes of equally many points (lane w, point i), and the people it
/// spawns along them. Each person gets a MovePath; at the end of a one-way lane it asks for a
/// replacement at the lane's start and removes itself.
class WalkPath : public platform::Behaviour {
public:
    /// A person template: builds one person, as a root.
    using PersonTemplate = std::function<platform::GameObject*(platform::Engine&)>;

    std::vector<std::vector<platform::Vec3>> lanes;  // world points, lane by lane
    std::vector<PersonTemplate> people;
    int walkersPerLane = 2;
    std::string animName = "walk";  // "walk", "run", or "" for a standing audience
    float walkSpeed = 1.2f, runSpeed = 3.0f;
    bool loop = false;
    bool forward = true;
    float randXRange = 0.5f, randZRange = 0.5f;  // sideways offsets, uniform in plus or minus these

    platform::Vec3 getNextPoint(int w, int i) const;
    platform::Vec3 getStartPoint(int w) const;
    /// Points in lane `w` (0 outside the lanes).
    int getPointsNum(int w) const;

    /// Spawns `walkersPerLane` people per lane, spread along it.
    void Start() override;
    /// A new person at the start of lane `w` (index 1 going forward, the count minus 2 going backward).
    platform::GameObject* SpawnReplacement(int w, bool forward, float walkSpeed, float runSpeed);
    int spawned() const { return spawned_; }

private:
    platform::GameObject* SpawnAt(int w, int index, bool forward, float walkSpeed, float runSpeed);
    int spawned_ = 0;
};

}  // namespace courier
