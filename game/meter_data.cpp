/*
 * Lays the tuning from one JSON file over the built-in defaults for tank, consumer, stamina and
 * bag. LoadMeters fills a default MeterData section by section, using Section to find each one;
 * every field is read with its present value as the fallback, numbers with a range as well. A bad
 * field does not stop the reading: the DataFile remembers the failure, and one check at the end
 * decides between the filled struct and nothing.
 */
#include "game/meter_data.h"

#include <string>

#include "game/data_file.h"

namespace courier {

namespace {

constexpr Range kAmount{0.0, 1e6};         // fuel or stamina units
constexpr Range kCapacity{0.001, 1e6};     // a capacity of 0 would divide every bar by zero
constexpr Range kFraction{0.0, 1.0};
constexpr Range kRate{0.0, 1e4};           // per second, per metre or per m/s
constexpr Range kSpeed{0.0, 1000.0};       // m/s
// For terrainModifier and vehicleEfficiency; the floor of 0.1 keeps both above zero.
constexpr Range kFactor{0.1, 100.0};
constexpr Range kSaveInterval{0.1, 3600.0};
constexpr Range kDelayMs{0.0, 60000.0};
constexpr Range kLocal{-100.0, 100.0};     // metres within a vehicle
// A full turn either way, so negative angles such as the fridge's default -90 pass.
constexpr Range kDegrees{-360.0, 360.0};

// Null has two meanings: the section is absent, which is fine, or it is no object, which is
// recorded as a failure. Callers skip the section in both cases and leave the difference to the
// final ok() check. The pointer leads into the document held by `data`, so it must not outlive it.
const nlohmann::json* Section(DataFile& data, const char* name) {
    const nlohmann::json& r = data.root();
    if (!r.contains(name)) return nullptr;
    if (!r[name].is_object()) {
        data.Fail("", name, "expected an object");
        return nullptr;
    }
    return &r[name];
}

}  // namespace

std::optional<MeterData> LoadMeters(const std::filesystem::path& file) {
    MeterData m;
    // Comes before the DataFile is made, so that an absent file ends in defaults while a file that
    // cannot be read ends in nothing.
    if (!std::filesystem::exists(file)) return m;
    DataFile data(file);
    if (!data.ok()) return std::nullopt;
    if (!data.root().is_object()) {
        data.Fail("", "meters", "expected an object");
        return std::nullopt;
    }
    if (const nlohmann::json* t = Section(data, "fuelTank")) {
        // A reference into the result: what is assigned through `k` lands in `m`, and what it
        // holds beforehand is the default.
        auto& k = m.tank;
        k.maxFuel = data.Float(*t, "fuelTank", "maxFuel", k.maxFuel, kCapacity);
        k.currentFuel = data.Float(*t, "fuelTank", "currentFuel", k.currentFuel, kAmount);
        k.lowFuelThreshold = data.Float(*t, "fuelTank", "lowFuelThreshold", k.lowFuelThreshold, kFraction);
        k.equalDistribution = data.Bool(*t, "fuelTank", "equalDistribution", k.equalDistribution);
        k.enableAutoSave = data.Bool(*t, "fuelTank", "enableAutoSave", k.enableAutoSave);
        k.autoSaveInterval = data.Float(*t, "fuelTank", "autoSaveInterval", k.autoSaveInterval, kSaveInterval);
    }
    if (const nlohmann::json* c = Section(data, "fuelConsumer")) {
        auto& k = m.consumer;
        // The burn rates sit in a nested struct of their own, so they go through `t`, while the
        // two modifiers and the curve go through `k`.
        FuelBurnTuning& t = k.tuning;
        t.idleConsumption = data.Float(*c, "fuelConsumer", "idleConsumption", t.idleConsumption, kRate);
        t.baseMovementConsumption =
            data.Float(*c, "fuelConsumer", "baseMovementConsumption", t.baseMovementConsumption, kRate);
        t.speedMultiplier = data.Float(*c, "fuelConsumer", "speedMultiplier", t.speedMultiplier, {0.0, 10.0});
        t.accelerationPenalty = data.Float(*c, "fuelConsumer", "accelerationPenalty", t.accelerationPenalty, kRate);
        k.terrainModifier = data.Float(*c, "fuelConsumer", "terrainModifier", k.terrainModifier, kFactor);
        k.vehicleEfficiency = data.Float(*c, "fuelConsumer", "vehicleEfficiency", k.vehicleEfficiency, kFactor);
        if (c->contains("efficiencyCurve")) {
            const nlohmann::json& keys = (*c)["efficiencyCurve"];
            if (!keys.is_array() || keys.empty()) {
                data.Fail("fuelConsumer", "efficiencyCurve", "expected an array of [speed, factor] keys");
            } else {
                // A curve in the file replaces the default one as a whole; the keys are not
                // merged. Clearing waits until the value is known to be an array with entries, and
                // without the field the default curve stays.
                k.efficiencyCurve.keys.clear();
                for (std::size_t i = 0; i < keys.size(); ++i) {
                    const std::string where = "fuelConsumer: efficiencyCurve key " + std::to_string(i);
                    if (!keys[i].is_array() || keys[i].size() != 2) {
                        data.Fail(where, "efficiencyCurve", "expected [speed, factor]");
                        break;
                    }
                    // The two bare numbers get names here because the Float reader looks up a
                    // field in an object, and the names then show which half of the key was bad.
                    nlohmann::json pair = {{"speed", keys[i][0]}, {"factor", keys[i][1]}};
                    const float speed = data.Float(pair, where, "speed", 0, kSpeed);
                    const float factor = data.Float(pair, where, "factor", 1, {0.0, 100.0});
                    // Speeds must rise strictly: after [0, 1] and [10, 1.2], a key [10, 1.5] fails
                    // because 10 <= 10. The key is still appended, but the final check throws the
                    // whole result away.
                    if (!k.efficiencyCurve.keys.empty() && speed <= k.efficiencyCurve.keys.back().first)
                        data.Fail(where, "speed", "keys must rise in speed");
                    k.efficiencyCurve.keys.emplace_back(speed, factor);
                }
            }
        }
    }
    if (const nlohmann::json* s = Section(data, "stamina")) {
        auto& k = m.stamina;
        k.maxStamina = data.Float(*s, "stamina", "maxStamina", k.maxStamina, kCapacity);
        k.currentStamina = data.Float(*s, "stamina", "currentStamina", k.currentStamina, kAmount);
        k.movementConsumption = data.Float(*s, "stamina", "movementConsumption", k.movementConsumption, kRate);
        k.minSpeedToConsume = data.Float(*s, "stamina", "minSpeedToConsume", k.minSpeedToConsume, kSpeed);
        k.enableAutoSave = data.Bool(*s, "stamina", "enableAutoSave", k.enableAutoSave);
        k.autoSaveInterval = data.Float(*s, "stamina", "autoSaveInterval", k.autoSaveInterval, kSaveInterval);
    }
    if (const nlohmann::json* g = Section(data, "bag")) {
        auto& k = m.bag;
        // Whole milliseconds, from 0 up to 60000, which is one minute.
        k.delayTimeOpenBag = data.Int(*g, "bag", "delayTimeOpenBag", k.delayTimeOpenBag, kDelayMs);
        k.delayTimeCloseBag = data.Int(*g, "bag", "delayTimeCloseBag", k.delayTimeCloseBag, kDelayMs);
        k.cycle_rackPosition = data.Vec3(*g, "bag", "cycle_rackPosition", k.cycle_rackPosition, false, kLocal);
        k.cycle_rackRotation = data.Vec3(*g, "bag", "cycle_rackRotation", k.cycle_rackRotation, false, kDegrees);
        k.cycle_fridgePosition = data.Vec3(*g, "bag", "cycle_fridgePosition", k.cycle_fridgePosition, false, kLocal);
        k.cycle_fridgeRotation =
            data.Vec3(*g, "bag", "cycle_fridgeRotation", k.cycle_fridgeRotation, false, kDegrees);
    }
    // One failure anywhere rejects everything: a bad bag angle also discards a tank that was read
    // well. This is also where a curve cut short by the break above is dropped.
    if (!data.ok()) return std::nullopt;
    return m;
}

}  // namespace courier
