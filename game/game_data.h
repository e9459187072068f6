#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/bicycle_rig.h"
#include "game/city_life_data.h"
#include "game/level_templates.h"
#include "game/look.h"
#include "game/meter_data.h"
#include "game/pedestrian_data.h"
#include "game/store_catalogue.h"
#include "game/vehicle_data.h"
#include "platform/sdk/sdk_registry.h"
#include "progression/order_data.h"

namespace courier {

/// Everything the scenes are built from, read once from the scene-data folder.
struct GameData {
    std::filesystem::path folder;
    std::vector<OrderDataPtr> orders;
    std::vector<LevelTemplateData> levels;
    CityData city;
    /// The outline look, skid marks, traffic riders and vehicles parked for an ad.
    CityLifeData cityLife;
    StoreCatalogue store;
    VehicleData vehicles;
    LookData look;
    MeterData meters;
    /// The pedestrians' paths and the walkways' walkers.
    PedestrianData pedestrians;
    /// How the bicycle is built and rides.
    BicycleTuning bicycle;
    /// Web links the menu and panels open (settings, not literals in code).
    std::string privacyPolicyUrl, developerPageUrl;
    /// The app's identifier on its store (the menu's like button opens its store page).
    std::string appIdentifier;
    /// The start-up flow: the scene the loading bar loads, its speed, and the one-time intro video.
    struct Startup {
        std::string loadingScene = "MainMenu";
        float loadingSpeed = 1;
        std::string introClip = "intro";
        float introSeconds = 8;
    } startup;
    /// Ids of the outside services and the stand-in ads' length.
    platform::sdk::SdkSettings sdk;
};

/// Reads and checks every scene-data file in `folder`; nothing (with the problem logged) when any is
/// missing or malformed.
std::optional<GameData> LoadGameData(const std::filesystem::path& folder);

/// The scene-data folder of this checkout, used when no other is given.
std::filesystem::path DefaultDataFolder();

}  // namespace courier
