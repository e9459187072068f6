// A ridden bicycle in the shipped city: one fixed step of the game (the bicycle's controller, the physics
// adapter, the engine's frame) next to a bare Bullet world stepping the same bodies, joints and boxes.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

#include "bench/floor_world.h"
#include "game/bicycle_rig.h"
#include "game/game_data.h"
#include "game/level_templates.h"
#include "platform/physics.h"
#include "tests/support/world.h"
#include "vehicles/bicycle_controller.h"

namespace {

constexpr float kStep = 0.02f;  // one frame of the benchmark is one fixed step

// Either part is empty when its loader returns nothing. RiddenBicycle and BareBicycleWorld
// dereference both without a check, so each benchmark has to test ok() before building them.
struct CityParts {
    std::optional<courier::CityData> city;
    std::optional<courier::BicycleTuning> bicycle;
    bool ok() const { return city && bicycle; }
};

CityParts LoadParts() {
    return {courier::LoadCity(courier::DefaultDataFolder() / "city.json"),
            courier::LoadBicycleTuning(courier::DefaultDataFolder() / "bicycle.json")};
}

/// The city's ground and buildings as static boxes and the bicycle at the vehicle's start, pedalling round
/// in a circle, so it stays on the ground however long the benchmark runs.
struct RiddenBicycle {
    explicit RiddenBicycle(const CityParts& parts) {
        platform::Engine& e = w.e();
        platform::BuildScope scope(e);
        auto box = [&](const courier::CityBox& b) {
            platform::GameObject* o = e.CreateObject("Box");
            o->transform().SetPosition(b.center);
            o->AddComponent<platform::BoxCollider>()->size = b.size;
        };
        box(parts.city->ground);
        for (const courier::CityBox& b : parts.city->buildings) box(b);
        boxes = 1 + parts.city->buildings.size();
        // Box positions are centres, so the top lies half the height above: a centre at y -0.5
        // with a height of 1 gives 0. BareBicycleWorld derives its start height the same way,
        // which keeps the two rigs comparable.
        float groundTop = parts.city->ground.center.y + parts.city->ground.size.y * 0.5f;
        platform::GameObject* root = e.CreateObject("Bicycle");
        platform::Vec3 start = parts.city->vehicleStart;
        root->transform().SetPosition({start.x, groundTop + parts.bicycle->wheelRadius, start.z});
        bike = courier::BuildBicycleRig(e, root, *parts.bicycle);
    }
    void Frame() {
        // The test sees the count before the increment: the first call steps with no input, the
        // second sets both controls ahead of its step, and later calls leave them as they are.
        if (frame_++ == 1) {
            bike->SetAcceleration(1);
            bike->SetSteering(1);
        }
        w.Step(kStep);
    }
    testing_support::World w;
    courier::BicycleController* bike = nullptr;
    std::size_t boxes = 0;
    int frame_ = 0;
};

void BM_RiddenBicycleFixedStepInTheCity(benchmark::State& state) {
    CityParts parts = LoadParts();
    if (!parts.ok()) {
        state.SkipWithError("scene data did not load");
        return;
    }
    RiddenBicycle ride(parts);
    // 150 frames of 0.02 s are 3 simulated seconds, run untimed so that the start from rest stays
    // out of the measurement.
    for (int i = 0; i < 150; ++i) ride.Frame();  // under way
    for (auto _ : state) ride.Frame();
    state.counters["boxes"] = static_cast<double>(ride.boxes);
    // Speed and height are read after the last step, to show that the bicycle was still moving and
    // on the ground while it was timed.
    state.counters["speed"] = ride.bike->rb->velocity.Magnitude();
    state.counters["height"] = ride.bike->rb->position().y;
}
BENCHMARK(BM_RiddenBicycleFixedStepInTheCity);

/// The same world in Bullet alone: the boxes, a frame body and two sphere wheels on hinges, pushed along,
/// plus the controller's three ground rays.
class BareBicycleWorld {
public:
    explicit BareBicycleWorld(const CityParts& parts) {
        auto box = [&](const courier::CityBox& b) {
            floor_.AddObject(
                std::make_unique<btBoxShape>(btVector3(b.size.x * 0.5f, b.size.y * 0.5f, b.size.z * 0.5f)),
                btTransform(btQuaternion::getIdentity(), btVector3(b.center.x, b.center.y, b.center.z)));
        };
        box(parts.city->ground);
        for (const courier::CityBox& b : parts.city->buildings) box(b);

        const courier::BicycleTuning& t = *parts.bicycle;
        float groundTop = parts.city->ground.center.y + parts.city->ground.size.y * 0.5f;
        btVector3 at(parts.city->vehicleStart.x, groundTop + t.wheelRadius, parts.city->vehicleStart.z);
        auto frameShape = std::make_unique<btCompoundShape>();
        frameShape->addChildShape(
            btTransform(btQuaternion::getIdentity(),
                        btVector3(t.frameBoxCenter.x, t.frameBoxCenter.y, t.frameBoxCenter.z)),
            floor_.Keep(std::make_unique<btBoxShape>(
                btVector3(t.frameBoxSize.x * 0.5f, t.frameBoxSize.y * 0.5f, t.frameBoxSize.z * 0.5f))));
        frame_ = floor_.AddBody(std::move(frameShape), t.frameMass, at);
        start_ = at;
        for (const platform::Vec3& p : {t.frontWheel, t.rearWheel}) {
            btRigidBody* wheel = floor_.AddBody(std::make_unique<btSphereShape>(t.wheelRadius), t.wheelMass,
                                                at + btVector3(p.x, p.y, p.z));
            btTransform inWheel(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));  // Z onto the axle
            btTransform inFrame =
                frame_->getWorldTransform().inverse() * wheel->getWorldTransform() * inWheel;
            floor_.AddConstraint(
                std::make_unique<btHingeConstraint>(*wheel, *frame_, inWheel, inFrame, false));
            wheels_.push_back(wheel);
        }
    }
    void Step() {
        // Kept on the city's ground: past 30 m from the start, the rig is carried back, velocities kept.
        btVector3 away = frame_->getWorldTransform().getOrigin() - start_;
        away.setY(0);
        if (away.length() > 30)
            for (btRigidBody* body : {frame_, wheels_[0], wheels_[1]}) {
                btTransform pose = body->getWorldTransform();
                pose.setOrigin(pose.getOrigin() - away);
                body->setWorldTransform(pose);
            }
        frame_->applyCentralForce(frame_->getWorldTransform().getBasis() * btVector3(0, 0, 150));
        for (btRigidBody* body : {frame_, wheels_[0], wheels_[1]}) {
            btVector3 from = body->getWorldTransform().getOrigin(), to = from - btVector3(0, 1e6f, 0);
            btCollisionWorld::ClosestRayResultCallback ray(from, to);
            floor_.world().rayTest(from, to, ray);
            benchmark::DoNotOptimize(ray.m_closestHitFraction);
        }
        floor_.Step(kStep);
    }

    float height() const { return frame_->getWorldTransform().getOrigin().y(); }

private:
    bench::FloorWorld floor_;
    // Points into bodies_, as the entries of wheels_ do; neither owns a body.
    btRigidBody* frame_ = nullptr;
    std::vector<btRigidBody*> wheels_;
    btVector3 start_;
};

void BM_BareBulletStepOfTheBicycleWorld(benchmark::State& state) {
    CityParts parts = LoadParts();
    if (!parts.ok()) {
        state.SkipWithError("scene data did not load");
        return;
    }
    BareBicycleWorld bare(parts);
    // The same 150 untimed steps as the ridden bicycle gets, so both are timed after 3 simulated
    // seconds.
    for (int i = 0; i < 150; ++i) bare.Step();
    for (auto _ : state) bare.Step();
    state.counters["height"] = bare.height();
}
BENCHMARK(BM_BareBulletStepOfTheBicycleWorld);

}  // namespace
