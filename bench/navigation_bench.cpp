// Building the city's navigation mesh at scene load: if it cost more than 100 ms the mesh would be kept
// on disk per data version instead.

#include <benchmark/benchmark.h>

#include "game/game_data.h"
#include "game/gameplay_parts.h"
#include "platform/navigation.h"

namespace {

void BM_NavigationMeshOfTheShippedCity(benchmark::State& state) {
    auto data = courier::LoadGameData(courier::DefaultDataFolder());
    if (!data) {
        state.SkipWithError("no shipped data");
        return;
    }
    const platform::NavGeometry geometry = courier::NavigationGeometry(data->city);
    for (auto _ : state) {
        platform::NavMesh mesh;
        benchmark::DoNotOptimize(mesh.Build(geometry, {"Road"}, courier::kCityNavigation));
    }
}
BENCHMARK(BM_NavigationMeshOfTheShippedCity)->Unit(benchmark::kMillisecond);

void BM_RoadPathAcrossTheShippedCity(benchmark::State& state) {
    auto data = courier::LoadGameData(courier::DefaultDataFolder());
    if (!data) {
        state.SkipWithError("no shipped data");
        return;
    }
    platform::NavMesh mesh;
    mesh.Build(courier::NavigationGeometry(data->city), {"Road"}, courier::kCityNavigation);
    std::vector<platform::Vec3> corners;
    const int road = mesh.AreaMask("Road");
    for (auto _ : state) benchmark::DoNotOptimize(mesh.CalculatePath({-50, 0, 0}, {20, 0, -40}, road, &corners));
}
BENCHMARK(BM_RoadPathAcrossTheShippedCity)->Unit(benchmark::kMicrosecond);

}  // namespace
