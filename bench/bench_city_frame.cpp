// The full city, headless: one gameplay frame (fixed steps included) with the pedestrians, the walkway
// walkers and the traffic out, at 50 to 500 pedestrians; and beside it the floor of the same world, a
// bare Bullet step of the same colliders plus a bare Detour crowd update of the same agents.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "bench/gameplay_world.h"
#include "platform/nav_agent.h"
#include "platform/navigation.h"
#include "world/pedistrion_controller.h"

namespace {

using bench::BareBulletScene;
using bench::GameplayWorld;
using bench::kFrame;

/// The shipped paths repeated until there are `count`: each copy of a path walks beside it, on a grid of
/// points 1.5 m apart round it (a different point for each copy, nearest first), so the copies are near
/// the player exactly when their path is, without treading on each other. Every count then has about the
/// same share of its pedestrians awake, and the frame's cost per pedestrian is comparable from 50 to 500.
void Crowded(courier::GameData& data, int count) {
    auto& people = data.pedestrians;
    const auto shipped = people.paths;
    if (shipped.empty()) return;
    people.paths.clear();
    constexpr float kSpacing = 1.5f;
    constexpr platform::Vec3 kBeside[] = {{1, 0, 0}, {0, 0, 1},  {-1, 0, 0},  {0, 0, -1},
                                          {1, 0, 1}, {-1, 0, 1}, {-1, 0, -1}, {1, 0, -1},
                                          {2, 0, 0}, {0, 0, 2},  {-2, 0, 0},  {0, 0, -2}};
    constexpr int kCopies = static_cast<int>(std::size(kBeside));
    for (int i = 0; i < count; ++i) {
        auto path = shipped[static_cast<std::size_t>(i) % shipped.size()];
        const int copy = i / static_cast<int>(shipped.size());
        if (copy > 0) {
            const float ring = static_cast<float>(1 + (copy - 1) / kCopies);
            const platform::Vec3 side = kBeside[(copy - 1) % kCopies] * (kSpacing * ring);
            for (auto& p : path) p = p + side;
        }
        people.paths.push_back(path);
    }
    people.spawnDelay = 0.01f;
}

/// The scene with the autoplayer on its first order and every pedestrian out and checked. The warm-up is
/// the same at every count (500 spawns at one a frame fit in it), so the player is at the same place.
struct City {
    explicit City(int pedestrians) : g([pedestrians](courier::GameData& d) { Crowded(d, pedestrians); }) {
        if (!g.ok) return;
        g.StartPlaying();
        g.w.Seconds(kWarmUpSeconds);
    }
    static constexpr float kWarmUpSeconds = 12.0f;
    GameplayWorld g;
};

void BM_FullCityFrame(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)));
    if (!city.g.ok) {
        state.SkipWithError("scene data did not load");
        return;
    }
    auto* people = city.g.w.e().FindObjectOfType<courier::PedistrionManager>();
    double awake = 0;
    for (auto _ : state) {
        city.g.w.Step(kFrame);
        awake += people ? people->awakeCount : 0;
    }
    // The mean over the timed frames: the player rides on meanwhile, past more or fewer people.
    state.counters["awake"] = awake / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["objects"] = static_cast<double>(city.g.w.e().objectCount());
}
BENCHMARK(BM_FullCityFrame)->Arg(50)->Arg(100)->Arg(200)->Arg(500);

/// Detour's crowd alone, on the city's mesh, with an agent where each of the scene's walks and headed
/// where it is headed.
class BareCrowd {
public:
    explicit BareCrowd(platform::Engine& e) {
        const auto* mesh = static_cast<const dtNavMesh*>(platform::Navigation::mesh().detourMesh());
        if (!mesh || !crowd_->init(1024, 2.0f, const_cast<dtNavMesh*>(mesh))) return;
        e.ForEachObject([this](const platform::GameObject& object) {
            auto* agent = object.GetComponent<platform::NavMeshAgent>();
            if (!agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return;
            dtCrowdAgentParams p{};
            p.radius = agent->radius;
            p.height = 2;
            p.maxAcceleration = agent->acceleration;
            p.maxSpeed = agent->speed;
            p.collisionQueryRange = p.radius * 12;
            p.pathOptimizationRange = p.radius * 30;
            p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                            DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
            p.separationWeight = 2;
            const platform::Vec3 at = object.transform().position();
            const int index = crowd_->addAgent(&at.x, &p);
            if (index < 0) return;
            const platform::Vec3 to = agent->destination();
            float nearest[3];
            dtPolyRef ref = 0;
            const float extents[3] = {2, 2, 2};
            dtQueryFilter filter;
            if (dtStatusSucceed(
                    crowd_->getNavMeshQuery()->findNearestPoly(&to.x, extents, &filter, &ref, nearest)) &&
                ref)
                crowd_->requestMoveTarget(index, ref, nearest);
            ++agents_;
        });
    }
    ~BareCrowd() { dtFreeCrowd(crowd_); }
    void Update() { crowd_->update(kFrame, nullptr); }
    int agents() const { return agents_; }

private:
    dtCrowd* crowd_ = dtAllocCrowd();
    int agents_ = 0;
};

void BM_FullCityFloor(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)));
    if (!city.g.ok) {
        state.SkipWithError("scene data did not load");
        return;
    }
    BareBulletScene bare(city.g.w.e());
    BareCrowd crowd(city.g.w.e());
    const auto frame = platform::SecondsToMicros(kFrame);
    for (auto _ : state) {
        bare.Frame(frame);
        crowd.Update();
    }
    state.counters["colliders"] = static_cast<double>(bare.size());
    state.counters["agents"] = crowd.agents();
}
BENCHMARK(BM_FullCityFloor)->Arg(50)->Arg(100)->Arg(200)->Arg(500);

}  // namespace
