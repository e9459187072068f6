// The shipped gameplay scene, headless: one frame with an order under way next to a bare Bullet world
// stepping the same colliders and bodies, and the scene's loading and unloading.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "core/global_constant.h"
#include "game/autoplay.h"
#include "game/scenes.h"
#include "platform/physics.h"
#include "platform/sdk/sdk_registry.h"
#include "tests/support/world.h"
#include "bench/gameplay_world.h"

namespace {

using bench::BareBulletScene;
using bench::GameplayWorld;

using bench::kFrame;

void BM_GameplayFrame(benchmark::State& state) {
    GameplayWorld g;
    if (!g.ok) {
        state.SkipWithError("scene data did not load");
        return;
    }
    // Has to follow the ok check: when the data fails to load, no scene is registered to start.
    g.StartPlaying();
    for (auto _ : state) g.w.Step(kFrame);
    state.counters["objects"] = static_cast<double>(g.w.e().objectCount());
}
BENCHMARK(BM_GameplayFrame);

// ---------------------------------------------------------------- the floor: Bullet alone

void BM_BareBulletStepOfGameplayBodies(benchmark::State& state) {
    GameplayWorld g;
    if (!g.ok) {
        state.SkipWithError("scene data did not load");
        return;
    }
    g.StartPlaying();
    // Copies the colliders as they stand after StartPlaying. The game world is not stepped again,
    // so the kinematic bodies keep these poses throughout the loop.
    BareBulletScene bare(g.w.e());
    const auto frame = platform::SecondsToMicros(kFrame);
    // A frame is about 16,667 microseconds and a fixed step 20,000, so not each iteration steps
    // Bullet: the first adds up too little, the second reaches about 33,333 and steps once. Over
    // time that is five steps in six frames.
    for (auto _ : state) bare.Frame(frame);
    state.counters["colliders"] = static_cast<double>(bare.size());
}
BENCHMARK(BM_BareBulletStepOfGameplayBodies);

// ---------------------------------------------------------------- loading

double SecondsOf(const std::chrono::steady_clock::time_point& begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_LoadGameplayScene(benchmark::State& state) {
    GameplayWorld g;
    if (!g.ok) {
        state.SkipWithError("scene data did not load");
        return;
    }
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        g.w.e().LoadSceneNow(courier::kGameplayScene);
        g.w.Step(kFrame);  // the scene's Starts run in its first frame
        state.SetIterationTime(SecondsOf(begin));
        // Going back to the empty scene happens after the time is taken, so the next load does not
        // also pay for removing the previous scene.
        g.w.e().LoadSceneNow(g.emptyScene);
        g.w.Step(kFrame);
    }
}
BENCHMARK(BM_LoadGameplayScene)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UnloadGameplayScene(benchmark::State& state) {
    GameplayWorld g;
    if (!g.ok) {
        state.SkipWithError("scene data did not load");
        return;
    }
    for (auto _ : state) {
        g.w.e().LoadSceneNow(courier::kGameplayScene);
        g.w.Step(kFrame);
        // The clock starts once the scene has been loaded and has run its first frame. It covers
        // the switch to the empty scene alone; the frame after it is untimed.
        auto begin = std::chrono::steady_clock::now();
        g.w.e().LoadSceneNow(g.emptyScene);
        state.SetIterationTime(SecondsOf(begin));
        g.w.Step(kFrame);
    }
}
BENCHMARK(BM_UnloadGameplayScene)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
