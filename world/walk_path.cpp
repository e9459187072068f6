/*
 * Fills a walkway with people and answers position queries on its lanes. Both the initial fill and
 * later replacements go through SpawnAt, which builds a person from a random template, places it
 * at a lane point and hands its MovePath the route and speeds. Point lookups tolerate bad indexes,
 * so callers always get a position.
 */
#include "world/walk_path.h"

#include <algorithm>

#include "platform/engine.h"
#include "world/move_path.h"

namespace courier {

platform::Vec3 WalkPath::getNextPoint(int w, int i) const {
    // An unknown or empty lane yields the walkway's own position.
    if (w < 0 || w >= static_cast<int>(lanes.size()) || lanes[w].empty()) return transform().position();
    const auto& lane = lanes[w];
    // In a five-point lane, 7 gives point 4 and -1 gives point 0.
    return lane[std::clamp(i, 0, static_cast<int>(lane.size()) - 1)];
}

platform::Vec3 WalkPath::getStartPoint(int w) const {
    return getNextPoint(w, 0);
}

int WalkPath::getPointsNum(int w) const {
    return w >= 0 && w < static_cast<int>(lanes.size()) ? static_cast<int>(lanes[w].size()) : 0;
}

void WalkPath::Start() {
    const int points = getPointsNum(0);
    // With fewer than three points, the upper bound points - 3 below would be negative, which
    // std::clamp does not allow.
    if (points < 3 || people.empty()) return;
    for (int w = 0; w < static_cast<int>(lanes.size()); ++w)
        for (int k = 0; k < walkersPerLane; ++k) {
            // Spread along the lane, short of its last target so nobody starts at the end.
            const int index = std::clamp(k * (points - 2) / std::max(1, walkersPerLane), 0, points - 3);
            // With 10 points and two walkers, indexes are 0 and 4 forward, 9 and 5 backward.
            SpawnAt(w, forward ? index : points - 1 - index, forward, walkSpeed, runSpeed);
        }
}

platform::GameObject* WalkPath::SpawnReplacement(int w, bool goingForward, float walk, float run) {
    const int points = getPointsNum(0);
    return SpawnAt(w, goingForward ? 1 : points - 2, goingForward, walk, run);
}

platform::GameObject* WalkPath::SpawnAt(int w, int index, bool goingForward, float walk, float run) {
    if (people.empty()) return nullptr;
    const auto& make = people[platform::Random::Range(0, static_cast<int>(people.size()))];
    platform::GameObject* person = make ? make(gameObject()->engine()) : nullptr;
    if (!person) return nullptr;
    person->transform().SetParent(&transform(), false);
    person->transform().SetPosition(getNextPoint(w, index));
    // A MovePath already on the template's person is reused, not doubled.
    auto* walker = person->GetComponent<MovePath>();
    if (!walker) walker = person->AddComponent<MovePath>();
    walker->walkPath = this;
    walker->randXFinish = platform::Random::Range(-randXRange, randXRange);
    walker->randZFinish = platform::Random::Range(-randZRange, randZRange);
    walker->MyStart(w, index, animName, loop, goingForward, walk, run);
    walker->SetLookPosition();
    // Counts successful spawns, replacements included, and never goes down.
    ++spawned_;
    return person;
}

}  // namespace courier
