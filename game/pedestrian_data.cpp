/*
 * Reads the city's people from one JSON file on top of built-in defaults: first the tuning
 * numbers, then the optional voices, patrol paths and walkways. Points does the checking of point
 * lists for both paths and lanes. Most failures are only recorded in the DataFile; the loops over
 * paths and walkways stop once it is no longer ok, and the check at the end of LoadPedestrians
 * turns any failure into an empty result.
 */
#include "game/pedestrian_data.h"

#include "game/data_file.h"

namespace courier {

namespace {
constexpr Range kSpeed{0.0, 20.0};       // m/s: people, not vehicles
constexpr Range kSeconds{0.0, 600.0};
constexpr Range kInterval{0.05, 600.0};  // a zero check interval would check every frame
// Twice the half extent is the full width of the city, so an activation distance can reach from
// one edge to the opposite one.
constexpr Range kDistance{0.0, 2 * bounds::kCityHalfExtent};
constexpr Range kForce{0.0, 1000.0};
constexpr Range kOffset{0.0, 20.0};
constexpr std::size_t kMostPaths = 5000;
// Holds for each path or lane by itself, not for their total.
constexpr std::size_t kMostPoints = 1000;
constexpr Range kWalkers{0.0, 100.0};
// The index is what ends up in PedestrianData::voices, so "boy" is stored as 2. The order must
// stay in step with NpcType and with the default {0, 1, 2, 3}.
const std::vector<std::string> kVoices = {"male", "female", "boy", "girl"};

/// A list of points under `field`: every entry a point of the city.
bool Points(DataFile& f, const nlohmann::json& list, const std::string& where, std::size_t least,
            std::vector<platform::Vec3>* out) {
    // The length is checked before any point is read. `least` is 1 for a path and 3 for a lane.
    if (!list.is_array() || list.size() < least || list.size() > kMostPoints) {
        f.Fail(where, "points", "expected " + std::to_string(least) + " to " + std::to_string(kMostPoints) + " points");
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The Vec3 reader wants a named field, so each bare element is wrapped in an object with
        // the single field "p".
        nlohmann::json holder = {{"p", list[i]}};
        out->push_back(f.Vec3(holder, where + " point " + std::to_string(i), "p", {}, true));
        // Stops at the first bad point. `out` then holds a partial list, which the callers do not
        // use.
        if (!f.ok()) return false;
    }
    return true;
}
}  // namespace

std::optional<PedestrianData> LoadPedestrians(const std::filesystem::path& file) {
    PedestrianData d;
    if (!std::filesystem::exists(file)) return d;
    DataFile f(file);
    if (!f.ok()) return std::nullopt;
    const nlohmann::json& r = f.root();
    if (!r.is_object()) {
        f.Fail("", "pedestrians", "expected an object");
        return std::nullopt;
    }
    d.moveSpeed = f.Float(r, "pedestrians", "moveSpeed", d.moveSpeed, kSpeed);
    d.waitTimeAtWaypoint = f.Float(r, "pedestrians", "waitTimeAtWaypoint", d.waitTimeAtWaypoint, kSeconds);
    d.spawnDelay = f.Float(r, "pedestrians", "spawnDelay", d.spawnDelay, kSeconds);
    d.activationDistance = f.Float(r, "pedestrians", "activationDistance", d.activationDistance, kDistance);
    d.checkInterval = f.Float(r, "pedestrians", "checkInterval", d.checkInterval, kInterval);
    d.hitForce = f.Float(r, "pedestrians", "hitForce", d.hitForce, kForce);
    d.emojiSeconds = f.Float(r, "pedestrians", "emojiSeconds", d.emojiSeconds, kInterval);
    if (r.contains("voices")) {
        const nlohmann::json& v = r["voices"];
        if (!v.is_array() || v.empty() || v.size() > 16) {
            f.Fail("pedestrians", "voices", "expected 1 to 16 voices");
            return std::nullopt;
        }
        // The file's list replaces the default voices. Repeats are kept: ["girl", "girl"] gives
        // {3, 3}.
        d.voices.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
            nlohmann::json holder = {{"voice", v[i]}};
            d.voices.push_back(f.Enum(holder, "voice " + std::to_string(i), "voice", kVoices, 0));
        }
    }
    // Array is asked only when the key is there, because paths are optional and asking for a
    // missing array would count as a failure. The walkways below are read the same way.
    if (const nlohmann::json* paths = r.contains("paths") ? f.Array("paths") : nullptr) {
        // Too many paths makes ok() false, so the loop below does not even start.
        if (paths->size() > kMostPaths) f.Fail("paths", "", "more than " + std::to_string(kMostPaths) + " paths");
        for (std::size_t i = 0; f.ok() && i < paths->size(); ++i) {
            std::vector<platform::Vec3> points;
            // A path of one point is dropped by the pedestrians' manager; refusing it here would be harsher.
            if (Points(f, (*paths)[i], "path " + std::to_string(i), 1, &points)) d.paths.push_back(std::move(points));
        }
    }
    if (const nlohmann::json* ways = r.contains("walkways") ? f.Array("walkways") : nullptr) {
        for (std::size_t i = 0; f.ok() && i < ways->size(); ++i) {
            const nlohmann::json& w = (*ways)[i];
            const std::string where = "walkway " + std::to_string(i);
            PedestrianData::Walkway way;
            // The order of these tests matters: contains needs an object, and indexing a const
            // JSON object with a missing key is undefined, so "lanes" is looked up only once it is
            // known to exist.
            if (!w.is_object() || !w.contains("lanes") || !w["lanes"].is_array() || w["lanes"].empty()) {
                f.Fail(where, "lanes", "expected a list of lanes");
                break;
            }
            for (std::size_t l = 0; f.ok() && l < w["lanes"].size(); ++l) {
                std::vector<platform::Vec3> lane;
                if (!Points(f, w["lanes"][l], where + " lane " + std::to_string(l), 3, &lane)) break;
                // The walkers read the point count of the first lane for every lane.
                if (l > 0 && lane.size() != way.lanes[0].size())
                    f.Fail(where + " lane " + std::to_string(l), "points", "every lane needs as many points as the first");
                // A lane with the wrong number of points is still appended, but the loop condition
                // then ends the reading. With 4 points in the first lane and 5 in the second, the
                // failure is logged under "lane 1".
                way.lanes.push_back(std::move(lane));
            }
            // These fields are read even after a lane has failed; the walkway is then dropped with
            // everything else at the end.
            way.walkersPerLane = f.Int(w, where, "walkersPerLane", way.walkersPerLane, kWalkers);
            way.anim = f.String(w, where, "anim", way.anim);
            way.walkSpeed = f.Float(w, where, "walkSpeed", way.walkSpeed, kSpeed);
            way.runSpeed = f.Float(w, where, "runSpeed", way.runSpeed, kSpeed);
            way.loop = f.Bool(w, where, "loop", way.loop);
            way.forward = f.Bool(w, where, "forward", way.forward);
            way.sidewaysX = f.Float(w, where, "sidewaysX", way.sidewaysX, kOffset);
            way.sidewaysZ = f.Float(w, where, "sidewaysZ", way.sidewaysZ, kOffset);
            d.walkways.push_back(std::move(way));
        }
    }
    // Every break and early loop exit above ends up here, so partly read paths or walkways do not
    // reach the caller.
    if (!f.ok()) return std::nullopt;
    return d;
}

}  // namespace courier
