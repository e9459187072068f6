/*
 * Assembles the gameplay scene in one pass: first the service managers, then the world and its
 * parts, and last the look. Each part hands its result to the later ones, so the calls can't be
 * reordered freely. The managers guarded by a static instance are skipped when one already exists.
 */
#include "game/gameplay_scene.h"

#include <vector>

#include "game/gameplay_parts.h"
#include "interface/sound_manager.h"
#include "progression/ads_ids.h"
#include "services/analytics_manager.h"
#include "services/app_open_ads.h"
#include "services/frame_rate_governor.h"
#include "services/google_admob_controller.h"
#include "services/max_ads_manager.h"
#include "services/rewarded_ads_controller.h"

namespace courier {

void BuildGameplayScene(platform::Engine& engine, const GameData& data) {
    SceneBuilder b{engine};
    b.Obj("AdsIds")->AddComponent<AdsIds>();
    // Managers kept across scene loads are made once.
    if (!AnalyticsManager::instance) {
        platform::GameObject* analytics = b.Obj("AnalyticsManager");
        analytics->AddComponent<AnalyticsManager>();
        analytics->AddComponent<FrameRateGovernor>();
    }
    if (!MaxAdsManager::Insatance) b.Obj("MaxAdsManager")->AddComponent<MaxAdsManager>();
    // The primary network falls over to the second one; a scene started without the start-up scene
    // needs it as much.
    if (!GoogleAdMobController::instance) {
        platform::GameObject* second = b.Obj("GoogleAdMobController");
        second->AddComponent<GoogleAdMobController>();
        // Checked only when the controller itself is new, since the launcher shares its object.
        if (!AppOpenAdLauncher::Instance) second->AddComponent<AppOpenAdLauncher>();
    }
    if (!RewardedAdsController::Instance)
        b.Obj("RewardedAdsController")->AddComponent<RewardedAdsController>();
    if (!SoundManager::instance) b.Obj("SoundManager")->AddComponent<SoundManager>();

    BuildCity(b, data.city);
    // The footprints come from the data, so the mesh can leave the parked cars out before
    // BuildCityLife runs.
    BuildNavigation(b, data.city, ParkedCarFootprints(data));
    PlayerPart player = BuildPlayer(b, data.city);
    VehiclePart vehicles = BuildVehicles(b, data, player);
    BuildMeters(b, data.meters, vehicles);
    GuidancePart guidance = BuildGuidance(b, vehicles.managers);
    HudPart hud = BuildHud(b, data, player, vehicles);
    BuildMeterBars(b, hud);
    BuildRefuelPoints(b, data.city, player);
    GameManager* hub = BuildLevel(b, data, player, vehicles, guidance, hud);
    BuildDay(b, data.city, hud, hub);
    BuildPedestrians(b, data.pedestrians, player, hub);
    // Moves the route line under the delivery bag, so it needs the results of both BuildVehicles
    // and BuildGuidance.
    BuildGuideLines(b, data.city, player, vehicles, guidance);
    BuildCityLife(b, data, vehicles, hud, hub);

    // Roots are gathered first and styled afterwards, so nothing ApplyLook does to the objects can
    // disturb the walk over them. This stays last, because an object built later would not be in
    // the list.
    std::vector<platform::GameObject*> roots;
    engine.ForEachObject([&](platform::GameObject& o) {
        if (!o.transform().parent()) roots.push_back(&o);
    });
    for (platform::GameObject* root : roots) ApplyLook(*root, data.look);
}

}  // namespace courier
