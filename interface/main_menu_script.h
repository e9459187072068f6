#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace courier {

/// The menu's buttons: play (after a 4 s loading cover), the first-run tutorial, the links, exit, and the
/// legacy coin key "Cash" (which never reaches the wallet).
class MainMenuScript : public platform::Behaviour {
public:
    static constexpr const char* kStartTutKey = "startTut";
    /// Build index the play button loads.
    static constexpr int kPlayScene = 2;

    /// Shown while the play button waits.
    platform::Ref<platform::GameObject> Loading;
    int coinsToAdd = 0;
    /// Link settings: the privacy page, the maker's developer page, the app's store identifier.
    std::string privacyPolicyUrl, moreAppsUrl, applicationIdentifier;

    void OnEnable() override;

    void PlayClicked();
    /// Loads build index 2 (4 s of game time after the play button).
    void LoadNextScene();
    void StartTutorial();
    void privacyLink();
    void LikeClicked();
    void MoreAppsClicked();
    void ConfirmExit();
    void DoubleDailyReward();
    void AddCoins(int n);
    void WatchVideoForCash(int cash);
    void WatchVideoForCashGarage(int cash);
    void UpdateCashText();
    void CheckInternetConnection();

    // Public operations with no effect.
    void WatchVideoToDoubleReward() {}
    void ShowExitdialouge() {}
    void selectchoiceLevel(int) {}
    void InternetResponce(bool) {}
    void SendWifi_Event(bool) {}

private:
    platform::Routine TutorialAfterDelay();
};

/// A panel that removes itself as soon as it starts.
class BeforePlayPanel : public platform::Behaviour {
public:
    void Start() override;
};

}  // namespace courier
