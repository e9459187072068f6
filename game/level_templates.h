#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace courier {

/// One character's spot in a level template: where it stands and where it walks after the hand-over.
struct CharacterSpot {
    platform::Vec3 position;
    platform::Vec3 endPoint;
};

/// A level template as authored in data/levels.json.
struct LevelTemplateData {
    std::string levelName;
    int orderCount = 1;
    int genderType = 0;
    bool activeRain = false;
    bool changeWay = false;
    platform::Vec3 fakePosition;
    std::vector<CharacterSpot> pickPoints;
    CharacterSpot dropPoint;
    bool isBusLevel = false;
    platform::Vec3 busPosition;
    std::vector<platform::Vec3> busPath;
    float busDuration = 8.0f;
};

/// A static box of the city (ground, buildings), drawn in its colour.
struct CityBox {
    platform::Vec3 center;
    platform::Vec3 size;
    platform::Color color{0.6f, 0.6f, 0.6f};
};

/// How the road line from the vehicle to the target and the guide lines look and behave.
struct GuidanceSettings {
    float routeHideDistance = 6.0f;  // the road line hides this near its target
    float routeRebuildSeconds = 0.5f;
    float routeHeight = 0.15f;  // above the road
    float lineWidth = 0.5f;
    platform::Color routeColor{0.2f, 0.6f, 1.0f};
    float playerLineHeight = 1.0f;  // the guide lines start this far above the player
};

/// The small city the order loop plays in, from data/city.json.
/// The parking trigger the city puts beside every pick point and drop point.
struct ParkingData {
    platform::Vec3 offset{2.5f, 0, 0};  // from the point
    platform::Vec3 size{2, 2, 3};       // the trigger box
    float cameraYawOffset = 0;          // degrees added to the walker camera's turn toward the point
};

/// An energy (stamina) or fuel pick-up beside a street.
struct PickUpData {
    platform::Vec3 position;
    bool energy = true;  // false: fuel
};

struct CityData {
    CityBox ground;
    ParkingData parking;
    std::vector<CityBox> buildings;
    /// The streets: drawn flat on the ground, and the "Road" area of the navigation mesh.
    std::vector<CityBox> roads;
    /// Refuel stations: trigger zones a fuelled vehicle drives into to open the refuel dialog.
    std::vector<CityBox> fuelStations;
    std::vector<PickUpData> pickUps;
    platform::Vec3 playerStart;
    platform::Vec3 vehicleStart;
    platform::Vec3 homePoint;
    GuidanceSettings guidance;
};

/// Reads the level templates; nothing (with file, record and field logged) when any is malformed.
std::optional<std::vector<LevelTemplateData>> LoadLevelTemplates(const std::filesystem::path& file);
std::optional<CityData> LoadCity(const std::filesystem::path& file);

}  // namespace courier
