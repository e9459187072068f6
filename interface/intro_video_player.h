#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/video.h"

namespace courier {

/// The one-time intro video over the menu: offered at most once per install, played only when the remote
/// switch asks for it, with the music stopped meanwhile. Finishing and skipping end it the same way; neither
/// loads a scene.
class IntroVideoPlayer : public platform::Behaviour {
public:
    static constexpr const char* kVideoPrefKey = "videoPref";

    bool skipable = true;
    std::string nextSceneName = "MainMenu";
    platform::Ref<platform::GameObject> loadingUI, skipPrompt, videoUI;
    platform::VideoClip videoClip;  // authored; the player's own clip is what plays
    platform::Ref<platform::VideoPlayer> videoPlayer;
    bool isPrepared = false, videoFinished = false;  // nothing reads them

    void Start() override;
    void OnDestroy() override;
    /// The skip button.
    void SkipVideo();
    /// Loads `nextSceneName` when it is set and the sound manager exists (bound in scene data only).
    void LoadNextScene();
    void ShowBannerOnFrequency() {}

private:
    void SetUp();
    void OnPrepared();
    void OnStarted();
    void OnFinished();
};

}  // namespace courier
