/*
 * Reads the tuning of the cycle, the motorcycle and the car from one JSON file and refuses the
 * whole file if any part of it is bad. LoadVehicleData opens the file, checks its root and passes
 * it to ReadKind once per kind, which fills a struct that already holds defaults. Failures gather
 * in the one DataFile that both functions share, so ok() has to be asked after the last read and
 * before the data is returned.
 */
#include "game/vehicle_data.h"

#include <string>

#include "game/data_file.h"

namespace courier {

namespace {

/// Local offsets on a vehicle: a few metres from its origin at most.
constexpr Range kLocal{-20.0, 20.0};
constexpr Range kSize{0.05, 20.0};
constexpr Range kSpeed{0.0, 80.0};
constexpr Range kRate{0.0, 1000.0};

void ReadKind(DataFile& f, const nlohmann::json& root, const char* key, VehicleKindData& k) {
    // Looked up before the access below: operator[] on a const JSON object has undefined behaviour
    // for a missing key.
    if (!root.contains(key)) {
        f.Fail("vehicles", key, "is missing");
        return;
    }
    const nlohmann::json& r = root[key];
    if (!r.is_object()) {
        f.Fail("vehicles", key, "is not an object");
        return;
    }
    const std::string w = key;
    k.bodySize = f.Vec3(r, w, "bodySize", k.bodySize, false, kSize);
    k.bodyCenter = f.Vec3(r, w, "bodyCenter", k.bodyCenter, false, kLocal);
    k.mass = f.Float(r, w, "mass", k.mass, {0.1, 100000.0});
    k.maxSpeed = f.Float(r, w, "maxSpeed", k.maxSpeed, kSpeed);
    k.maxReverseSpeed = f.Float(r, w, "maxReverseSpeed", k.maxReverseSpeed, kSpeed);
    k.acceleration = f.Float(r, w, "acceleration", k.acceleration, kRate);
    k.braking = f.Float(r, w, "braking", k.braking, kRate);
    k.rolling = f.Float(r, w, "rolling", k.rolling, kRate);
    k.turnRate = f.Float(r, w, "turnRate", k.turnRate, {0.0, 720.0});
    k.turnFullSpeed = f.Float(r, w, "turnFullSpeed", k.turnFullSpeed, kSpeed);
    k.sprintSpeed = f.Float(r, w, "sprintSpeed", k.sprintSpeed, kSpeed);
    k.brakeLerpSpeed = f.Float(r, w, "brakeLerpSpeed", k.brakeLerpSpeed, {0.0, 100.0});
    k.leftHandle = f.Vec3(r, w, "leftHandle", k.leftHandle, false, kLocal);
    k.rightHandle = f.Vec3(r, w, "rightHandle", k.rightHandle, false, kLocal);
    k.handleSize = f.Vec3(r, w, "handleSize", k.handleSize, false, kSize);
    k.sitPoint = f.Vec3(r, w, "sitPoint", k.sitPoint, false, kLocal);
    k.bagAnchor = f.Vec3(r, w, "bagAnchor", k.bagAnchor, false, kLocal);
    k.bagColliderSize = f.Vec3(r, w, "bagColliderSize", k.bagColliderSize, false, kSize);
    k.cameraTarget = f.Vec3(r, w, "cameraTarget", k.cameraTarget, false, kLocal);
    k.fixedView = f.Vec3(r, w, "fixedView", k.fixedView, false, kLocal);
    k.viewDistance = f.Float(r, w, "viewDistance", k.viewDistance, {0.0, 100.0});
    k.viewHeight = f.Float(r, w, "viewHeight", k.viewHeight, {-100.0, 100.0});
    k.viewHeightRatio = f.Float(r, w, "viewHeightRatio", k.viewHeightRatio, {-100.0, 100.0});
    k.lineHeight = f.Float(r, w, "lineHeight", k.lineHeight, kLocal);
    // A vehicle that could not go forward could never reach a delivery.
    if (f.ok() && !(k.maxSpeed > 0)) f.Fail(w, "maxSpeed", "must be above 0");
}

}  // namespace

std::optional<VehicleData> LoadVehicleData(const std::filesystem::path& path) {
    DataFile f(path);
    if (!f.ok()) return std::nullopt;
    // Without this check a root such as [] would be reported as a missing Cycle, not as the wrong
    // type.
    if (!f.root().is_object()) {
        f.Fail("file", "root", "is not an object");
        return std::nullopt;
    }
    VehicleData data;
    ReadKind(f, f.root(), "Cycle", data.cycle);
    ReadKind(f, f.root(), "Motorcycle", data.motorcycle);
    ReadKind(f, f.root(), "Car", data.car);
    // Asked once after the three reads, so a fault in Cycle does not keep Motorcycle and Car from
    // being read; a partly filled struct is not returned.
    if (!f.ok()) return std::nullopt;
    return data;
}

}  // namespace courier
