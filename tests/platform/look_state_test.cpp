// The state the day's look is made of: shared materials and their keywords, particle effects, the
// memory-pressure notification.

#include <gtest/gtest.h>

#include <memory>

#include "platform/memory.h"
#include "platform/render.h"
#include "tests/support/world.h"

namespace platform {
namespace {

// Checks state that several objects or a whole engine share: materials held by renderers, effects
// tied to their object's activity, and memory reports and counters. Each test builds its own World
// first, since the objects come from its engine and the static MemoryPressure calls act on the
// engine current at that moment. Changes are made through one handle and read back through
// another.
TEST(LookStateTest, ASharedMaterialChangesEveryRendererThatHoldsIt) {
    testing_support::World w;
    auto shared = std::make_shared<Material>();
    auto* a = w.e().CreateObject("A")->AddComponent<Renderer>();
    auto* b = w.e().CreateObject("B")->AddComponent<Renderer>();
    auto* own = w.e().CreateObject("C")->AddComponent<Renderer>();
    a->sharedMaterial = shared;
    b->sharedMaterial = shared;
    shared->SetColor(Color::Red());
    shared->EnableKeyword("_EMISSION");
    EXPECT_EQ(a->drawnMaterial().color(), Color::Red());
    EXPECT_TRUE(b->drawnMaterial().IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(own->drawnMaterial().color(), Color::White());
    shared->DisableKeyword("_EMISSION");
    shared->DisableKeyword("_EMISSION");  // twice is harmless
    EXPECT_FALSE(a->drawnMaterial().IsKeywordEnabled("_EMISSION"));
}

TEST(LookStateTest, AParticleEffectPlaysOnlyOnAnActiveObject) {
    testing_support::World w;
    GameObject* rain = w.e().CreateObject("Rain");
    auto* effect = rain->AddComponent<ParticleSystem>();
    EXPECT_TRUE(effect->isPlaying());
    rain->SetActive(false);
    EXPECT_FALSE(effect->isPlaying());
    rain->SetActive(true);
    // The object is active again by now, so the false that follows comes from Stop and not from
    // the inactive object.
    effect->Stop();
    EXPECT_FALSE(effect->isPlaying());
    effect->Play();
    EXPECT_TRUE(effect->isPlaying());
}

TEST(LookStateTest, MemoryPressureReachesItsListenersAndEachEngineCountsItsOwnCleanUps) {
    testing_support::World w;
    int heard = 0;
    // Starts at a level other than the reported one, so the later check proves that the listener
    // received the argument.
    MemoryUsage last = MemoryUsage::Low;
    MemoryPressure::usageChanged().Add([&](MemoryUsage level) {
        ++heard;
        last = level;
    });
    MemoryPressure::Report(MemoryUsage::Critical);
    MemoryPressure::UnloadUnusedAssets();
    MemoryPressure::CollectGarbage();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(last, MemoryUsage::Critical);
    EXPECT_EQ(MemoryPressure::unloadCount(), 1);
    {
        // While this second World lives, the static calls go to its engine: its count starts at 0
        // and its report leaves heard at 1. When the scope ends they reach the first engine again,
        // whose collect count is still 1.
        testing_support::World other;
        EXPECT_EQ(MemoryPressure::unloadCount(), 0);
        MemoryPressure::Report(MemoryUsage::Critical);
    }
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(MemoryPressure::collectCount(), 1);
}

}  // namespace
}  // namespace platform
