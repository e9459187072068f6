// The timed forward boost and the vehicle's trail on the navigation mesh.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "tests/support/world.h"
#include "vehicles/statics.h"
#include "vehicles/vehicle_nitro.h"
#include "vehicles/vehicle_path_line.h"

namespace courier {
namespace {

using platform::Vec3;

class BoostTrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVehiclesStatics();
        w = std::make_unique<testing_support::World>();
    }
    void TearDown() override {
        w.reset();
        ResetVehiclesStatics();
    }
    std::unique_ptr<testing_support::World> w;
};

TEST_F(BoostTrailTest, ABoostPushesItsOwnBodyForwardUpToTheCapAndEndsAfterItsTime) {
    auto* car = w->e().CreateObject("Car");
    car->transform().SetRotation(platform::Quat::AngleAxis(90, Vec3::Up()));  // facing world x
    auto* body = car->AddComponent<platform::Rigidbody>();
    body->useGravity = false;
    body->mass = 2;
    car->AddComponent<platform::BoxCollider>();
    auto* nitro = car->AddComponent<VehicleNitro>();  // no body given: it takes its own
    nitro->value = 4;                                  // 2 m/s more per step at 2 kg
    nitro->maxVelocity = 15;
    w->Step(w->e().fixedDeltaTime());
    EXPECT_EQ(body->velocity, Vec3::Zero()) << "no boost until one is started";

    nitro->ActiveNitro = true;
    const float step = w->e().fixedDeltaTime();
    w->Step(step);
    EXPECT_NEAR(body->velocity.x, 2, 1e-3f);
    EXPECT_NEAR(body->velocity.z, 0, 1e-3f);
    w->Seconds(1.0f, step);
    // Pushed only while below the cap: it ends at the first step past it.
    EXPECT_GE(body->velocity.x, 15 - 1e-3f);
    EXPECT_LT(body->velocity.x, 17 + 1e-3f);
    EXPECT_TRUE(nitro->ActiveNitro);
    w->Seconds(1.1f, step);
    EXPECT_FALSE(nitro->ActiveNitro);
    EXPECT_EQ(nitro->nitroCount, 0.0f);
}

TEST_F(BoostTrailTest, TheTrailTakesAPointEveryTenthOfASecondOnlyPastHalfAMetreAndKeepsTheNewest) {
    platform::NavGeometry g;
    g.AddSurface({0, 0, 0}, {200, 0, 20}, platform::NavMesh::kWalkable);
    ASSERT_TRUE(platform::Navigation::mesh().Build(g, {}));
    auto* vehicle = w->e().CreateObject("Bike");
    vehicle->transform().SetPosition({0, 1, 0});  // a metre above the mesh: the trail lies on it
    auto* holder = w->e().CreateObject("Trail");
    auto* line = holder->AddComponent<platform::Shape>();
    auto* trail = holder->AddComponent<VehiclePathLine>();
    trail->vehicle = vehicle;
    trail->maxPoints = 5;
    w->Step(0.01f);
    ASSERT_EQ(trail->pathPoints.size(), 1u);
    EXPECT_NEAR(trail->pathPoints[0].y, 0, 0.3f);

    // 0.4 m in each 0.1 s: too little for a point; then 1 m a frame of 0.05 s: one point per 0.1 s.
    for (int i = 1; i <= 5; ++i) {
        vehicle->transform().SetPosition({0.08f * static_cast<float>(i), 1, 0});
        w->Step(0.02f);
    }
    EXPECT_EQ(trail->pathPoints.size(), 1u);
    float x = 0.4f;
    for (int i = 0; i < 4; ++i) {
        x += 1;
        vehicle->transform().SetPosition({x, 1, 0});
        w->Step(0.05f);
    }
    EXPECT_EQ(trail->pathPoints.size(), 3u);
    EXPECT_EQ(line->points.size(), 3u);

    // A long drive keeps only the newest points.
    for (int i = 0; i < 40; ++i) {
        x += 1;
        vehicle->transform().SetPosition({x, 1, 0});
        w->Step(0.1f);
    }
    ASSERT_EQ(trail->pathPoints.size(), 5u);
    EXPECT_NEAR(trail->pathPoints.back().x, x, 0.35f);
    EXPECT_EQ(line->points.size(), 5u);

    // Off the mesh the raw position is kept.
    vehicle->transform().SetPosition({x, 1, 60});
    w->Step(0.1f);
    EXPECT_EQ(trail->pathPoints.back(), Vec3(x, 1, 60));
}

}  // namespace
}  // namespace courier
