// The headless sound source: its own clip restarts and stops, one-shots overlap at the scaled volume.

#include "platform/audio.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "tests/support/world.h"

namespace platform {
namespace {

// Covers the switches between playing, paused and stopped, and the volume of a one-shot: 0.8 of
// the source times 0.5 of the call gives 0.4.
TEST(AudioSourceTest, OwnClipRestartsAndPausesWhileOneShotsOverlapAtTheScaledVolume) {
    testing_support::World world;
    auto* source = world.e().CreateObject("Source")->AddComponent<AudioSource>();
    source->volume = 0.8f;
    source->clip = "chime";
    source->Play();
    source->PlayOneShot("coin", 0.5f);
    EXPECT_TRUE(source->isPlaying());
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();  // nothing to resume after a stop
    EXPECT_FALSE(source->isPlaying());
    // One record for Play and one for PlayOneShot: resuming with UnPause is not a new start.
    ASSERT_EQ(source->plays.size(), 2u);
    EXPECT_EQ(source->plays[1].clip, "coin");
    EXPECT_TRUE(source->plays[1].oneShot);
    EXPECT_FLOAT_EQ(source->plays[1].volume, 0.4f);
}

TEST(AudioSourceTest, ALongRunKeepsOnlyTheNewestStartsButCountsThemAll) {
    testing_support::World world;
    auto* source = world.e().CreateObject("Source")->AddComponent<AudioSource>();
    source->clip = "engine";
    // With k kept plays the newest start has index 3k + 6, a one-shot as long as k is even; the
    // oldest kept has index 2k + 7, odd for any k and so the source's own clip.
    const std::size_t starts = 3 * AudioSource::kKeptPlays + 7;
    for (std::size_t i = 0; i < starts; ++i) {
        // The index in the one-shot's name shows which start a kept record belongs to.
        if (i % 2)
            source->Play();
        else
            source->PlayOneShot("tick" + std::to_string(i));
    }
    EXPECT_EQ(source->playCount(), starts);
    ASSERT_EQ(source->plays.size(), AudioSource::kKeptPlays);
    EXPECT_EQ(source->plays.back().clip, "tick" + std::to_string(starts - 1));
    EXPECT_EQ(source->plays.front().clip, "engine");  // start starts - kKeptPlays, an odd one
    EXPECT_FALSE(source->plays.front().oneShot);
}

// Covers both ways of having no clip: none set on the source, and an empty name passed to
// PlayOneShot.
TEST(AudioSourceTest, NothingToPlayIsLoggedAndNotRecorded) {
    testing_support::World world;
    auto* source = world.e().CreateObject("Source")->AddComponent<AudioSource>();
    LogCapture log;
    source->Play();
    source->PlayOneShot("");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->plays.empty());
    EXPECT_TRUE(log.Contains("no clip", LogLevel::Warning));
}

TEST(QualitySettingsTest, ALevelOutsideTheRangeIsClampedAndLogged) {
    testing_support::World world;
    // The level is static, so this check needs it to be at its default when the test begins.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    LogCapture log;
    // Below the range the level becomes 0, above it the last one, kLevels - 1.
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kLevels - 1);
    EXPECT_TRUE(log.Contains("no quality level 99", LogLevel::Error));
}

}  // namespace
}  // namespace platform
