// Spreading authored tween lengths: evenly from the start length to the end length, a lone animation
// given the start length, nothing to set reported.

#include "interface/tween_duration_setter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/support/world.h"

namespace courier {
namespace {

TEST(TweenDurationSetterTest, LengthsAreSpreadFromStartToEndAndALoneOneGetsTheStart) {
    struct Case {
        int animations;
        std::vector<float> lengths;
    };
    for (const Case& c : {Case{3, {0.1f, 0.15f, 0.2f}}, Case{1, {0.1f}}}) {
        SCOPED_TRACE(c.animations);
        testing_support::World world;
        auto* root = world.e().CreateObject("Buttons");
        auto* setter = root->AddComponent<DoTweenDurationSetter>();
        std::vector<platform::TweenAnimation*> animations;
        for (int i = 0; i < c.animations; ++i) {
            auto* child = world.e().CreateObject("Button", root);
            if (i == 1) child->SetActive(false);  // inactive ones are set too
            animations.push_back(child->AddComponent<platform::TweenAnimation>());
        }
        setter->SetDurations();
        for (size_t i = 0; i < animations.size(); ++i) {
            EXPECT_TRUE(std::isfinite(animations[i]->duration()));
            EXPECT_NEAR(animations[i]->duration(), c.lengths[i], 1e-5f);
        }
    }
}

TEST(TweenDurationSetterTest, NothingToSetIsAWarning) {
    testing_support::World world;
    auto* setter = world.e().CreateObject("Empty")->AddComponent<DoTweenDurationSetter>();
    platform::LogCapture log;
    setter->SetDurations();
    EXPECT_TRUE(log.Contains("no tween animations", platform::LogLevel::Warning));
}

}  // namespace
}  // namespace courier
