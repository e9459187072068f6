#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace courier {

/// The start-up scene's consent gate: on the first run only the privacy-consent panel shows, and nothing
/// of the ad networks runs until the player accepts; afterwards every launch goes straight to the loading
/// screen, cycles the loading phrases and switches both ad networks on.
class Splash : public platform::Behaviour {
public:
    static constexpr const char* kPolicyKey = "policy";

    platform::Ref<platform::GameObject> privacyPolicyPanel;
    platform::Ref<platform::GameObject> Loading;
    /// Host objects of the second and of the primary ad network; inactive until consent.
    platform::Ref<platform::GameObject> secondAdsHost, primaryAdsHost;
    platform::Ref<platform::Text> _loadingText;
    float loadingTime = 10;  // nothing reads it
    /// The privacy-policy page (a setting).
    std::string privacyPolicyUrl;

    void Start() override;
    /// The consent button.
    void Accept();
    void PrivacyPolicy();
    /// Loads build index 1 (nothing calls it).
    void LoadNextScene();
    platform::Routine delay();

private:
    void SwitchOn();
    platform::Routine Phrases();
};

/// The smoothed loading bar. With `isSplashLoading` it loads `sceneName` in the background once the bar
/// passes 0.3 and lets the scene activate only once both the bar and the load are at 0.9; when the bar
/// passes 0.6 a returning player may get an app-open ad.
class Splash_Loading : public platform::Behaviour {
public:
    platform::Ref<platform::Image> m_loadingFiller;
    std::string sceneName;
    bool isSplashLoading = false;
    float speedFactor = 1;

    float nLerp = 0;
    float progress_ = 0;
    std::shared_ptr<platform::AsyncOperation> asyncOperation;
    bool asyncStarted = false;
    bool isFinished = false;
    bool onceFlag = false;
    int fillValue = 0;  // nothing reads it
    bool AllowLerp = false, m_autoSceneActivation = true, m_showLoadingPanel = true;
    float sceneSwitchTime = 5;

    /// Where the app-open request goes (the app-open ad manager); unset, the request is only logged.
    static inline std::function<void()> appOpenAdRequest;

    float fill() const { return fill_; }

    void OnEnable() override;
    void Start() override;
    void Update() override;
    /// Asks for an app-open ad when the remote switch and "FirstLevelComplete" are both exactly 1.
    void ShowAppOpenAd();

private:
    platform::Routine WaitForFinish();
    platform::Routine LoadRoutine();
    float fill_ = 0;
};

}  // namespace courier
