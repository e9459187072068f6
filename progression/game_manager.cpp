/*
 * Switches what concerns the whole scene and answers questions about the current order and
 * customer for code that knows only the hub. Awake publishes the object, then Start subscribes to
 * memory warnings, begins the staged start and sets the rain timer. That timer flips isRaining and
 * passes it to EnableRain, which sets particles, sound and sky together. ConvertToDay and
 * ConvertToNight are a pair working on the same shared materials, so what one sets the other has
 * to set back. Scene references may be unset, and the steps that need them are then skipped.
 */
#include "progression/game_manager.h"

#include "core/hud.h"
#include "core/prefs_manager.h"
#include "core/sound_board.h"
#include "platform/engine.h"
#include "platform/minimap.h"
#include "progression/day_cycle_system.h"
#include "progression/customer.h"
#include "progression/level.h"
#include "progression/level_sequence_manager.h"
#include "progression/order_manager.h"
#include "progression/tutorial_manager.h"

namespace courier {

using platform::SetActive;

void GameManager::Awake() {
    // The same object is published under both types, so code that includes only the hub header
    // reaches it through GameHub.
    instance = this;
    GameHub::instance = this;
}

void GameManager::Start() {
    // The handler captures this and is registered with this as its key; OnDisable removes it by
    // that key, so it is not called on an object that is gone.
    platform::MemoryPressure::usageChanged().Add(this,
                                                 [this](platform::MemoryUsage level) { OnMemoryUsageChanged(level); });
    StartAsync(StagedStart());
    if (PrefsManager::FirstLevelComplete() == 1 && _PlayerLine) _PlayerLine->SetActive(true);
    // The first turn comes after one full period: dry from 0 to 180 seconds, rain from 180 to 360,
    // then dry again.
    InvokeRepeating("ToggleRain", kRainPeriod, kRainPeriod, [this] { ToggleRain(); });
    platform::RenderSettings::skybox().SetTexture("_Cubemap1", dayCubemap);
}

void GameManager::OnDisable() {
    platform::MemoryPressure::usageChanged().Remove(this);
}

bool GameManager::OrderActive() const {
    return OrderManager::instance && OrderManager::instance->isOrderActive;
}

// Follows manager, level and customer in turn and gives null as soon as one is missing. The caller
// gets a plain pointer and does not own the object.
platform::GameObject* GameManager::CurrentCustomer() const {
    const LevelSequenceManager* levels = LevelSequenceManager::instance.get();
    const Level* level = levels ? levels->currentLevel.get() : nullptr;
    return level && level->customer ? level->customer->gameObject() : nullptr;
}

// The two waits run one after the other, so the boards come on about 4000 ms after the start.
platform::Routine GameManager::StagedStart() {
    co_await platform::Delay{kStagedStartMs};
    if (NpcObject) NpcObject->SetActive(true);
    co_await platform::Delay{kStagedStartMs};
    if (AdBoardsObject) AdBoardsObject->SetActive(true);
}

void GameManager::OnMemoryUsageChanged(platform::MemoryUsage change) {
    // Lower levels are ignored, since unloading assets and collecting garbage can cause a visible
    // hitch.
    if (change != platform::MemoryUsage::Critical) return;
    platform::MemoryPressure::UnloadUnusedAssets();
    platform::MemoryPressure::CollectGarbage();
}

// The day is advanced before the level is built, and the route is reset last so that it ends on
// the player.
void GameManager::ActiveHomePoint() {
    ++activeHomePointCalls;
    if (Hud::instance && Hud::instance->DayCycleSystem)
        Hud::instance->DayCycleSystem->StartNewDayButtonClicked();
    if (LevelSequenceManager::instance) LevelSequenceManager::instance->InstantiateCurrentLevel();
    ResetTarget();
}

void GameManager::ResetTarget() {
    if (routes && _Player) routes->SetDestination(&_Player->transform());
}

void GameManager::ToggleRain() {
    // The flag is kept here; EnableRain just applies the status it is given.
    isRaining = !isRaining;
    EnableRain(isRaining);
}

void GameManager::EnableRain(bool status) {
    SetActive(RainParticles, status);
    if (SoundBoard::instance) {
        if (platform::AudioSource* loop = SoundBoard::instance->RainLoop()) {
            // Only the start waits for the sound setting: a loop started before the player turned the
            // sounds down must still stop with the rain.
            if (!status)
                loop->Stop();
            else if (SoundBoard::EffectsOn())
                loop->Play();
        }
    }
    platform::RenderSettings::skybox().SetTexture("_Cubemap1", status ? RainCubemap : dayCubemap);
}

// Undoes the glow of ConvertToNight: colour to black, map cleared and the shader keyword off. A
// null material is allowed, so callers pass their pointers unchecked.
void GameManager::RemoveEmission(platform::Material* material) {
    if (!material) return;
    material->SetColor("_EmissionColor", platform::Color{0, 0, 0, 1});
    material->SetTexture("_EmissionMap", "");
    material->DisableKeyword("_EMISSION");
}

// Materials keep their last values, so everything the night changes is written again here, not
// just the colours.
void GameManager::ConvertToDay() {
    if (PavementMat) PavementMat->SetColor(PavementDayColor);
    SetActive(NightLights, false);
    if (greyTiles) greyTiles->SetColor(PavementDayColor);
    if (BuildingsMat) BuildingsMat->SetColor(buildingDayBaseColor);
    if (BoardsMat) BoardsMat->SetColor(BoardsDayColor);
    RemoveEmission(BuildingsMat.get());
    RemoveEmission(BoardsMat.get());
    if (HouseMat) HouseMat->SetMainTexture(house_day_texture);
    if (WindowsMat) WindowsMat->SetMainTexture(windows_day_texture);
    RemoveEmission(WindowsMat.get());
}

void GameManager::ConvertToNight() {
    if (PavementMat) PavementMat->SetColor(PavementNightColor);
    if (BoardsMat) BoardsMat->SetColor(BoardsNightColor);
    if (greyTiles) greyTiles->SetColor(PavementNightColor);
    SetActive(NightLights, true);
    // Turns emission on for one material. A missing material is skipped, and an empty map name
    // leaves the current emission map in place.
    auto glow = [](platform::Material* m, platform::Color emission, const std::string& map) {
        if (!m) return;
        m->EnableKeyword("_EMISSION");
        m->SetColor("_EmissionColor", emission);
        if (!map.empty()) m->SetTexture("_EmissionMap", map);
    };
    if (BuildingsMat) BuildingsMat->SetColor(buildingNightBaseColor);
    glow(BuildingsMat.get(), buildingNightEmissionColor, buildings_night_emission_texture);
    glow(BoardsMat.get(), BoardsNightEmissionColor, boards_night_emission);
    if (HouseMat) HouseMat->SetMainTexture(house_night_texture);
    if (WindowsMat) WindowsMat->SetMainTexture(windows_night_texture);
    // The night texture serves as both main texture and emission map, so the glow follows the
    // window picture.
    glow(WindowsMat.get(), WindowsNightEmissionColor, windows_night_texture);
}

void GameManager::ResetPLayerPosition() {
    // Both objects are needed; if either is unset the player stays where he is.
    if (!_Player || !_playerDefaultPos) return;
    _Player->transform().SetPosition(_playerDefaultPos->transform().position());
    _Player->transform().SetRotation(_playerDefaultPos->transform().rotation());
}

void RainScript::Update() {
    GameManager* hub = GameManager::instance.get();
    if (!hub || !hub->_Player) return;
    const platform::Vec3 p = hub->_Player->transform().position();
    // Only x and z follow the player, while the height is fixed: a player at (10, 3, -5) puts the
    // rain at (10, 16, -5).
    transform().SetPosition({p.x, kHeight, p.z});
}

int GameManager::CurrentPickupType() const {
    // -1 stands for no order, so callers must test for it before treating the number as a pickup
    // type.
    if (!OrderManager::instance || !OrderManager::instance->currentOrderData) return -1;
    return static_cast<int>(OrderManager::instance->currentOrderData->_pickupType);
}

platform::Event<OrderData*>* GameManager::OrderFailedEvent() {
    // The event belongs to the order manager. Callers must check for null and not keep the pointer
    // beyond that manager's life.
    return OrderManager::instance ? &OrderManager::instance->OnOrderFailed : nullptr;
}

void GameManager::SetBagOutline(bool on) {
    if (_vehicleBagOutline) _vehicleBagOutline->SetEnabled(on);
}

void GameManager::SetBagHint(BagHint hint, bool on) {
    // Translates the hub's hint names into TutorialManager members. There is no default case, so a
    // new hint does nothing until it gets its own case.
    switch (hint) {
        case BagHint::VehicleBagArrow:
            TutorialManager::SetHint(&TutorialManager::VehicleBagArrow, on);
            break;
        case BagHint::PutItemInBag:
            TutorialManager::SetHint(&TutorialManager::PutItemInBag, on);
            break;
        case BagHint::DropItemInBag:
            TutorialManager::SetHint(&TutorialManager::DropItemInBag, on);
            break;
    }
}

}  // namespace courier
