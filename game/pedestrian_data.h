#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace courier {

/// The city's people: the pedestrians' patrol paths and their tuning, and the walkways of walkers.
struct PedestrianData {
    float moveSpeed = 1.5f;            // m/s
    float waitTimeAtWaypoint = 2.0f;   // s
    float spawnDelay = 0.1f;           // s
    float activationDistance = 30.0f;  // m from the player
    float checkInterval = 1.0f;        // s
    float hitForce = 10.0f;            // N s per limb
    float emojiSeconds = 2.0f;         // how long a sad emoji floats over a pedestrian
    std::vector<int> voices{0, 1, 2, 3};  // one template per voice (NpcType)
    /// Waypoints per path, in walking order.
    std::vector<std::vector<platform::Vec3>> paths;
    struct Walkway {
        std::vector<std::vector<platform::Vec3>> lanes;  // equally many points in each
        int walkersPerLane = 2;
        std::string anim = "walk";
        float walkSpeed = 1.2f, runSpeed = 3.0f;
        bool loop = false, forward = true;
        float sidewaysX = 0.5f, sidewaysZ = 0.5f;
    };
    std::vector<Walkway> walkways;
};

/// Reads pedestrians.json; a missing file gives an empty city, a malformed one nothing (logged, naming
/// the file, the record and the field).
std::optional<PedestrianData> LoadPedestrians(const std::filesystem::path& file);

}  // namespace courier
