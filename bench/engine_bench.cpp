// Per-frame overhead of the engine layer: the baseline later frames of the full city are measured against.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "platform/prefs_sqlite.h"
#include "tests/support/world.h"

namespace {

using testing_support::World;

class Ticker : public platform::Behaviour {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

class Waiter : public platform::Behaviour {
public:
    platform::Routine Wait() { co_await platform::WaitForSeconds{1e6f}; }
};

void BM_FrameWithActiveBehaviours(benchmark::State& state) {
    World w;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) w.e().CreateObject("ticker")->AddComponent<Ticker>();
    w.Step();
    for (auto _ : state) w.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithActiveBehaviours)->Arg(1000)->Arg(10000);

void BM_FrameWithPendingScheduler(benchmark::State& state) {
    World w;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* b = w.e().CreateObject("waiter")->AddComponent<Waiter>();
        b->Invoke("Later", 1e6f, [] {});
        b->StartCoroutine(b->Wait());
    }
    w.Step();
    for (auto _ : state) w.Step();
    state.counters["pending_calls"] = static_cast<double>(w.e().pendingCallCount());
    state.counters["routines"] = static_cast<double>(w.e().runningRoutineCount());
}
BENCHMARK(BM_FrameWithPendingScheduler)->Arg(10000);

void BM_FlushOfChangedKeys(benchmark::State& state) {
    auto path = std::filesystem::temp_directory_path() / "courier-bench-prefs.sqlite3";
    std::filesystem::remove(path);
    auto backend = platform::SqlitePrefsBackend::Open(path);
    platform::PrefStore store(std::move(backend));
    const int n = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < n; ++i) store.SetInt("key" + std::to_string(i), round);
        store.Save();
    }
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
}
BENCHMARK(BM_FlushOfChangedKeys)->Arg(100);

}  // namespace
