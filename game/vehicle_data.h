#pragma once

#include <filesystem>
#include <optional>

#include "core/vehicle_type.h"
#include "platform/math.h"

namespace courier {

/// How one kind of vehicle is built and tuned: its body, its drive, the mount anchors, the bag's
/// place and the chase camera's settings. Points are in the vehicle's own space (metres, +Z forward).
struct VehicleKindData {
    platform::Vec3 bodySize{0.6f, 1.1f, 1.8f};
    platform::Vec3 bodyCenter{0, 0.65f, 0};
    float mass = 20;
    // The drive (platform::RideDrive).
    float maxSpeed = 8, maxReverseSpeed = 3, acceleration = 4, braking = 8, rolling = 1.5f, turnRate = 70,
          turnFullSpeed = 3;
    float sprintSpeed = 11;  // bicycle only
    // The brake (BrakeController).
    float brakeLerpSpeed = 5;
    // Mounting.
    platform::Vec3 leftHandle{-1.2f, 0, 0.5f}, rightHandle{1.2f, 0, 0.5f}, handleSize{1.0f, 2.0f, 1.2f};
    platform::Vec3 sitPoint{0, 0.9f, -0.1f};
    // The delivery bag.
    platform::Vec3 bagAnchor{0, 1.1f, -0.7f}, bagColliderSize{1.2f, 1.2f, 1.2f};
    // The chase camera and the route line.
    platform::Vec3 cameraTarget{0, 1.0f, 0}, fixedView{0, 1.6f, 0.2f};
    float viewDistance = 10, viewHeight = 3.5f, viewHeightRatio = 3.5f, lineHeight = 0;
};

/// The three kinds, read from data/vehicles.json.
struct VehicleData {
    VehicleKindData cycle, motorcycle, car;
    const VehicleKindData& Of(VehicleType kind) const {
        return kind == VehicleType::Motorcycle ? motorcycle : kind == VehicleType::Car ? car : cycle;
    }
};

/// Reads and checks the file; nothing (with the file, record and field logged) when malformed.
std::optional<VehicleData> LoadVehicleData(const std::filesystem::path& path);

}  // namespace courier
