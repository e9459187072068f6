// The settings panel, the rating panel and the reward animations as the shipped gameplay scene puts
// them in front of a player: reached through their buttons and the coin pipeline.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/global_constant.h"
#include "interface/sound_manager.h"
#include "interface/ui_manager.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/game/shipped_scene_fixture.h"

namespace courier {
namespace {

using platform::GameObject;
using Names = std::vector<std::string>;

// Drives the HUD as a player would, by pressing buttons and moving sliders found by their path
// under the "HUD" object, and then checks what is shown, saved, played and sent to the recording
// SDK. The helpers turn a missing object into null or false, so a wrong path fails an assertion.
// Saved values and SDK calls are mostly read after a further frame. The payment tests write
// GlobalConstant::CoinsToAdd before calling UpdateCashPanel with the same amount.
class HudPanelsTest : public testing_support::ShippedGameplayScene {
protected:
    // Paths are relative to the HUD object. Returns null when the HUD or any part of the path is
    // missing.
    GameObject* Under(const std::string& path) {
        GameObject* hud = w.e().Find("HUD");
        platform::Transform* t = hud ? hud->transform().Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // False when the object or its button is missing, and otherwise what Press() reports, so a
    // true result means the tap was accepted.
    bool Tap(const std::string& path) {
        GameObject* o = Under(path);
        auto* button = o ? o->GetComponent<platform::Button>() : nullptr;
        return button && button->Press();
    }
    platform::Slider* Slider(const std::string& name) {
        GameObject* o = Under("Settings/SettingsPanel/" + name);
        return o ? o->GetComponent<platform::Slider>() : nullptr;
    }
    bool Shown(const std::string& path) {
        GameObject* o = Under(path);
        return o && o->activeInHierarchy();
    }
    bool RunUntilShown(const std::string& path, float seconds) {
        // Steps a sixtieth of a second at a time and stops at the first frame that shows the
        // object, so a test can go on from the moment it appears.
        for (float t = 0; t < seconds && !Shown(path); t += 1.0f / 60.0f) w.Step();
        return Shown(path);
    }
    /// Effects started on the sound hub's effects source with `clip`.
    int Plays(const std::string& clip, float volume = -1) {
        const auto& plays = SoundManager::instance->soundsAudioSource->plays;
        return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const auto& p) {
            // A negative volume, the default, matches plays at any volume; otherwise the volume
            // must be exactly equal.
            return p.clip == clip && (volume < 0 || p.volume == volume);
        }));
    }
};

TEST_F(HudPanelsTest, TheSettingsButtonOpensThePanelAndEachSliderSavesAndApplies) {
    // Set before the first frame, so that the click can be heard and the slider has a value other
    // than full to show.
    platform::PlayerPrefs::SetFloat("sounds", 0.5f);
    w.Step();
    ASSERT_FALSE(Shown("Settings/SettingsPanel"));
    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_TRUE(Shown("Settings/SettingsPanel"));
    EXPECT_EQ(Plays(SoundManager::instance->buttonClickClip), 1) << "any volume above zero clicks";
    EXPECT_EQ(Slider("SoundSlider")->value(), 0.5f);
    EXPECT_EQ(Slider("MusicSlider")->value(), 1.0f);

    // Four different values, so a slider wired to another one's key or effect would be caught.
    Slider("SoundSlider")->SetValue(0.25f);
    Slider("MusicSlider")->SetValue(0.75f);
    Slider("HapticSlider")->SetValue(0.0f);
    Slider("GraphicsSlider")->SetValue(4.0f);
    w.Step();
    EXPECT_EQ(w.SavedFloat("sounds"), 0.25f);
    EXPECT_EQ(w.SavedFloat("MusicKey"), 0.75f);
    EXPECT_EQ(w.SavedFloat("VibrationKey"), 0.0f);
    EXPECT_EQ(w.SavedFloat("Quality"), 4.0f);
    EXPECT_EQ(SoundManager::instance->soundsAudioSource->volume, 0.25f);
    EXPECT_EQ(SoundManager::instance->bgAudioSource->volume, 0.75f);
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 4);

    // Closed and opened again, the panel shows what was saved, the graphics choice included.
    ASSERT_TRUE(Tap("Settings/SettingsPanel/CloseButton"));
    EXPECT_FALSE(Shown("Settings/SettingsPanel"));
    ASSERT_TRUE(Tap("SettingsButton"));
    EXPECT_EQ(Slider("GraphicsSlider")->value(), 4.0f);
    EXPECT_EQ(Slider("HapticSlider")->value(), 0.0f);

    // With the haptics off the phone's offer chimes without buzzing; on again, the next offer buzzes.
    w.Seconds(2.5f);
    ASSERT_TRUE(UiManager::instance->_OrderDetailCanvas->activeInHierarchy());
    EXPECT_EQ(Plays(SoundManager::instance->orderClip), 1);
    EXPECT_TRUE(sdk.haptics->played.empty());
    Slider("HapticSlider")->SetValue(1.0f);
    // The first offer is left unanswered, and the next one chimes within these 20.5 s. Exactly one
    // buzz is expected, as the first offer came with the haptics off.
    w.Seconds(20.5f);
    EXPECT_EQ(Plays(SoundManager::instance->orderClip), 2);
    EXPECT_EQ(sdk.haptics->played, std::vector<platform::sdk::HapticPattern>{platform::sdk::HapticPattern::LightImpact});
}

TEST_F(HudPanelsTest, TheSavedGraphicsChoiceIsAppliedWhenTheSceneStartsWithoutOpeningThePanel) {
    platform::PlayerPrefs::SetFloat("Quality", 4.0f);
    // The preference is written after the fixture's scene, so the scene is loaded again to make
    // its start read it.
    w.e().LoadScene(kGameplayScene);
    w.Frames(2);
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 4);
    EXPECT_FALSE(Shown("Settings/SettingsPanel"));
}

TEST_F(HudPanelsTest, AHighRatingThanksThePlayerAndOpensTheReviewPromptOnce) {
    w.Step();
    UiManager::instance->ShowRatingPanel();
    w.Step();
    EXPECT_EQ(sdk.analytics->Names("design").back(), "rateuspanel_opened");
    ASSERT_TRUE(Tap("RatingPanel/Stars/Star_5"));
    // Tapping the fifth star must fill the four before it as well.
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(Shown("RatingPanel/Stars/Star_" + std::to_string(k) + "/Filled"));
    EXPECT_FALSE(Shown("RatingPanel/Stars/Hand"));
    ASSERT_TRUE(Shown("RatingPanel/ThanksPopup"));
    w.Step();
    EXPECT_EQ(sdk.review->calls, (Names{"request", "launch 1"}));
    EXPECT_EQ(w.SavedInt("RATEUSCONTER"), 1);
    ASSERT_TRUE(Tap("RatingPanel/ThanksPopup/CloseButton"));
    EXPECT_FALSE(Shown("RatingPanel"));

    // Rated once, the panel never shows again.
    UiManager::instance->ShowRatingPanel();
    w.Step();
    EXPECT_FALSE(Shown("RatingPanel"));
    // Still the two calls from the first rating: showing the panel again neither requests nor
    // launches another review.
    EXPECT_EQ(sdk.review->calls.size(), 2u);
}

TEST_F(HudPanelsTest, ALowRatingOrLaterClosesThePanelWithoutThePrompt) {
    for (const char* close : {"RatingPanel/RateButton", "RatingPanel/LaterButton"}) {
        SCOPED_TRACE(close);
        // The panel stays closed once this key marks a rating as given, so it is removed to let
        // each pass open the panel afresh.
        platform::PlayerPrefs::DeleteKey("RATEUSCONTER");
        UiManager::instance->ShowRatingPanel();
        w.Step();
        ASSERT_TRUE(Tap("RatingPanel/Stars/Star_3"));
        EXPECT_FALSE(Shown("RatingPanel/ThanksPopup"));
        EXPECT_FALSE(Shown("RatingPanel/Stars/Star_4/Filled"));
        ASSERT_TRUE(Tap(close));
        EXPECT_FALSE(Shown("RatingPanel"));
        w.Step();
        EXPECT_TRUE(sdk.review->calls.empty());
    }
    // Read after both passes, because each closing button sends its own event.
    const Names design = sdk.analytics->Names("design");
    EXPECT_NE(std::find(design.begin(), design.end(), "rateus_clicked"), design.end());
    EXPECT_NE(std::find(design.begin(), design.end(), "maybelater_clicked"), design.end());
}

TEST_F(HudPanelsTest, APaymentFliesTheCoinsAndTheNotesToTheCashCounter) {
    w.Step();
    GlobalConstant::CoinsToAdd = 40;
    UiManager::instance->UpdateCashPanel(40);
    // Waits for the coins to appear instead of a fixed time, so the 3.1 s below count from the
    // start of the flight.
    ASSERT_TRUE(RunUntilShown("CoinBurst/Coins", 2.0f));
    EXPECT_TRUE(Shown("CashNotes"));
    // The reward panel is in front of its UI camera while it shows.
    auto* canvas = UiManager::instance->GetRewardedPanel->GetComponent<platform::Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->renderMode, platform::Canvas::RenderMode::ScreenSpaceCamera);
    EXPECT_TRUE(Shown("UICamera"));
    w.Seconds(3.1f);
    EXPECT_FALSE(UiManager::instance->GetRewardedPanel->activeSelf());
    EXPECT_EQ(canvas->renderMode, platform::Canvas::RenderMode::ScreenSpaceOverlay);
    EXPECT_FALSE(Shown("UICamera"));
    EXPECT_FALSE(Shown("CoinBurst/Coins"));
    EXPECT_FALSE(Shown("CashNotes")) << "every note came back, so the flight switched itself off";
    // The volume of 0.5 picks out the arrival sounds from other plays of the same clip. There are
    // ten for a payment of 40, so the number follows the coins and not the money.
    EXPECT_EQ(Plays(SoundManager::instance->cashCounterSound, 0.5f), 10) << "one arrival sound per coin";
    EXPECT_TRUE(Under("CoinBurst/CoinParticles")->GetComponent<platform::ParticleSystem>()->isPlaying());

    // The next payment flies them again.
    GlobalConstant::CoinsToAdd = 10;
    // A second payment shows that the coins and notes were put back in a state from which they can
    // fly again.
    UiManager::instance->UpdateCashPanel(10);
    ASSERT_TRUE(RunUntilShown("CoinBurst/Coins", 2.0f));
    EXPECT_TRUE(Shown("CashNotes"));
}

TEST_F(HudPanelsTest, TheFailedBarAndTheNewDayPanelCloseThemselves) {
    w.Step();
    // Both panels are held to the same two seconds: still open after 1.9 s and closed by 2.1 s,
    // with nothing pressed.
    for (auto* panel : {&UiManager::instance->FailedBar, &UiManager::instance->startNewDayPanel}) {
        (*panel)->SetActive(true);
        w.Seconds(1.9f);
        EXPECT_TRUE((*panel)->activeSelf());
        w.Seconds(0.2f);
        EXPECT_FALSE((*panel)->activeSelf());
    }
}

}  // namespace
}  // namespace courier
