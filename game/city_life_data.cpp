/*
 * Reads the optional city-life file into a CityLifeData that starts out with the game's defaults.
 * Section finds each top-level part and tells an absent one, which is fine, from one of the wrong
 * kind, which fails the file. Lists are read entry by entry and stop at the first failure.
 * Problems collect in the DataFile, and one last check decides between the filled data and
 * nothing, so a partly read city is never returned.
 */
#include "game/city_life_data.h"

#include "game/data_file.h"

namespace courier {

namespace {

constexpr Range kWidth{0.0, 100.0};
constexpr Range kSpeed{0.0, 100.0};  // m/s
constexpr Range kThreshold{0.0, 1000.0};
// At least one mark is required, so the skid mark store can never be sized zero or negative.
constexpr Range kMarks{1.0, 100000.0};
constexpr Range kRay{0.01, 10.0};
// A full turn either way is accepted and kept as written: -90 and 270 both pass, 370 does not.
constexpr Range kDegrees{-360.0, 360.0};
constexpr Range kVehicleNumber{0.0, 1000.0};
constexpr Range kBeside{-10.0, 10.0};  // m, a door point from its car's middle
// The waypoint message below spells this number out, so the two must change together.
constexpr std::size_t kMaxWaypoints = 1000;

// Null means either absent or of the wrong kind. Callers need not tell them apart, since only the
// second makes data.ok() false. The pointer leads into the DataFile's own root and is good only
// while that object lives.
const nlohmann::json* Section(DataFile& data, const char* name, bool array) {
    const nlohmann::json& r = data.root();
    if (!r.contains(name)) return nullptr;
    if (array ? !r[name].is_array() : !r[name].is_object()) {
        data.Fail("", name, array ? "expected an array" : "expected an object");
        return nullptr;
    }
    return &r[name];
}

}  // namespace

std::optional<CityLifeData> LoadCityLife(const std::filesystem::path& file) {
    CityLifeData life;
    // Asked before the DataFile is made, because its constructor treats a missing file as a
    // failure, whereas here it means an empty city.
    if (!std::filesystem::exists(file)) return life;
    DataFile data(file);
    if (!data.ok()) return std::nullopt;
    // Without this check a root such as a list would contain none of the named sections and would
    // pass as an empty city.
    if (!data.root().is_object()) {
        data.Fail("", "city life", "expected an object");
        return std::nullopt;
    }
    if (const nlohmann::json* o = Section(data, "outline", false)) {
        // The struct's current value is passed as the default, so defaults are set in the header
        // alone.
        life.outline.color = data.Color(*o, "outline", "color", life.outline.color);
        life.outline.width = data.Float(*o, "outline", "width", life.outline.width, kWidth);
        // The result is an index that is later cast to HighlightEffect::Mode, so the order of the
        // names matters.
        life.outline.mode = data.Enum(*o, "outline", "mode",
                                      {"OutlineAll", "OutlineVisible", "OutlineHidden", "OutlineAndSilhouette",
                                       "SilhouetteOnly"},
                                      life.outline.mode);
    }
    if (const nlohmann::json* s = Section(data, "skidmarks", false)) {
        auto& k = life.skids;
        k.maxMarks = data.Int(*s, "skidmarks", "maxMarks", k.maxMarks, kMarks);
        k.slipThreshold = data.Float(*s, "skidmarks", "slipThreshold", k.slipThreshold, kThreshold);
        k.brakeThreshold = data.Float(*s, "skidmarks", "brakeThreshold", k.brakeThreshold, kThreshold);
        k.intensity = data.Float(*s, "skidmarks", "intensity", k.intensity, {0.0, 1.0});
        k.rayLength = data.Float(*s, "skidmarks", "rayLength", k.rayLength, kRay);
    }
    if (const nlohmann::json* t = Section(data, "traffic", true)) {
        for (std::size_t i = 0; i < t->size() && data.ok(); ++i) {
            const nlohmann::json& r = (*t)[i];
            const std::string where = "traffic rider " + std::to_string(i);
            if (!r.is_object()) {
                data.Fail(where, "", "expected an object");
                break;
            }
            CityLifeData::TrafficRider rider;
            rider.speed = data.Float(r, where, "speed", rider.speed, kSpeed);
            // Two points are the least a rider can use: BuildCityLife places the bike at the first
            // and sends it to the one at index 1.
            if (!r.contains("waypoints") || !r["waypoints"].is_array() || r["waypoints"].size() < 2 ||
                r["waypoints"].size() > kMaxWaypoints) {
                data.Fail(where, "waypoints", "expected an array of 2 to 1000 points");
                break;
            }
            for (const auto& p : r["waypoints"]) {
                nlohmann::json holder = {{"waypoints", p}};  // each point read and checked as a field of its own
                // The points are required and must lie within the city. A bad one is logged under
                // its rider, without its place in the list.
                rider.waypoints.push_back(data.Vec3(holder, where, "waypoints", {}, true));
            }
            life.traffic.push_back(std::move(rider));
        }
    }
    if (const nlohmann::json* v = Section(data, "rewardedVehicles", true)) {
        for (std::size_t i = 0; i < v->size() && data.ok(); ++i) {
            const nlohmann::json& r = (*v)[i];
            const std::string where = "rewarded vehicle " + std::to_string(i);
            if (!r.is_object()) {
                data.Fail(where, "", "expected an object");
                break;
            }
            CityLifeData::RewardedVehicleSpot spot;
            // The rewarded ad finds its vehicle by this number. Repeated numbers are not refused
            // here, and the first match in file order is the one activated.
            spot.number = data.Int(r, where, "number", spot.number, kVehicleNumber);
            // Only the motor vehicles are parked for an ad: the HUD's button shows the motorbike or the car.
            spot.type = data.Enum(r, where, "type", {"Motorcycle", "Car"}, 0) == 1 ? VehicleType::Car
                                                                                : VehicleType::Motorcycle;
            spot.position = data.Vec3(r, where, "position", {}, true);
            spot.yaw = data.Float(r, where, "yaw", spot.yaw, kDegrees);
            life.rewardedVehicles.push_back(spot);
        }
    }
    if (const nlohmann::json* v = Section(data, "parkedCars", true)) {
        for (std::size_t i = 0; i < v->size() && data.ok(); ++i) {
            const nlohmann::json& r = (*v)[i];
            const std::string where = "parked car " + std::to_string(i);
            if (!r.is_object()) {
                data.Fail(where, "", "expected an object");
                break;
            }
            CityLifeData::ParkedCar car;
            // Index 1 is NavMesh; an absent field gives 0, the walk round the corners.
            car.doorWalk = data.Enum(r, where, "doorWalk", {"AroundCorners", "NavMesh"}, 0) == 1
                               ? CityLifeData::ParkedCar::DoorWalk::NavMesh
                               : CityLifeData::ParkedCar::DoorWalk::AroundCorners;
            car.position = data.Vec3(r, where, "position", {}, true);
            car.yaw = data.Float(r, where, "yaw", car.yaw, kDegrees);
            // Optional and measured in the car's own space, hence the narrow range of 10 m per
            // axis in place of the city-wide one.
            car.door = data.Vec3(r, where, "door", car.door, false, kBeside);
            life.parkedCars.push_back(car);
        }
    }
    // Field readers record a failure and still return a value, so entries built from bad fields
    // may already be in the lists; this check keeps them from getting out.
    if (!data.ok()) return std::nullopt;
    return life;
}

}  // namespace courier
