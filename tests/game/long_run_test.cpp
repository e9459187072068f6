// Several game days of autoplay in the shipped scene: the city, its people and its effects end with no
// more live objects, routines, delayed calls, tweens or remembered sounds than they settled at.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/autoplay.h"
#include "platform/audio.h"
#include "progression/level.h"
#include "platform/tween.h"
#include "tests/game/shipped_scene_fixture.h"

namespace courier {
namespace {

using platform::GameObject;

/// What a long run could pile up, counted over the whole engine.
struct Census {
    std::size_t objects = 0;         // outside the level template, which the sequence swaps
    // Live level templates: at most one at a time. A delivered one is taken down a moment after its
    // successor is up, so a run that ends in that moment sees it: it counts as gone once completed.
    std::size_t levelTemplates = 0;
    std::size_t routines = 0, calls = 0, tweens = 0;
    std::size_t mostSoundRecords = 0;  // the most starts one sound source remembers

    explicit Census(platform::Engine& e) {
        e.ForEachObject([&](const GameObject& o) {
            if (o.destroyRequested()) return;
            for (const auto* a : o.GetComponents<platform::AudioSource>())
                mostSoundRecords = std::max(mostSoundRecords, a->plays.size());
            const platform::Transform* top = &o.transform();
            while (top->parent()) top = top->parent();
            const bool inTemplate = top->gameObject()->name.rfind("Level_", 0) == 0;
            if (inTemplate && top == &o.transform()) {
                const Level* level = o.GetComponent<Level>();
                if (!level || !level->isCompleted) ++levelTemplates;
            }
            if (!inTemplate) ++objects;
        });
        routines = e.runningRoutineCount();
        calls = e.pendingCallCount();
        tweens = platform::tweens::ActiveCount();
    }
};

class LongRunTest : public testing_support::ShippedGameplayScene {};

TEST_F(LongRunTest, SeveralGameDaysOfAutoplayEndWithNoMoreLiveObjectsThanTheCitySettledAt) {
    auto* player = w.e().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
    // Every pedestrian is out and the first order is under way.
    w.Seconds(20.0f);
    const Census start(w.e());
    ASSERT_EQ(start.levelTemplates, 1u);

    // Eight game days; a frame of 1/30 s keeps the run short without skipping fixed steps.
    constexpr float kGameSeconds = 3000.0f;
    w.Seconds(kGameSeconds, 1.0f / 30.0f);
    const Census end(w.e());

    EXPECT_GE(player->deliveries(), 3) << "the run should have played a few orders, not stood still";
    // The autoplayer's own object, and a level template per delivery come and gone, are all the run adds.
    EXPECT_LE(end.objects, start.objects);
    EXPECT_LE(end.levelTemplates, 1u);
    // Routines, delayed calls and tweens belong to moments (a wait, a flight of coins), not to the run.
    constexpr std::size_t kMomentary = 16;
    EXPECT_LE(end.routines, start.routines + kMomentary);
    EXPECT_LE(end.calls, start.calls + kMomentary);
    EXPECT_LE(end.tweens, start.tweens + kMomentary);
    // A sound source remembers its recent starts only.
    EXPECT_LE(end.mostSoundRecords, platform::AudioSource::kKeptPlays);
}

}  // namespace
}  // namespace courier
