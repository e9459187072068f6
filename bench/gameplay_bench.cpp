// One frame of the shipped gameplay scene, headless, with an order under way.
#include <benchmark/benchmark.h>

#include "game/autoplay.h"
#include "game/scenes.h"
#include "platform/sdk/sdk_registry.h"
#include "core/global_constant.h"
#include "tests/support/world.h"

namespace {

using testing_support::World;

void BM_GameplayFrame(benchmark::State& state) {
    courier::GlobalConstant::ResetAll();
    World w(
        [](platform::MemoryPrefsBackend& save) { save.committed["tutorial"] = platform::PrefValue::Int(1); });
    platform::sdk::SdkRegistry::InstallRecording();
    auto data = courier::LoadGameData(courier::DefaultDataFolder());
    if (!data) {
        state.SkipWithError("scene data did not load");
        return;
    }
    courier::RegisterScenes(w.e(), std::make_shared<const courier::GameData>(std::move(*data)));
    w.e().LoadSceneNow(courier::kGameplayScene);
    w.e().CreateObject("AutoPlayer")->AddComponent<courier::AutoPlayer>();
    w.Seconds(3.0f);  // the first offer is accepted and the player walks
    for (auto _ : state) w.Step();
    state.counters["objects"] = static_cast<double>(w.e().objectCount());
    platform::sdk::SdkRegistry::Reset();
    courier::GlobalConstant::ResetAll();
}
BENCHMARK(BM_GameplayFrame);

}  // namespace
