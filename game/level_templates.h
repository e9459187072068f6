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

/// The small city the order loop plays in, from data/city.json.
struct CityData {
    CityBox ground;
    std::vector<CityBox> buildings;
    platform::Vec3 playerStart;
    platform::Vec3 vehicleStart;
    platform::Vec3 homePoint;
};

/// Reads the level templates; nothing (with file, record and field logged) when any is malformed.
std::optional<std::vector<LevelTemplateData>> LoadLevelTemplates(const std::filesystem::path& file);
std::optional<CityData> LoadCity(const std::filesystem::path& file);

}  // namespace courier
