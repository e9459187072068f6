// The audio hub, the settings panel and the click sound: one manager across scenes, effects heard at the
// saved volume, the settings written as the sliders move and the saved graphics choice kept.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface/setting_controller.h"
#include "interface/sound_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::PrefValue;
using testing_support::World;
using V = std::vector<std::string>;

// Fixture in which each test first calls Open for a new engine with chosen saved values, then adds
// a sound manager, a settings panel or both. The order matters: the panel applies its volumes when
// it is activated, so a manager that should receive them has to exist by then.
class SoundSettingsTest : public ::testing::Test {
protected:
    // The old world is destroyed before the new one is built; assigning directly would construct
    // the second engine while the first was still alive. The seeding function holds `save` by
    // reference, so it has to run before Open returns.
    void Open(std::map<std::string, PrefValue> save = {}) {
        world.reset();
        world = std::make_unique<World>([&save](platform::MemoryPrefsBackend& b) {
            for (auto& [key, value] : save) b.committed[key] = value;
        });
    }
    SoundManager* AddSoundManager() {
        return world->e().CreateObject("SoundManager")->AddComponent<SoundManager>();
    }
    platform::Slider* AddSlider(platform::GameObject* parent, const char* name, float max = 1.0f) {
        auto* slider = world->e().CreateObject(name, parent)->AddComponent<platform::Slider>();
        slider->maxValue = max;
        return slider;
    }
    /// A settings panel, built inactive, whose sliders are bound as the scene binds them; the graphics
    /// slider (0..5) starts at `graphicsSceneValue`.
    SettingController* BuildSettings(float graphicsSceneValue) {
        auto& e = world->e();
        auto* go = e.CreateObject("Settings");
        // Switched off before the controller is added, so the controller does not load its values
        // until the sliders are in place. Tests open the panel with SetActive(true).
        go->SetActive(false);
        settings = go->AddComponent<SettingController>();
        settings->soundSlider = AddSlider(go, "Sound");
        settings->musicSlider = AddSlider(go, "Music");
        settings->HapticSlider = AddSlider(go, "Haptic");
        settings->graphicsSlider = AddSlider(go, "Graphics", 5.0f);
        // Stands for the value stored in the scene, so it is set without counting as a move by the
        // player.
        settings->graphicsSlider->SetValueWithoutNotify(graphicsSceneValue);
        // The handlers look up `settings` when they run, not when they are bound. After a second
        // BuildSettings, an old slider would therefore act on the new controller.
        settings->soundSlider->onValueChanged.Add([this](float) { settings->SetSound(); });
        settings->musicSlider->onValueChanged.Add([this](float) { settings->SetMusic(); });
        settings->HapticSlider->onValueChanged.Add([this](float) { settings->SetVibration(); });
        settings->graphicsSlider->onValueChanged.Add([this](float) { settings->SetNewQuality(); });
        return settings;
    }
    // The -1 fallback lies outside every slider's range, so a key that was never written cannot be
    // mistaken for a saved 0.
    static float Pref(const char* key) { return platform::PlayerPrefs::GetFloat(key, -1.0f); }

    std::unique_ptr<World> world;
    SettingController* settings = nullptr;
};

TEST_F(SoundSettingsTest, ALaterManagerRemovesItselfAndTheFirstKeepsPlayingAcrossALoad) {
    Open();
    world->e().AddScene("A", [](platform::Engine&) {});
    world->e().AddScene("B", [](platform::Engine&) {});
    world->e().LoadSceneNow(0);
    auto* first = AddSoundManager();
    // Music is started before the scene change, so the check at the end shows that it outlasted
    // the load.
    first->PlayMusic();
    world->e().LoadSceneNow(1);
    world->Step();
    // A Ref is used because this object is expected to be destroyed: the Ref then tests false,
    // while a raw pointer would dangle.
    platform::Ref<SoundManager> second = AddSoundManager();
    // One frame lets the later manager's removal complete before the checks.
    world->Step();
    EXPECT_FALSE(second);
    ASSERT_TRUE(SoundManager::instance);
    EXPECT_EQ(SoundManager::instance.get(), first);
    EXPECT_TRUE(first->MusicPlaying());
    EXPECT_TRUE(first->bgAudioSource->loop);
}

// One rule for every gated effect: a saved volume above zero plays, at that volume. The chime and the
// thanks are never gated.
TEST_F(SoundSettingsTest, GatedEffectsPlayAtAnyVolumeAboveZeroAndTheChimeAlways) {
    struct Case {
        float sounds;
        V heard;
    };
    // The 0.99 case shows that the gate is "above zero" and not "at full volume". At 0 the click
    // drops out of the list but the chime remains.
    for (const Case& c : {Case{1.0f, {"buttonClickClip", "orderClip"}}, Case{0.99f, {"buttonClickClip", "orderClip"}},
                          Case{0.0f, {"orderClip"}}}) {
        SCOPED_TRACE(c.sounds);
        // A new world for each case, so the list of played sounds starts empty and cannot carry
        // over from the round before.
        Open({{"sounds", PrefValue::Float(c.sounds)}});
        auto* sound = AddSoundManager();
        auto* go = world->e().CreateObject("Button");
        auto* button = go->AddComponent<platform::Button>();
        go->AddComponent<ButtonSoundEffect>();
        button->Press();
        // At volume 0 the click never plays, so there is no effect volume to compare.
        if (c.sounds > 0) {
            EXPECT_FLOAT_EQ(sound->LastEffectVolume(), c.sounds);
        }
        // Comes after the press, which is why "orderClip" is last in every expected list.
        sound->PlayOrderSound();
        EXPECT_EQ(sound->Played(), c.heard);
    }
}

TEST_F(SoundSettingsTest, TheThanksCutsTheChimeButOneShotsOverlap) {
    Open();
    auto* sound = AddSoundManager();
    sound->PlayOrderSound();
    sound->PlaySfx("cashCounterSound", 0.5f);
    // The cash sound was a one-shot: it is recorded as played but leaves the chime as the source's
    // clip. The thanks below replaces that clip.
    EXPECT_EQ(sound->soundsAudioSource->clip, "orderClip");
    sound->PlayFemaleThanks();
    EXPECT_EQ(sound->soundsAudioSource->clip, "FemaleThanku");
    EXPECT_TRUE(sound->soundsAudioSource->isPlaying());
    EXPECT_EQ(sound->Played(), (V{"orderClip", "cashCounterSound", "FemaleThanku"}));
    // Index 1 is the second play, the cash sound, which must keep the volume it was given.
    EXPECT_FLOAT_EQ(sound->soundsAudioSource->plays[1].volume, 0.5f);
}

TEST_F(SoundSettingsTest, ButtonClickIsRemovedWhileTheEffectIsDisabled) {
    Open();
    auto* sound = AddSoundManager();
    auto* go = world->e().CreateObject("Button");
    auto* button = go->AddComponent<platform::Button>();
    auto* effect = go->AddComponent<ButtonSoundEffect>();
    // Disabling has to detach the click handler, not only silence it later, so the press below
    // reaches nothing.
    effect->SetEnabled(false);
    button->Press();
    EXPECT_TRUE(sound->Played().empty());
    effect->SetEnabled(true);
    button->Press();
    // Exactly one click: the press made while disabled is not replayed, and enabling again does
    // not attach the handler twice.
    EXPECT_EQ(sound->Played(), V{"buttonClickClip"});
}

TEST_F(SoundSettingsTest, OpeningLoadsTheSavedValuesAndMovingASliderSavesAndApplies) {
    // Three different values, so a slider wired to the wrong key would show up as a mismatch.
    Open({{"sounds", PrefValue::Float(0.25f)},
          {"MusicKey", PrefValue::Float(0.5f)},
          {"VibrationKey", PrefValue::Float(0.0f)}});
    // The manager exists before the panel opens, because the volumes checked below are applied
    // during opening.
    auto* sound = AddSoundManager();
    BuildSettings(2.0f)->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(settings->soundSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(settings->musicSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(settings->HapticSlider->value(), 0.0f);
    EXPECT_FLOAT_EQ(sound->soundsAudioSource->volume, 0.25f);
    EXPECT_FLOAT_EQ(sound->bgAudioSource->volume, 0.5f);

    // SetValue notifies the listeners, so each of these moves goes through the controller's own
    // handler as a drag by the player would.
    settings->soundSlider->SetValue(0.75f);
    settings->musicSlider->SetValue(0.1f);
    settings->HapticSlider->SetValue(1.0f);
    EXPECT_FLOAT_EQ(Pref("sounds"), 0.75f);
    EXPECT_FLOAT_EQ(Pref("MusicKey"), 0.1f);
    EXPECT_FLOAT_EQ(Pref("VibrationKey"), 1.0f);
    EXPECT_FLOAT_EQ(sound->soundsAudioSource->volume, 0.75f);
    EXPECT_FLOAT_EQ(sound->bgAudioSource->volume, 0.1f);
    // The checks above read the live preferences. A frame passes before the saved copy is read,
    // showing that the value also reaches the store.
    world->Step();
    EXPECT_FLOAT_EQ(world->SavedFloat("sounds"), 0.75f);
}

// No manager is added here, so loading and moving the sliders must cope with having no audio
// sources to adjust.
TEST_F(SoundSettingsTest, SettingsWithoutASoundManagerStillSave) {
    Open();
    BuildSettings(2.0f)->gameObject()->SetActive(true);
    settings->soundSlider->SetValue(0.4f);
    settings->musicSlider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(Pref("sounds"), 0.4f);
    EXPECT_FLOAT_EQ(Pref("MusicKey"), 0.3f);
}

// The graphics choice: the slider's scene value applies only while nothing is saved; a saved choice (the
// slider's float, or the first-run int) is read back rather than overwritten by the scene value.
TEST_F(SoundSettingsTest, OpeningAppliesTheSavedGraphicsChoiceOverTheScenesValue) {
    // `level` is the quality level in force and `saved` the number kept in preferences. They
    // differ when the slider sits between steps: 2.7 gives level 2 but is stored as 2.7.
    struct Case {
        const char* name;
        std::map<std::string, PrefValue> save;
        float sceneValue;
        int level;
        float saved;
    };
    const std::vector<Case> cases = {
        {"nothing saved: the scene value, truncated", {}, 2.7f, 2, 2.7f},
        {"the player's choice", {{"Quality", PrefValue::Float(4.0f)}}, 2.0f, 4, 4.0f},
        {"the first-run default", {{"Quality", PrefValue::Int(1)}}, 3.0f, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.save);
        BuildSettings(c.sceneValue)->gameObject()->SetActive(true);
        EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), c.level);
        // With nothing saved, opening alone must write the key, since Pref would otherwise return
        // -1 and not 2.7. In the third case an int 1 must read back as the float 1.
        EXPECT_FLOAT_EQ(Pref("Quality"), c.saved);
        EXPECT_FLOAT_EQ(settings->graphicsSlider->value(), c.saved);
    }
}

TEST_F(SoundSettingsTest, TheGraphicsChoiceSurvivesReopeningInANewScene) {
    Open();
    BuildSettings(2.0f)->gameObject()->SetActive(true);
    // Differs from the scene value of 2, so the second opening shows which of the two wins.
    settings->graphicsSlider->SetValue(5.0f);
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 5);
    // A new scene's settings object starts at its scene value again.
    platform::Destroy(settings->gameObject());
    // Lets the destruction finish, so the old panel is gone before its replacement is built.
    world->Step();
    BuildSettings(2.0f)->gameObject()->SetActive(true);
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 5);
    EXPECT_FLOAT_EQ(Pref("Quality"), 5.0f);
}

TEST_F(SoundSettingsTest, AMissingSliderIsReportedAndTheOthersStillLoad) {
    Open({{"sounds", PrefValue::Float(0.5f)}});
    BuildSettings(2.0f);
    // Removed after the sliders are bound but before the panel is activated, so the controller
    // meets the gap while loading.
    settings->graphicsSlider = nullptr;
    // Capturing starts before activation, since that is when the error is logged.
    platform::LogCapture log;
    settings->gameObject()->SetActive(true);
    EXPECT_TRUE(log.Contains("no graphics slider", platform::LogLevel::Error));
    EXPECT_FLOAT_EQ(settings->soundSlider->value(), 0.5f);
    // With no slider to read, no level is applied and the engine keeps its default.
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), platform::QualitySettings::kDefaultLevel);
}

}  // namespace
}  // namespace courier
