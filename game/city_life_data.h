#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/vehicle_type.h"
#include "platform/math.h"

namespace courier {

/// What lives in the city besides the player, as authored in data/city_life.json: the outline look, the
/// skid marks, the traffic riders' loops, the vehicles parked for a rewarded ad and the cars parked with a
/// walk to their door. A missing file is an
/// empty city; every field absent keeps the game's default.
struct CityLifeData {
    struct Outline {
        platform::Color color{1, 0.85f, 0.2f, 1};
        float width = 2;
        int mode = 0;  // HighlightEffect::Mode
    } outline;
    struct Skids {
        int maxMarks = 1024;
        float slipThreshold = 4, brakeThreshold = 5, intensity = 1, rayLength = 0.3f;
    } skids;
    struct TrafficRider {
        float speed = 5;
        std::vector<platform::Vec3> waypoints;  // at least two
    };
    std::vector<TrafficRider> traffic;
    struct RewardedVehicleSpot {
        int number = 8;
        VehicleType type = VehicleType::Motorcycle;
        platform::Vec3 position;
        float yaw = 0;  // degrees
    };
    std::vector<RewardedVehicleSpot> rewardedVehicles;
    /// A car parked in the city that walks the on-foot player to its door: round its corners, or on the
    /// navigation mesh.
    struct ParkedCar {
        enum class DoorWalk { AroundCorners, NavMesh } doorWalk = DoorWalk::AroundCorners;
        platform::Vec3 position;
        float yaw = 0;  // degrees
        platform::Vec3 door{-1.6f, 0, 0.5f};  // the door point, in the car's own space
    };
    std::vector<ParkedCar> parkedCars;
};

/// Reads the city's life; nothing (with file, record and field logged) when any of it is malformed.
std::optional<CityLifeData> LoadCityLife(const std::filesystem::path& file);

}  // namespace courier
