/*
 * Turns the menu's button presses into scene loads, store and web links, and saved coin amounts.
 * Both ways into play wait before loading: the play button raises a cover and uses a timed call,
 * while the tutorial uses a routine and raises no cover. Coins are kept in the preference store
 * under `Data_GP::kCashKey`; the video buttons only record an amount in `Data_GP` statics and add
 * nothing themselves.
 */
#include "interface/main_menu_script.h"

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/sdk/sdk_registry.h"
#include "progression/data_gp.h"

namespace courier {

using platform::PlayerPrefs;

void MainMenuScript::OnEnable() {
    // Added once per menu: the event outlives the menu, and a listener per enable would pile up.
    if (!Data_GP::_updateCashText.Has(this)) Data_GP::_updateCashText.Add(this, [this] { UpdateCashText(); });
    if (PlayerPrefs::GetInt(kStartTutKey, 0) == 0) PlayerPrefs::SetInt(kStartTutKey, 1);
}

void MainMenuScript::PlayClicked() {
    platform::SetActive(Loading, true);
    Invoke("LoadNextScene", 4.0f, [this] { LoadNextScene(); });
}

void MainMenuScript::LoadNextScene() {
    platform::SceneManager::LoadScene(kPlayScene);
}

void MainMenuScript::StartTutorial() {
    StartAsync(TutorialAfterDelay());
}

platform::Routine MainMenuScript::TutorialAfterDelay() {
    co_await platform::Delay{4000};
    platform::SceneManager::LoadScene("GamePlay");
}

void MainMenuScript::privacyLink() {
    platform::Application::OpenURL(privacyPolicyUrl);
}

void MainMenuScript::LikeClicked() {
    // Without an identifier the link would end at `id=` and name no app.
    if (applicationIdentifier.empty()) {
        platform::Log::Error("MainMenuScript: no application identifier; the store page is not opened");
        return;
    }
    platform::Application::OpenURL("market://details?id=" + applicationIdentifier);
}

void MainMenuScript::MoreAppsClicked() {
    platform::Application::OpenURL(moreAppsUrl);
}

void MainMenuScript::ConfirmExit() {
    engine().RequestQuit();
}

void MainMenuScript::DoubleDailyReward() {
    AddCoins(coinsToAdd);
}

void MainMenuScript::AddCoins(int n) {
    // An absent key counts as 0, so a first gain of 50 stores 50. The saturating sum keeps a huge
    // balance from wrapping round.
    PlayerPrefs::SetInt(Data_GP::kCashKey,
                        platform::SaturatingAdd(PlayerPrefs::GetInt(Data_GP::kCashKey, 0), n));
}

void MainMenuScript::WatchVideoForCash(int cash) {
    Data_GP::_adstype = Data_GP::AdsType::cash;
    Data_GP::newCash = cash;
}

void MainMenuScript::WatchVideoForCashGarage(int cash) {
    // Unlike `WatchVideoForCash`, this leaves `_adstype` as it was.
    Data_GP::newCash = cash;
}

void MainMenuScript::UpdateCashText() {
    (void)PlayerPrefs::GetInt(Data_GP::kCashKey, 0);  // the menu shows no cash label
}

void MainMenuScript::CheckInternetConnection() {
    (void)platform::sdk::SdkRegistry::reachability();
}

void BeforePlayPanel::Start() {
    platform::Destroy(gameObject());
}

}  // namespace courier
