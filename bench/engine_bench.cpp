// Per-frame overhead of the engine layer, each next to the floor it is judged against: a bare loop of one
// virtual call over heap objects, run in the same binary so both see the same machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_objects.h"
#include "platform/engine.h"
#include "platform/prefs_sqlite.h"
#include "tests/support/world.h"

namespace {

using testing_support::World;

// Seconds per element, so runs of different sizes read side by side.
benchmark::Counter PerItem(std::int64_t n) {
    return benchmark::Counter(static_cast<double>(n),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------- the floor

// What an update pass can at best cost: one virtual call on each of n objects allocated one by one.
void BM_BareVirtualUpdate(benchmark::State& state) {
    const auto n = state.range(0);
    std::vector<std::unique_ptr<bench::BareBase>> objects;
    objects.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) objects.push_back(bench::MakeBareTicker());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    state.counters["per_item"] = PerItem(n);
}
BENCHMARK(BM_BareVirtualUpdate)->Arg(1000)->Arg(10000)->Arg(100000);

// ---------------------------------------------------------------- frames

class Ticker : public platform::Behaviour {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

class Waiter : public platform::Behaviour {
public:
    platform::Routine Wait() { co_await platform::WaitForSeconds{1e6f}; }
};

// A whole frame (clocks, starts, fixed steps, the three update passes, scheduler, flush) over n objects
// with one updating behaviour each.
void BM_FrameActiveBehaviours(benchmark::State& state) {
    World w;
    const auto n = state.range(0);
    for (std::int64_t i = 0; i < n; ++i) w.e().CreateObject("ticker")->AddComponent<Ticker>();
    w.Step();
    for (auto _ : state) w.Step();
    state.counters["per_item"] = PerItem(n);
}
BENCHMARK(BM_FrameActiveBehaviours)->Arg(1000)->Arg(10000)->Arg(100000);

// n routines waiting on time and n delayed calls, none of them due: the frame should cost what is due.
void BM_FrameWithPendingScheduler(benchmark::State& state) {
    World w;
    const auto n = state.range(0);
    for (std::int64_t i = 0; i < n; ++i) {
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

// ---------------------------------------------------------------- destruction

platform::Behaviour* AddScheduled(World& w) {
    auto* b = w.e().CreateObject("waiter")->AddComponent<Waiter>();
    b->Invoke("Later", 1e6f, [] {});
    b->StartCoroutine(b->Wait());
    return b;
}

// The frame that destroys all n objects, each with a behaviour holding a routine and a delayed call.
void BM_DestroyAllScheduledBehaviours(benchmark::State& state) {
    const auto n = state.range(0);
    for (auto _ : state) {
        World w;
        std::vector<platform::GameObject*> objects;
        for (std::int64_t i = 0; i < n; ++i) objects.push_back(AddScheduled(w)->gameObject());
        w.Step();
        auto begin = std::chrono::steady_clock::now();
        for (auto* o : objects) w.e().Destroy(o);
        w.Step();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        benchmark::DoNotOptimize(w.e().objectCount());
    }
}
BENCHMARK(BM_DestroyAllScheduledBehaviours)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frame that destroys 100 objects spread among n such objects; the 100 are replaced untimed.
void BM_DestroySomeAmongScheduledBehaviours(benchmark::State& state) {
    const auto n = state.range(0);
    constexpr std::int64_t kDestroyed = 100;
    World w;
    std::vector<platform::GameObject*> objects;
    for (std::int64_t i = 0; i < n; ++i) objects.push_back(AddScheduled(w)->gameObject());
    w.Step();
    const std::int64_t stride = n / kDestroyed;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        for (std::int64_t k = 0; k < kDestroyed; ++k) w.e().Destroy(objects[static_cast<std::size_t>(k * stride)]);
        w.Step();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        for (std::int64_t k = 0; k < kDestroyed; ++k)
            objects[static_cast<std::size_t>(k * stride)] = AddScheduled(w)->gameObject();
        w.Step();
    }
}
BENCHMARK(BM_DestroySomeAmongScheduledBehaviours)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- preferences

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
