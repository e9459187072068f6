// Each engine owns its parts: physics world and settings, tweens, SDK services and the facades' settings.
// Two engines in one process share none of them, and the facades reach the engine that is running.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/sdk/sdk_registry.h"
#include "platform/tween.h"
#include "tests/support/world.h"

namespace platform {
namespace {

using testing_support::World;

// Reads the facades from inside its engine's frame.
class FacadeReader : public Behaviour {
public:
    // Gravity is recorded before the callback runs, so the sample shows what the facade gave on
    // entry to this engine's frame. An unset callback is skipped.
    void Update() override {
        gravityY.push_back(Physics::gravity().y);
        if (onUpdate) onUpdate();
    }
    std::vector<float> gravityY;
    std::function<void()> onUpdate;
};

// Casts straight down from 5 units above the origin in whichever engine is current, so the answer
// tells whose physics world the facade reached.
bool FloorBelowOrigin() {
    RaycastHit hit;
    return Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit);
}

TEST(EnginePartsTest, TwoEnginesInOneProcessShareNoPartAndEachFrameReachesItsOwn) {
    auto a = std::make_unique<World>();
    a->e().CreateObject("Floor")->AddComponent<BoxCollider>()->size = {10, 1, 10};
    // Each setting is moved off its default while `a` is the only engine. A setting shared between
    // engines would then show up in `b` as a value other than the default.
    Physics::SetGravity({0, -1, 0});
    Physics::SetAutoSyncTransforms(false);
    Camera::SetMain(a->e().CreateObject("Camera")->AddComponent<Camera>());
    RenderSettings::SetAmbientIntensity(0.25f);
    Screen::SetSleepTimeout(Screen::NeverSleep);
    Debug::SetEnabled(false);
    Application::OpenURL("https://courier.test/a");
    auto sdkA = sdk::SdkRegistry::InstallRecording();
    float valueA = 0;
    tweens::To(
        a->e().CreateObject("Tweened"), [&] { return valueA; }, [&](float v) { valueA = v; }, 1.0f, 1.0f)
        ->SetEase(Ease::Linear);
    auto* readerA = a->e().CreateObject("Reader")->AddComponent<FacadeReader>();
    a->Step();
    // Proves the ray can hit in `a`; otherwise the miss in `b` below would prove nothing.
    ASSERT_TRUE(FloorBelowOrigin());

    auto b = std::make_unique<World>();  // the newest: current between frames
    EXPECT_FALSE(FloorBelowOrigin()) << "b has a physics world of its own";
    EXPECT_EQ(Physics::gravity().y, -9.81f);
    EXPECT_TRUE(Physics::autoSyncTransforms());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(RenderSettings::ambientIntensity(), 1.0f);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::SystemSetting);
    EXPECT_TRUE(Debug::enabled());
    EXPECT_TRUE(Application::openedURLs().empty());
    EXPECT_EQ(tweens::ActiveCount(), 0u);
    auto sdkB = sdk::SdkRegistry::InstallRecording();
    sdk::SdkRegistry::analytics().Record(sdk::MakeRecord("design", "in-b"));
    EXPECT_EQ(sdkB.analytics->records.size(), 1u);
    EXPECT_TRUE(sdkA.analytics->records.empty()) << "installing in b left a's services alone";

    // Taken after `a` has already run one step, so the check compares against the tween's progress
    // so far and not against 0.
    const float before = valueA;
    b->Frames(10);
    EXPECT_EQ(valueA, before) << "b's frames do not run a's tweens";
    a->Frames(6);
    EXPECT_GT(valueA, before);
    // Between frames the facades reach `b`, the newest engine, yet this sample, taken inside a's
    // Update, holds a's -1. Running a frame makes its own engine current for that time.
    EXPECT_EQ(readerA->gravityY.back(), -1.0f) << "inside a's frame the facades reach a";

    // a's ad network, asked from a's frame, answers on a later frame of a, through a's pump.
    int loadedA = 0;
    sdkA.primaryAds->onLoaded.Add([&](sdk::AdFormat) { ++loadedA; });
    // The request is made from Update because only inside a's frame does the facade reach a's
    // services; made from here, it would go to `b`.
    readerA->onUpdate = [&] { sdk::SdkRegistry::primaryAds().Load(sdk::AdFormat::Interstitial, "unit"); };
    a->Step();
    // Cleared after a single step so that exactly one load is requested; otherwise every later
    // frame of `a` would ask again and the final count of 1 would not hold.
    readerA->onUpdate = nullptr;
    b->Frames(3);
    // Three frames of `b` pass and the answer is still waiting, so the other engine's frames do
    // not deliver it.
    EXPECT_EQ(loadedA, 0);
    a->Frames(3);
    EXPECT_EQ(loadedA, 1);

    b.reset();  // the newest goes first: a is current again
    ASSERT_TRUE(Engine::exists());
    EXPECT_EQ(&Engine::current(), &a->e());
    EXPECT_EQ(Physics::gravity().y, -1.0f);
    EXPECT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Application::openedURLs(), std::vector<std::string>{"https://courier.test/a"});
}

TEST(EnginePartsTest, AnEngineGoingFirstLeavesTheNewerOneCurrentAndWhole) {
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    // `b` is the newest engine here, so the gravity and the services installed next belong to it.
    Physics::SetGravity({0, -2, 0});
    auto sdkB = sdk::SdkRegistry::InstallRecording();
    // The older engine goes first. That must neither hand "current" to nobody nor take b's
    // settings along, so gravity still reads -2 and the recorder still receives.
    a.reset();
    ASSERT_TRUE(Engine::exists());
    EXPECT_EQ(&Engine::current(), &b->e());
    EXPECT_EQ(Physics::gravity().y, -2.0f);
    sdk::SdkRegistry::analytics().Record(sdk::MakeRecord("design", "after-a"));
    EXPECT_EQ(sdkB.analytics->records.size(), 1u);
    b.reset();
    EXPECT_FALSE(Engine::exists());
}

}  // namespace
}  // namespace platform
