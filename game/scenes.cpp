#include "game/scenes.h"

#include <string>
#include <vector>

#include "game/gameplay_scene.h"
#include "game/look.h"
#include "game/scene_builder.h"
#include "interface/intro_video_player.h"
#include "interface/main_menu_script.h"
#include "interface/setting_controller.h"
#include "interface/sound_manager.h"
#include "interface/splash.h"
#include "platform/video.h"
#include "progression/ads_ids.h"
#include "progression/data_gp.h"
#include "services/analytics_manager.h"
#include "services/app_open_ads.h"
#include "services/frame_rate_governor.h"
#include "services/google_admob_controller.h"
#include "services/max_ads_manager.h"
#include "services/remote_config.h"

namespace courier {

using platform::Engine;
using platform::GameObject;

namespace {

/// The scene's roots as they stand now, for the look.
void ApplyLookToRoots(Engine& engine, const LookData& look) {
    std::vector<GameObject*> roots;
    engine.ForEachObject([&](GameObject& o) {
        if (!o.transform().parent()) roots.push_back(&o);
    });
    for (GameObject* root : roots) ApplyLook(*root, look);
}

}  // namespace

void BuildStartupScene(Engine& engine, const GameData& data) {
    SceneBuilder b{engine};
    // The first-run defaults are written as soon as the game first starts.
    b.Obj("AdsIds")->AddComponent<AdsIds>();
    // The remote values' holders listen from the first frame on (the server's answer comes a frame or two
    // after launch), and the sound hub is there for the intro, which stops and restarts its music over the
    // menu. All three are kept across scene loads.
    // The analytics dispatcher reports from the first frame ("_gameopen") and is kept across scene loads.
    if (!AnalyticsManager::instance) {
        platform::GameObject* analytics = b.Obj("AnalyticsManager");
        analytics->AddComponent<AnalyticsManager>();
        analytics->AddComponent<FrameRateGovernor>();
    }
    if (!GARemoteconfig::Instance) b.Obj("GARemoteconfig")->AddComponent<GARemoteconfig>();
    if (!firebasecall::Instance) b.Obj("firebasecall")->AddComponent<firebasecall>();
    if (!SoundManager::instance) b.Obj("SoundManager")->AddComponent<SoundManager>();
    // The ad networks' hosts wait, switched off, for consent; once on they are kept across scene loads.
    platform::Ref<GameObject> secondHost, primaryHost;
    if (!GoogleAdMobController::instance) {
        secondHost = b.Obj("GoogleAdMobController", nullptr, false);
        secondHost->AddComponent<GoogleAdMobController>();
        if (!AppOpenAdLauncher::Instance) secondHost->AddComponent<AppOpenAdLauncher>();
    }
    // The loading screen's app-open step reaches the second network's app-open ads.
    Splash_Loading::appOpenAdRequest = [] { AppOpenAdManager::Instance().ShowAdIfAvailable(); };
    if (!MaxAdsManager::Insatance) {
        primaryHost = b.Obj("MaxAdsManager", nullptr, false);
        primaryHost->AddComponent<MaxAdsManager>();
    }

    GameObject* canvas = b.Obj("StartupCanvas");
    GameObject* consent = b.Obj("PrivacyPolicyPanel", canvas, false);
    b.Label("Message", consent,
            "Before you ride: we use your data to show ads and to improve the game. Read our privacy policy "
            "and accept to continue.");
    GameObject* loading = b.Obj("Loading", canvas, false);
    auto* bar = loading->AddComponent<Splash_Loading>();
    bar->m_loadingFiller = b.Obj("LoadingBar", loading)->AddComponent<platform::Image>();
    bar->m_loadingFiller->fillAmount = 0;
    bar->sceneName = data.startup.loadingScene;
    bar->isSplashLoading = true;
    bar->speedFactor = data.startup.loadingSpeed;

    auto* splash = b.Obj("Splash")->AddComponent<Splash>();
    splash->privacyPolicyPanel = consent;
    splash->Loading = loading;
    splash->secondAdsHost = secondHost;
    splash->primaryAdsHost = primaryHost;
    splash->_loadingText = b.Label("LoadingText", loading);
    splash->privacyPolicyUrl = data.privacyPolicyUrl;
    b.Label("Label", b.NewButton("AcceptButton", consent, [splash] { splash->Accept(); })->gameObject(), "Accept");
    b.Label("Label", b.NewButton("PrivacyButton", consent, [splash] { splash->PrivacyPolicy(); })->gameObject(),
            "Privacy policy");
    ApplyLookToRoots(engine, data.look);
}

void BuildMenuScene(Engine& engine, const GameData& data) {
    SceneBuilder b{engine};
    b.Obj("Data_GP")->AddComponent<Data_GP>();

    GameObject* canvas = b.Obj("MenuCanvas");
    auto* menu = canvas->AddComponent<MainMenuScript>();
    menu->privacyPolicyUrl = data.privacyPolicyUrl;
    menu->moreAppsUrl = data.developerPageUrl;
    menu->applicationIdentifier = data.appIdentifier;
    b.Label("Title", canvas, "Courier");
    auto button = [&](const std::string& name, const std::string& label, void (MainMenuScript::*action)()) {
        GameObject* o = b.NewButton(name, canvas, [menu, action] { (menu->*action)(); })->gameObject();
        o->AddComponent<ButtonSoundEffect>();
        b.Label("Label", o, label);
    };
    button("PlayButton", "Play", &MainMenuScript::PlayClicked);
    button("TutorialButton", "Tutorial", &MainMenuScript::StartTutorial);
    button("PrivacyButton", "Privacy policy", &MainMenuScript::privacyLink);
    button("LikeButton", "Rate us", &MainMenuScript::LikeClicked);
    button("MoreAppsButton", "More games", &MainMenuScript::MoreAppsClicked);
    button("ExitButton", "Exit", &MainMenuScript::ConfirmExit);
    GameObject* cover = b.Obj("Loading", canvas, false);
    b.Label("Label", cover, "Loading...");
    menu->Loading = cover;
    b.Obj("BeforePlayPanel", canvas)->AddComponent<BeforePlayPanel>();

    // The intro plays over the menu; its parts stay hidden unless it is offered.
    GameObject* intro = b.Obj("IntroVideo");
    auto* video = intro->AddComponent<platform::VideoPlayer>();
    video->clip = {data.startup.introClip, data.startup.introSeconds};
    auto* player = intro->AddComponent<IntroVideoPlayer>();
    player->videoClip = video->clip;
    player->loadingUI = b.Obj("LoadingUI", intro, false);
    b.Label("Label", player->loadingUI.get(), "Loading video...");
    player->videoUI = b.Obj("VideoUI", intro, false);
    b.Label("Label", player->videoUI.get(), "Intro video");
    GameObject* skip = b.NewButton("SkipPrompt", intro, [player] { player->SkipVideo(); }, false)->gameObject();
    b.Label("Label", skip, "Skip");
    player->skipPrompt = skip;
    ApplyLookToRoots(engine, data.look);
}

void RegisterScenes(Engine& engine, std::shared_ptr<const GameData> data) {
    engine.AddScene(std::string(kStartupSceneName), [data](Engine& e) { BuildStartupScene(e, *data); });
    engine.AddScene(std::string(kMenuSceneName), [data](Engine& e) { BuildMenuScene(e, *data); });
    engine.AddScene(std::string(kGameplaySceneName), [data](Engine& e) { BuildGameplayScene(e, *data); });
}

}  // namespace courier
