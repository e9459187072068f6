#pragma once

#include <filesystem>
#include <optional>

#include "platform/math.h"
#include "vehicles/fuel_burn.h"

namespace courier {

/// The tuning of the fuel tank, the fuel consumers, the bicycle stamina and the delivery bag, as
/// authored in data/meters.json; every field absent there keeps the game's default.
struct MeterData {
    struct Tank {
        float maxFuel = 500, currentFuel = 500, lowFuelThreshold = 0.25f, autoSaveInterval = 5;
        bool equalDistribution = true, enableAutoSave = true;
    } tank;
    struct Consumer {
        FuelBurnTuning tuning;
        SpeedCurve efficiencyCurve;
        float terrainModifier = 1, vehicleEfficiency = 1;
    } consumer;
    struct Stamina {
        float maxStamina = 100, currentStamina = 100, movementConsumption = 5, minSpeedToConsume = 0.5f;
        float autoSaveInterval = 5;
        bool enableAutoSave = true;
    } stamina;
    struct Bag {
        int delayTimeOpenBag = 250, delayTimeCloseBag = 10;
        platform::Vec3 cycle_rackPosition{0.737f, 0.126f, 0.086f}, cycle_rackRotation{0, 0, 90};
        platform::Vec3 cycle_fridgePosition{0.75f, 0.127f, 0}, cycle_fridgeRotation{0, 180, -90};
    } bag;
};

/// Reads and checks the file; nothing (with file, record and field logged) when it is malformed. A
/// missing file gives the defaults.
std::optional<MeterData> LoadMeters(const std::filesystem::path& file);

}  // namespace courier
