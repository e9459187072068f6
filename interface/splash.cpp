/*
 * Runs the start-up scene in two independent parts. Splash reads the stored consent and either
 * opens the loading screen or waits for Accept, which does the same work and stores the answer.
 * Splash_Loading drives its bar by elapsed time, not by load progress, and uses points along the
 * bar to start the load, release the ad request and let the new scene in.
 */
#include "interface/splash.h"

#include <algorithm>
#include <cmath>

#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "platform/log.h"
#include "services/remote_config.h"

namespace courier {

using platform::PlayerPrefs;

// ---------------------------------------------------------------- consent gate

void Splash::Start() {
    // A missing key reads as 0, which means no consent yet.
    if (PlayerPrefs::GetInt(kPolicyKey, 0) != 0) {
        platform::SetActive(Loading, true);
        StartCoroutine(Phrases());
        SwitchOn();
        platform::SetActive(privacyPolicyPanel, false);
        return;
    }
    platform::SetActive(Loading, false);
    platform::SetActive(privacyPolicyPanel, true);
}

void Splash::Accept() {
    platform::SetActive(privacyPolicyPanel, false);
    platform::SetActive(Loading, true);
    SwitchOn();
    StartCoroutine(Phrases());
    PlayerPrefs::SetInt(kPolicyKey, 1);
}

void Splash::SwitchOn() {
    platform::SetActive(secondAdsHost, true);
    platform::SetActive(primaryAdsHost, true);
}

void Splash::PrivacyPolicy() {
    platform::Application::OpenURL(privacyPolicyUrl);
}

void Splash::LoadNextScene() {
    platform::SceneManager::LoadScene(1);
}

platform::Routine Splash::delay() {
    co_return;
}

platform::Routine Splash::Phrases() {
    const std::size_t count = GlobalConstant::loadingPhrases.size();
    // Never finishes by itself; with three phrases the index runs 0, 1, 2, 0.
    for (std::size_t i = 0;; i = (i + 1) % count) {
        if (_loadingText) _loadingText->text = std::string(GlobalConstant::loadingPhrases[i]);
        co_await platform::WaitForSeconds{2.0f};
    }
}

// ---------------------------------------------------------------- loading bar

void Splash_Loading::OnEnable() {
    asyncOperation.reset();
    onceFlag = false;
    asyncStarted = false;
    // The bar advances by scaled time, so a pause left over from earlier would hold it still.
    platform::Time::SetTimeScale(1.0f);
    nLerp = 0;
    fill_ = 0;
    if (m_loadingFiller) m_loadingFiller->fillAmount = 0;
    progress_ = 0;
}

void Splash_Loading::Start() {
    StartCoroutine(WaitForFinish());
}

platform::Routine Splash_Loading::WaitForFinish() {
    // A named awaiter: this compiler mishandles a capturing temporary inside co_await.
    const platform::WaitUntil finished{[this] { return isFinished; }};
    co_await finished;
    ShowAppOpenAd();
}

void Splash_Loading::Update() {
    const float dt = platform::Time::deltaTime();
    if (asyncOperation) progress_ = asyncOperation->progress;
    // Closes a share of the remaining gap each frame: at speed 1 and 0.02 s frames the value goes
    // 0, 2, 3.96. The clamp stops a long frame from overshooting.
    nLerp += (100.0f - nLerp) * std::clamp(dt * speedFactor, 0.0f, 1.0f);
    // Follows the first value at two thirds of its rate, which softens the start.
    fill_ += (nLerp / 100.0f - fill_) * std::clamp(dt * speedFactor / 1.5f, 0.0f, 1.0f);
    if (m_loadingFiller) m_loadingFiller->fillAmount = fill_;
    fillValue = static_cast<int>(std::ceil(fill_ * 100.0f));
    if (!isSplashLoading) return;
    if (fill_ >= 0.3f && !asyncStarted) {
        asyncStarted = true;
        StartCoroutine(LoadRoutine());
    }
    // Releases WaitForFinish, which then asks for the ad.
    if (fill_ >= 0.6f) isFinished = true;
    // A load whose activation is held back stops at 0.9, so waiting for 1 here would never end.
    if (fill_ >= 0.9f && asyncOperation && asyncOperation->progress >= 0.9f && !onceFlag) {
        onceFlag = true;
        asyncOperation->allowSceneActivation = true;
    }
}

platform::Routine Splash_Loading::LoadRoutine() {
    auto op = platform::SceneManager::LoadSceneAsync(sceneName);
    op->allowSceneActivation = false;
    asyncOperation = op;
    // The lambda holds its own share of the operation, so it outlives a reset of asyncOperation in
    // OnEnable.
    const platform::WaitUntil loaded{[op] { return op->isDone; }};
    co_await loaded;
}

void Splash_Loading::ShowAppOpenAd() {
    if (GARemoteconfig::appopen_splash != 1 || PrefsManager::FirstLevelComplete() != 1) return;
    platform::Debug::Log("Appopen Show on start");
    if (appOpenAdRequest) appOpenAdRequest();
}

}  // namespace courier
