// The coin burst: staggered flights with one gated arrival sound per coin, the pile hidden on real time,
// and a pile larger than its stated amount kept whole.

#include "interface/coin_reward.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "interface/sound_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::PrefValue;

// Sets up a reward scene for one test. The sounds preference is committed while the world is being
// built, and the pile, target and coins are all in place before the single step, because Start
// reads them in that step. The sound and reward pointers refer to components that live in the
// world, so they are valid only as long as the Burst.
struct Burst {
    explicit Burst(float sounds, int coins, int amount = 0)
        : world([sounds](platform::MemoryPrefsBackend& b) { b.committed["sounds"] = PrefValue::Float(sounds); }) {
        auto& e = world.e();
        sound = e.CreateObject("Sound")->AddComponent<SoundManager>();
        GameObject* go = e.CreateObject("CoinReward");
        reward = go->AddComponent<coinReward>();
        reward->coinsAmount = amount;
        reward->timeToHide = 3.0f;
        reward->pileOfCoins = e.CreateObject("Pile", go);
        reward->coinsTarget = e.CreateObject("Target", go);
        reward->coinsTarget->transform().localPosition = {100, 50, 0};
        // Each coin gets its own x, equal to its index, so a coin put back in the wrong place can
        // be told from its neighbours.
        for (int i = 0; i < coins; ++i)
            e.CreateObject("Coin", reward->pileOfCoins.get())->transform().localPosition = {static_cast<float>(i), 0, 0};
        // Hidden before the burst, so a later visible pile proves that CountCoins switched it on.
        reward->pileOfCoins->SetActive(false);
        world.Step();  // Start stores the poses
    }
    // Counts only the cash counter clip, so another sound played in the scene would not pass for
    // an arrival.
    int Arrivals() const {
        const auto clips = sound->Played();
        return static_cast<int>(std::count(clips.begin(), clips.end(), sound->cashCounterSound));
    }
    testing_support::World world;
    SoundManager* sound = nullptr;
    coinReward* reward = nullptr;
};

TEST(CoinRewardTest, TenCoinsArriveOneByOneWithAGatedSoundEachAndThePileHides) {
    for (float sounds : {1.0f, 0.0f}) {
        SCOPED_TRACE(sounds);
        Burst b(sounds, 10);
        b.reward->CountCoins();
        EXPECT_TRUE(b.reward->pileOfCoins->activeSelf());
        b.world.Seconds(0.85f);
        EXPECT_EQ(b.Arrivals(), 0);  // the first lands at 0.9 s
        b.world.Seconds(1.0f);       // the last at 0.9 + 0.9 s
        EXPECT_EQ(b.Arrivals(), sounds > 0 ? 10 : 0);
        if (sounds > 0) {
            EXPECT_FLOAT_EQ(b.sound->LastEffectVolume(), 0.5f);
        }
        // The clock now stands at 0.85 + 1.0 + 1.2 = 3.05 s, just past the 3 s timeToHide.
        b.world.Seconds(1.2f);
        EXPECT_FALSE(b.reward->pileOfCoins->activeSelf());
    }
}

TEST(CoinRewardTest, APileLargerThanItsAmountIsReportedAndEveryCoinGoesBackToItsPlace) {
    // The capture must exist before the Burst, since the error is logged while the fixture is
    // being set up.
    platform::LogCapture log;
    Burst b(1.0f, 12, 10);
    EXPECT_TRUE(log.Contains("more than its 10", platform::LogLevel::Error));
    b.reward->CountCoins();
    // 3.5 s outlasts the 3 s hide time, so the second burst starts from a finished one.
    b.world.Seconds(3.5f);
    b.reward->CountCoins();  // a second burst puts every coin back first
    platform::Transform& pile = b.reward->pileOfCoins->transform();
    // Nothing is stepped after the second CountCoins, so the loop sees the restored poses before
    // any flight moves them. It runs to 12 rather than 10 to include the two coins above the
    // stated amount.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pile.GetChild(i)->localPosition.x, static_cast<float>(i));
        EXPECT_FLOAT_EQ(pile.GetChild(i)->localPosition.y, 0.0f);
    }
}

}  // namespace
}  // namespace courier
