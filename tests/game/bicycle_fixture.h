/*
 * Test support that puts a bicycle, built from the tuning in data/bicycle.json, into a small
 * physics world and steps it at a fixed frame length. SetUp builds the ground and the rig, then
 * runs five frames before the test body gets control. Tests then drive through Ride, whose
 * callback can sample the measuring helpers after each frame.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "game/bicycle_rig.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "tests/support/world.h"
#include "vehicles/bicycle_controller.h"

namespace courier {

inline constexpr float kFrame = 0.02f;  // one fixed step per frame

inline std::filesystem::path ShippedFile() {
    return std::filesystem::path(COURIER_SOURCE_DIR) / "data" / "bicycle.json";
}

inline BicycleTuning ShippedTuning() {
    // A failed load marks the test as failed but does not stop it; the default tuning stands in so
    // that setup can go on.
    auto tuning = LoadBicycleTuning(ShippedFile());
    EXPECT_TRUE(tuning.has_value());
    return tuning.value_or(BicycleTuning{});
}

inline bool Finite(const platform::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool Finite(const platform::Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A bicycle of the shipped tuning standing on a wide flat ground, heading +z.
class BicycleRide : public ::testing::Test {
protected:
    void SetUp() override {
        Build(ShippedTuning());
        Settle();
    }
    void Build(const BicycleTuning& t) {
        tuning = t;
        platform::Engine& e = world.e();
        platform::BuildScope scope(e);
        platform::GameObject* ground = e.CreateObject("Ground");
        // The box is 1 high and centred at -0.5, so its top face lies at y = 0.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->size = {4000, 1, 4000};
        root = e.CreateObject("Bicycle");
        root->transform().SetPosition({0, tuning.wheelRadius, 0});
        bike = BuildBicycleRig(e, root, tuning);
    }
    // The bicycle starts (and clears its commands) in its first frame; the tests command it after.
    void Settle() { world.Frames(5, kFrame); }
    // Steps `seconds`, calling `each` after every frame.
    template <class F>
    void Ride(float seconds, F each) {
        // Rounded, because truncating a quotient just under a whole number would drop a frame; 0.5
        // s gives 25 frames.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            world.Frames(1, kFrame);
            each();
        }
    }
    void Ride(float seconds) {
        Ride(seconds, [] {});
    }
    // Magnitude has no sign and includes vertical motion, so rolling backwards or falling also
    // reads as positive.
    float Speed() const { return bike->rb->velocity.Magnitude(); }
    float Cruise() const { return tuning.topSpeed * tuning.relaxedSpeed; }
    float Heading() const { return platform::mathf::HeadingDegrees(root->transform().forward()); }
    float Tilt() const {
        // Rounding can push the component just past 1, where acos returns NaN, hence the clamp.
        // Upright gives 0 degrees, lying flat 90.
        return std::acos(std::clamp(root->transform().up().y, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    }

    testing_support::World world;
    BicycleTuning tuning;
    platform::GameObject* root = nullptr;
    BicycleController* bike = nullptr;
};

}  // namespace courier
