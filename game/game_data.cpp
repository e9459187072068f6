/*
 * Fills one GameData from the JSON files of a scene-data folder, all or nothing: the first file
 * that fails to load ends the read with nullopt, so a caller never gets a half-filled result. Most
 * files go through a typed loader whose result is moved into the matching field. The web links and
 * the start-up settings are instead read here, field by field, through DataFile, which remembers a
 * failed read until ok() is asked. The last step compares two results with each other, so it has
 * to come after both the orders and the levels are loaded.
 */
#include "game/game_data.h"

#include "game/data_file.h"
#include "game/order_records.h"
#include "game/scenes.h"
#include "platform/log.h"

#ifndef COURIER_DATA_DIR
// Without a definition from the build this is a relative path, so the folder is then looked up
// from the process's working directory.
#define COURIER_DATA_DIR "data"
#endif

namespace courier {

std::filesystem::path DefaultDataFolder() {
    return COURIER_DATA_DIR;
}

std::optional<GameData> LoadGameData(const std::filesystem::path& folder) {
    GameData data;
    data.folder = folder;
    auto orders = LoadOrderRecords(folder / "orders.json");
    if (!orders) return std::nullopt;
    data.orders = std::move(*orders);
    auto levels = LoadLevelTemplates(folder / "levels.json");
    if (!levels) return std::nullopt;
    data.levels = std::move(*levels);
    auto city = LoadCity(folder / "city.json");
    if (!city) return std::nullopt;
    data.city = std::move(*city);
    auto cityLife = LoadCityLife(folder / "city_life.json");
    if (!cityLife) return std::nullopt;
    data.cityLife = std::move(*cityLife);
    auto store = LoadStoreCatalogue(folder / "store_items.json");
    if (!store) return std::nullopt;
    data.store = std::move(*store);
    auto vehicles = LoadVehicleData(folder / "vehicles.json");
    if (!vehicles) return std::nullopt;
    data.vehicles = *vehicles;
    auto look = LoadLook(folder / "look.json");
    if (!look) return std::nullopt;
    data.look = std::move(*look);
    auto meters = LoadMeters(folder / "meters.json");
    if (!meters) return std::nullopt;
    data.meters = std::move(*meters);
    auto pedestrians = LoadPedestrians(folder / "pedestrians.json");
    if (!pedestrians) return std::nullopt;
    data.pedestrians = std::move(*pedestrians);
    auto bicycle = LoadBicycleTuning(folder / "bicycle.json");
    if (!bicycle) return std::nullopt;
    data.bicycle = std::move(*bicycle);
    DataFile links(folder / "links.json");
    if (!links.ok()) return std::nullopt;
    auto sdk = platform::sdk::SdkSettings::Load(folder / "sdk_settings.json");
    if (!sdk) return std::nullopt;
    data.sdk = std::move(*sdk);
    data.privacyPolicyUrl = links.String(links.root(), "links", "privacyPolicy", "", true);
    data.developerPageUrl = links.String(links.root(), "links", "developerPage", "");
    data.appIdentifier = links.String(links.root(), "links", "appId", "");
    // The second ok() covers the three reads above, which report a bad field through the DataFile
    // and not through their return value.
    if (!links.ok()) return std::nullopt;
    DataFile menu(folder / "menu.json");
    if (!menu.ok()) return std::nullopt;
    const nlohmann::json& m = menu.root();
    data.startup.loadingScene = menu.String(m, "start-up", "loadingScene", "", true);
    // A loading bar pointed at a scene the build list lacks would hold the game on the loading screen.
    if (menu.ok() && data.startup.loadingScene != kMenuSceneName && data.startup.loadingScene != kGameplaySceneName)
        menu.Fail("start-up", "loadingScene",
                  "'" + data.startup.loadingScene + "' is not a scene the start-up scene can load (" +
                      std::string(kMenuSceneName) + " or " + std::string(kGameplaySceneName) + ")");
    data.startup.loadingSpeed = menu.Float(m, "start-up", "loadingSpeed", 1.0f, {0.05, 100.0});
    // The block is optional: without it the clip and the length keep the defaults set in
    // GameData::Startup. The const operator[] of nlohmann::json needs the key to exist, so
    // contains() has to be asked first.
    if (m.is_object() && m.contains("introVideo")) {
        const nlohmann::json& v = m["introVideo"];
        data.startup.introClip = menu.String(v, "introVideo", "clip", "", true);
        data.startup.introSeconds =
            menu.Float(v, "introVideo", "seconds", 8.0f, {0.1, bounds::kLongestSeconds});
    }
    // Fail() above does not leave the function, so this check is what turns a wrong scene name, or
    // a bad field, into a failed load.
    if (!menu.ok()) return std::nullopt;
    // The saved level index picks both a template and an order record at scene start.
    if (data.orders.size() < data.levels.size()) {
        // Spare records are fine, missing ones are not: 6 records for 5 templates pass, while 4
        // records for 5 templates end the load here.
        platform::Log::Error((folder / "orders.json").string() + ": holds " +
                             std::to_string(data.orders.size()) + " order records for " +
                             std::to_string(data.levels.size()) +
                             " level templates; every template needs a record");
        return std::nullopt;
    }
    return data;
}

}  // namespace courier
