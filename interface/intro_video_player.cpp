#include "interface/intro_video_player.h"

#include "interface/sound_manager.h"
#include "platform/engine.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"

namespace courier {

using platform::PlayerPrefs;

void IntroVideoPlayer::Start() {
    if (PlayerPrefs::GetInt(kVideoPrefKey, 0) != 0) return;
    // The offer is used up only once the video is on screen (OnStarted): a switch still off, or a video
    // that never gets going, leaves it for a later launch.
    if (GARemoteconfig::video_Intro != 1) return;
    SetUp();
    if (!videoPlayer) {
        platform::Log::Error("IntroVideoPlayer on '" + gameObject()->name +
                             "': no video player on its object; the intro is not shown");
        return;
    }
    platform::SetActive(loadingUI, true);
    platform::SetActive(skipPrompt, false);
    platform::SetActive(videoUI, false);
    videoPlayer->Prepare();
    if (SoundManager::instance) SoundManager::instance->stopAllbgSounds();
    if (MaxAdsManager::Insatance) MaxAdsManager::Insatance->HideBanner();
}

void IntroVideoPlayer::SetUp() {
    videoPlayer = GetComponent<platform::VideoPlayer>();
    if (!videoPlayer) return;
    videoPlayer->prepareCompleted.Add(this, [this] { OnPrepared(); });
    videoPlayer->started.Add(this, [this] { OnStarted(); });
    videoPlayer->loopPointReached.Add(this, [this] { OnFinished(); });
}

void IntroVideoPlayer::OnDestroy() {
    if (!videoPlayer) return;
    videoPlayer->prepareCompleted.Remove(this);
    videoPlayer->started.Remove(this);
    videoPlayer->loopPointReached.Remove(this);
}

void IntroVideoPlayer::OnPrepared() {
    isPrepared = true;
    videoPlayer->Play();
}

void IntroVideoPlayer::OnStarted() {
    // The video is on screen now: only from here has the once-per-install offer been used.
    PlayerPrefs::SetInt(kVideoPrefKey, 1);
    platform::SetActive(loadingUI, false);
    if (skipable) platform::SetActive(skipPrompt, true);
    platform::SetActive(videoUI, true);
}

void IntroVideoPlayer::SkipVideo() {
    if (videoPlayer) videoPlayer->Stop();
    OnFinished();
}

void IntroVideoPlayer::OnFinished() {
    videoFinished = true;
    platform::SetActive(loadingUI, false);
    platform::SetActive(videoUI, false);
    if (SoundManager::instance) SoundManager::instance->PlayMusic();
}

void IntroVideoPlayer::LoadNextScene() {
    if (!nextSceneName.empty() && SoundManager::instance) platform::SceneManager::LoadScene(nextSceneName);
}

}  // namespace courier
