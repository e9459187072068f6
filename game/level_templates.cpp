/*
 * Reads the level templates and the city layout from JSON into plain records. Both loaders go
 * through DataFile: a bad field is recorded with Fail and reading may go on with a fallback value,
 * so a record can't be relied on until data.ok() has been tested. ReadSpot and ReadBox depend on
 * this, as they return a value even after a failure. The loaders are all or nothing: one failure
 * makes the result nullopt, with no partly filled list or city.
 */
#include "game/level_templates.h"

#include "game/data_file.h"

namespace courier {

namespace {
CharacterSpot ReadSpot(DataFile& data, const nlohmann::json& obj, const std::string& where,
                       const char* field) {
    CharacterSpot spot;
    if (!obj.contains(field) || !obj[field].is_object()) {
        data.Fail(where, field, "expected an object with \"position\" and \"endPoint\"");
        return spot;
    }
    const nlohmann::json& s = obj[field];
    spot.position = data.Vec3(s, where + ": " + field, "position", {}, true);
    // The position just read is the fallback, so a spot at {5, 0, 2} without an end point ends at
    // {5, 0, 2}.
    spot.endPoint = data.Vec3(s, where + ": " + field, "endPoint", spot.position);
    return spot;
}

CityBox ReadBox(DataFile& data, const nlohmann::json& obj, const std::string& where) {
    CityBox box;
    box.center = data.Vec3(obj, where, "center", {}, true);
    box.size = data.Vec3(obj, where, "size", {}, true, bounds::kLength);
    box.color = data.Color(obj, where, "color", box.color);
    // Testing ok() first keeps a size that failed to read, and so holds its fallback, from being
    // reported a second time. A readable size of {4, 0, 6} is refused because of its zero height.
    if (data.ok() && (box.size.x <= 0 || box.size.y <= 0 || box.size.z <= 0))
        data.Fail(where, "size", "every side must be positive");
    return box;
}
}  // namespace

std::optional<std::vector<LevelTemplateData>> LoadLevelTemplates(const std::filesystem::path& file) {
    DataFile data(file);
    const nlohmann::json* list = data.Array("levels");
    if (!list) return std::nullopt;
    std::vector<LevelTemplateData> out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& r = (*list)[i];
        // Messages count levels from zero, but the default name counts from one: the first entry
        // is "level 0" in an error and "Order 1" in the game.
        std::string where = "level " + std::to_string(i);
        if (!r.is_object()) {
            data.Fail(where, "", "expected an object");
            return std::nullopt;
        }
        LevelTemplateData t;
        t.levelName = data.String(r, where, "levelName", "Order " + std::to_string(i + 1));
        t.genderType = data.Enum(r, where, "genderType", {"male", "female"}, 0);
        t.activeRain = data.Bool(r, where, "ActiveRain", false);
        t.changeWay = data.Bool(r, where, "ChangeWay", false);
        // Required with a detour and not read at all without one.
        if (t.changeWay) t.fakePosition = data.Vec3(r, where, "fakePosition", {}, true);
        // The order of these tests matters: indexing a const json object by a key it lacks is
        // undefined, so contains comes first.
        if (!r.contains("pickPoints") || !r["pickPoints"].is_array() || r["pickPoints"].empty()) {
            data.Fail(where, "pickPoints", "expected a non-empty array of pick points");
            return std::nullopt;
        }
        // The points are read before orderCount because their number is its upper limit: three
        // points allow 1 to 3 orders, and a missing count means 1.
        for (std::size_t p = 0; p < r["pickPoints"].size(); ++p) {
            const nlohmann::json& spot = r["pickPoints"][p];
            std::string at = where + ": pick point " + std::to_string(p);
            if (!spot.is_object()) {
                data.Fail(at, "", "expected an object");
                return std::nullopt;
            }
            t.pickPoints.push_back(
                {data.Vec3(spot, at, "position", {}, true), data.Vec3(spot, at, "endPoint", {})});
        }
        // Each pick-up of an order has a pick point of its own.
        t.orderCount = data.Int(r, where, "orderCount", 1, {1.0, static_cast<double>(t.pickPoints.size())});
        t.dropPoint = ReadSpot(data, r, where, "dropPoint");
        // The presence of this object is what makes a bus level; there is no separate flag in the
        // data.
        if (r.contains("bus")) {
            const nlohmann::json& bus = r["bus"];
            std::string at = where + ": bus";
            if (!bus.is_object()) {
                data.Fail(where, "bus", "expected an object");
                return std::nullopt;
            }
            t.isBusLevel = true;
            t.busPosition = data.Vec3(bus, at, "position", {}, true);
            // The lower limit of 0.1 keeps a zero or negative duration from reaching the bus's
            // path.
            t.busDuration = data.Float(bus, at, "duration", 8.0f, {0.1, bounds::kLongestSeconds});
            if (bus.contains("path") && bus["path"].is_array()) {
                for (std::size_t k = 0; k < bus["path"].size(); ++k) {
                    // DataFile::Vec3 reads a named field of an object, so a bare array element is
                    // wrapped in a one-key object to get the same checks. The inner pair begins
                    // with a string, which makes the json library build an object and not an
                    // array.
                    nlohmann::json wrap = {{"path", bus["path"][k]}};
                    t.busPath.push_back(
                        data.Vec3(wrap, at + ": path point " + std::to_string(k), "path", {}, true));
                }
            } else {
                data.Fail(at, "path", "expected an array of points");
            }
        }
        // Catches failures that ReadSpot and the field reads recorded without returning. A bad
        // level is not added, and the levels after it are not read.
        if (!data.ok()) return std::nullopt;
        out.push_back(std::move(t));
    }
    // An empty array passes the loop without a failure, so it is refused here; a returned list
    // holds at least one template.
    if (out.empty()) {
        data.Fail("", "levels", "holds no level templates");
        return std::nullopt;
    }
    return out;
}

// Just the ground is mandatory. Other sections may be left out, but one that is present with the
// wrong type fails the load.
std::optional<CityData> LoadCity(const std::filesystem::path& file) {
    DataFile data(file);
    if (!data.ok()) return std::nullopt;
    const nlohmann::json& r = data.root();
    if (!r.is_object() || !r.contains("ground") || !r["ground"].is_object()) {
        data.Fail("", "ground", "expected an object with \"center\" and \"size\"");
        return std::nullopt;
    }
    CityData city;
    city.ground = ReadBox(data, r["ground"], "ground");
    city.playerStart = data.Vec3(r, "city", "playerStart", {});
    city.vehicleStart = data.Vec3(r, "city", "vehicleStart", {3, 0, 0});
    city.homePoint = data.Vec3(r, "city", "homePoint", {0, 0, -40});
    if (r.contains("parking")) {
        const nlohmann::json& parking = r["parking"];
        if (!parking.is_object()) {
            data.Fail("", "parking", "expected an object");
            return std::nullopt;
        }
        // Passing the current value as the fallback lets an omitted field keep CityData's own
        // default; the guidance fields below work the same way.
        city.parking.offset = data.Vec3(parking, "parking", "offset", city.parking.offset);
        city.parking.size = data.Vec3(parking, "parking", "size", city.parking.size, false, {0.1, 100.0});
        city.parking.cameraYawOffset = data.Float(parking, "parking", "cameraYawOffset", 0, {-360.0, 360.0});
    }
    if (r.contains("buildings")) {
        if (!r["buildings"].is_array()) {
            data.Fail("", "buildings", "expected an array");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < r["buildings"].size(); ++i)
            city.buildings.push_back(ReadBox(data, r["buildings"][i], "building " + std::to_string(i)));
    }
    if (r.contains("roads")) {
        if (!r["roads"].is_array()) {
            data.Fail("", "roads", "expected an array");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < r["roads"].size(); ++i)
            city.roads.push_back(ReadBox(data, r["roads"][i], "road " + std::to_string(i)));
    }
    if (r.contains("fuelStations")) {
        if (!r["fuelStations"].is_array()) {
            data.Fail("", "fuelStations", "expected an array");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < r["fuelStations"].size(); ++i)
            city.fuelStations.push_back(ReadBox(data, r["fuelStations"][i], "fuel station " + std::to_string(i)));
    }
    if (r.contains("pickUps")) {
        if (!r["pickUps"].is_array()) {
            data.Fail("", "pickUps", "expected an array");
            return std::nullopt;
        }
        // Stops at the first failure, whereas the box lists above read on and leave the verdict to
        // the final check.
        for (std::size_t i = 0; i < r["pickUps"].size() && data.ok(); ++i) {
            const nlohmann::json& p = r["pickUps"][i];
            const std::string where = "pick-up " + std::to_string(i);
            if (!p.is_object()) {
                data.Fail(where, "", "expected an object with \"position\" and \"kind\"");
                break;
            }
            PickUpData pickUp;
            pickUp.position = data.Vec3(p, where, "position", {}, true);
            // Enum falls back to index 0, so without this test an entry lacking a kind would
            // quietly become an energy pick-up.
            if (!p.contains("kind")) data.Fail(where, "kind", "missing: \"energy\" or \"fuel\"");
            // The list order decides the flag: "energy" is index 0 and gives true, "fuel" is index
            // 1 and gives false.
            pickUp.energy = data.Enum(p, where, "kind", {"energy", "fuel"}, 0) == 0;
            city.pickUps.push_back(pickUp);
        }
    }
    if (r.contains("guidance")) {
        const nlohmann::json& g = r["guidance"];
        if (!g.is_object()) {
            data.Fail("", "guidance", "expected an object");
            return std::nullopt;
        }
        // A reference, so the reads below write straight into the city.
        GuidanceSettings& s = city.guidance;
        s.routeHideDistance = data.Float(g, "guidance", "routeHideDistance", s.routeHideDistance, bounds::kLength);
        s.routeRebuildSeconds = data.Float(g, "guidance", "routeRebuildSeconds", s.routeRebuildSeconds, {0.0, 60.0});
        s.routeHeight = data.Float(g, "guidance", "routeHeight", s.routeHeight, {0.0, 10.0});
        s.lineWidth = data.Float(g, "guidance", "lineWidth", s.lineWidth, {0.01, 10.0});
        s.routeColor = data.Color(g, "guidance", "routeColor", s.routeColor);
        // May be negative, down to -10, while routeHeight starts at zero.
        s.playerLineHeight = data.Float(g, "guidance", "playerLineHeight", s.playerLineHeight, {-10.0, 10.0});
    }
    // The last gate: the reads above that failed without returning left fallback values in the
    // city, and it must not be handed out with them.
    if (!data.ok()) return std::nullopt;
    return city;
}

}  // namespace courier
