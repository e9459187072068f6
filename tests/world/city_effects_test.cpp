// The city's small effects: traffic riders fed by their vehicle's speed, skid marks under sliding and
// braking tyres, the door that opens once, scrolled textures and turning props.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "tests/support/world.h"
#include "world/cycle_ai.h"
#include "world/rigidbody_skidmarks.h"
#include "world/skidmarks.h"
#include "world/small_effects.h"
#include "world/statics.h"
#include "world/traffic_car.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Vec3;

// A test built on this fixture gets its own World, and the world statics are reset on both sides
// of it, so nothing one test leaves in them reaches the next.
class CityEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldStatics();
        w = std::make_unique<testing_support::World>();
    }
    void TearDown() override {
        // The world goes first: whatever its objects write to the statics while they are destroyed
        // is then wiped by the reset that follows.
        w.reset();
        ResetWorldStatics();
    }
    // Dereferences w, so it may be called only between SetUp and TearDown.
    platform::Engine& e() { return w->e(); }
    std::unique_ptr<testing_support::World> w;
};

// ---- traffic riders ----

class CycleAiTest : public CityEffectsTest {
protected:
    void SetUp() override {
        CityEffectsTest::SetUp();
        vehicle = e().CreateObject("TrafficBike");
        e().BeginBuild();
        car = vehicle->AddComponent<TrafficCar>();
        animator = vehicle->AddComponent<platform::Animator>();
        // Added last, with the car and the animator already on the object: a rider that lacks
        // either one stays uninitialized.
        rider = vehicle->AddComponent<CycleAi>();
        e().EndBuild();
    }
    // How many updates took a standing smoothed speed to `speed` toward `target`.
    static double UpdatesToReach(float speed, float target, float smooth = 0.1f) {
        // Each update closes the fraction `smooth` of the gap, so from 0 the speed after n updates
        // is target * (1 - (1 - smooth)^n), solved here for n. With target 10, one update gives
        // 1.0 and two give 1.9: log(0.81) / log(0.9) = 2. It needs a start from 0 and a speed
        // below the target, since the log of 0 is minus infinity.
        return std::log(1.0 - speed / target) / std::log(1.0 - smooth);
    }
    GameObject* vehicle = nullptr;
    TrafficCar* car = nullptr;
    platform::Animator* animator = nullptr;
    CycleAi* rider = nullptr;
};

TEST_F(CycleAiTest, TheMovingSwitchFollowsTheThresholdAndIsWrittenOnlyWhenItChanges) {
    struct Case {
        float speed;
        bool moving;
    };
    // Exactly 0.5 still counts as standing. It comes right after 0.6, so that case also shows the
    // switch going back off, and the final 3 leaves the rider moving for the check below.
    for (Case c : {Case{0.4f, false}, Case{0.6f, true}, Case{0.5f, false}, Case{3, true}}) {
        car->SetCurrentSpeed(c.speed);
        w->Seconds(0.2f);
        EXPECT_EQ(rider->IsMoving(), c.moving) << c.speed;
        EXPECT_EQ(animator->GetBool("IsMoving"), c.moving) << c.speed;
    }
    // Unchanged, it is not written again: a value set from elsewhere stays.
    animator->SetBool("IsMoving", false);
    // The car still runs at 3, so the rider's own state stays true through these updates; writing
    // the bool on every one of them would turn it back on.
    w->Seconds(0.2f);
    EXPECT_FALSE(animator->GetBool("IsMoving"));
    EXPECT_TRUE(rider->IsMoving());
}

TEST_F(CycleAiTest, TheSpeedIsSmoothedOncePerPeriodFromTheFirstFrameOn) {
    car->SetCurrentSpeed(10);
    // Frames of 0.01 s are finer than the 0.05 s period, so the count reflects the period and not
    // the frame rate.
    w->Seconds(1.0f, 0.01f);
    // One update at once and one every 0.05 s: about 21 in the second, not twice as many.
    const double updates = UpdatesToReach(rider->GetCurrentAnimationSpeed(), 10);
    // 21 updates bring the speed to about 8.9 of 10. Two repeating calls side by side would give
    // about 42, far outside the margin, which is there for an update falling just inside or
    // outside the second.
    EXPECT_NEAR(updates, 21, 1.5);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), rider->GetCurrentAnimationSpeed());

    // A new period restarts the update; a period of 0 or less is ignored.
    rider->SetUpdateInterval(0);
    rider->SetUpdateInterval(-1);
    EXPECT_FLOAT_EQ(rider->updateInterval, 0.05f);
    // Back to 0, because UpdatesToReach counts from a standing start.
    rider->currentAnimSpeed = 0;
    rider->SetUpdateInterval(0.25f);
    w->Seconds(1.0f, 0.01f);
    // One update at once and one every 0.25 s make about 5, for a speed near 4.1.
    EXPECT_NEAR(UpdatesToReach(rider->GetCurrentAnimationSpeed(), 10), 5, 1.5);

    // Disabled, it stops; enabled again, it runs once per period again.
    rider->SetEnabled(false);
    const float held = rider->GetCurrentAnimationSpeed();
    w->Seconds(1.0f);
    EXPECT_EQ(rider->GetCurrentAnimationSpeed(), held);
    EXPECT_FALSE(rider->IsInvoking(CycleAi::kUpdateMethod));
    rider->SetEnabled(true);
    rider->currentAnimSpeed = 0;
    w->Seconds(1.0f, 0.01f);
    // The 0.25 s period set earlier survives the switch off and on. A second repeat running beside
    // the new one would raise the count to about 10.
    EXPECT_NEAR(UpdatesToReach(rider->GetCurrentAnimationSpeed(), 10), 5, 1.5);
}

TEST_F(CityEffectsTest, ARiderWithoutItsAnimatorOrVehicleSaysSoAndNeverUpdates) {
    for (bool withAnimator : {false, true}) {
        // A new capture for each pass, so the messages of the first cannot satisfy the second.
        platform::LogCapture log;
        auto* o = e().CreateObject(withAnimator ? "NoCar" : "NoAnimator");
        e().BeginBuild();
        if (withAnimator) o->AddComponent<platform::Animator>();
        else o->AddComponent<TrafficCar>()->SetCurrentSpeed(5);
        auto* rider = o->AddComponent<CycleAi>();
        e().EndBuild();
        w->Seconds(0.5f);
        EXPECT_FALSE(rider->isInitialized);
        // In the pass without an animator the car runs at 5, so a rider that updated anyway would
        // show a speed above 0.
        EXPECT_EQ(rider->GetCurrentAnimationSpeed(), 0.0f);
        EXPECT_TRUE(log.Contains(withAnimator ? "[CycleAnimatorController] TrafficCar not found on NoCar"
                                              : "[CycleAnimatorController] Animator not found on NoAnimator"));
        EXPECT_TRUE(log.Contains(std::string("[CycleAnimatorController] Failed to initialize on ") + o->name));
    }
}

TEST_F(CityEffectsTest, ATrafficVehicleDrivesItsLoopAtItsCruisingSpeed) {
    auto* o = e().CreateObject("Traffic");
    auto* car = o->AddComponent<TrafficCar>();
    // The first leg is 10 m along x and the second 10 m along z, so at 5 m/s each takes 2 s.
    car->waypoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    car->cruiseSpeed = 5;
    w->Seconds(1.0f);
    EXPECT_NEAR(o->transform().position().x, 5, 0.1f);
    EXPECT_NEAR(car->currentSpeed(), 5, 0.01f);
    EXPECT_NEAR(o->transform().forward().x, 1, 1e-3f);
    w->Seconds(2.5f);  // past the first corner
    EXPECT_NEAR(o->transform().position().x, 10, 0.01f);
    // 3.5 s at 5 m/s is 17.5 m: 10 m up to the corner and 7.5 m along z. The next target is then
    // index 2, the far end of that leg.
    EXPECT_NEAR(o->transform().position().z, 7.5f, 0.1f);
    EXPECT_EQ(car->nextWaypoint, 2);
}

// ---- skid marks ----

class SkidTest : public CityEffectsTest {
protected:
    void SetUp() override {
        CityEffectsTest::SetUp();
        auto* ground = e().CreateObject("Ground");
        // The slab is 1 m thick, so its top lies at y = 0, the height expected of the marks.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->size = {2000, 1, 2000};
        marks = e().CreateObject("Skidmarks")->AddComponent<Skidmarks>();
        body = e().CreateObject("Car");
        body->transform().SetPosition({0, 0.2f, 0});
        rb = body->AddComponent<platform::Rigidbody>();
        // Without gravity the body is not pulled down from its 0.2 m, and a change of its velocity
        // is one the test made.
        rb->useGravity = false;
        e().BeginBuild();
        skid = body->AddComponent<RigidbodySkidmarks>();
        skid->skidmarks = marks;
        // Index 0 is the tyre at x = -0.8 and index 1 the one at 0.8; lastSkidIndex is read in the
        // same order.
        for (float x : {-0.8f, 0.8f}) {
            auto* tire = e().CreateObject("Tire", body);
            tire->transform().localPosition = {x, 0, 0};
            skid->tirePoints.emplace_back(tire);
        }
        e().EndBuild();
        step = e().fixedDeltaTime();
    }
    // Counts the slots that hold a mark, taking serial 0 for an unused one. Overwriting a used
    // slot does not raise the count, so differences are exact only until the buffer is full.
    int Laid() const {
        int n = 0;
        for (const auto& m : marks->marks()) n += m.serial != 0;
        return n;
    }
    GameObject* body = nullptr;
    platform::Rigidbody* rb = nullptr;
    RigidbodySkidmarks* skid = nullptr;
    Skidmarks* marks = nullptr;
    float step = 0;
};

TEST_F(SkidTest, SlidingSidewaysLaysMarksDarkerWithTheSpeedPastFourMetresASecond) {
    struct Case {
        float side, intensity;
    };
    // The ramp runs from 4 to 8 m/s: 6 gives (6 - 4) / (8 - 4) = 0.5, 8 gives 1 and 12 is held at
    // 1. The case without marks comes first, while no strip is open yet.
    for (Case c : {Case{3, 0}, Case{6, 0.5f}, Case{8, 1}, Case{12, 1}}) {
        body->transform().SetPosition({0, 0.2f, 0});
        rb->velocity = {c.side, 0, 0};
        // Matching the previous velocity to the new one keeps the jump between cases from reading
        // as a change of speed, so the sideways slide is the only cause of marks.
        skid->lastVelocity = rb->velocity;
        const int before = Laid();
        w->Step(step);
        w->Step(step);
        if (c.intensity == 0) {
            EXPECT_EQ(Laid(), before) << c.side;
            EXPECT_EQ(skid->lastSkidIndex[0], -1);
            continue;
        }
        // Two tyres times two steps. The check is fatal because the index below needs a mark to
        // exist: -1 cast to size_t would lie far outside the buffer.
        ASSERT_EQ(Laid(), before + 4) << c.side;
        const auto& last = marks->marks()[static_cast<std::size_t>(skid->lastSkidIndex[0])];
        EXPECT_NEAR(last.intensity, c.intensity, 1e-3f) << c.side;
        // The mark lies on the ground the ray hit, not at the tyre point 0.2 m above it.
        EXPECT_NEAR(last.position.y, 0, 1e-3f);
        EXPECT_NEAR(last.normal.y, 1, 1e-2f);
        // Each tyre continues its own strip from one step to the next.
        EXPECT_NE(last.previous, -1);
    }
}

TEST_F(SkidTest, HardBrakingCountsAlongTheVehicleWhicheverWayItFaces) {
    // Facing along world x, so its speed along world z never changes.
    body->transform().SetRotation(platform::Quat::AngleAxis(90, Vec3::Up()));
    rb->velocity = {20, 0, 0};
    skid->lastVelocity = rb->velocity;
    w->Step(step);
    // Fast but straight ahead and steady: neither a sideways slide nor a loss of speed, so no
    // mark.
    EXPECT_EQ(Laid(), 0);
    // Losing 0.2 m/s in one 0.02 s step is 10 m/s²: full marks.
    rb->velocity = {20 - 10 * step, 0, 0};
    w->Step(step);
    ASSERT_EQ(Laid(), 2);
    EXPECT_NEAR(marks->marks()[0].intensity, 1, 1e-3f);
    // Half marks at 7.5 and full marks at 10 fit a straight ramp that starts at 5 m/s²: (7.5 - 5)
    // / (10 - 5) = 0.5.
    EXPECT_NEAR(skid->IntensityFor(0, 7.5f), 0.5f, 1e-4f);
}

TEST_F(SkidTest, ATyreOffTheGroundEndsItsStripAndTheNextMarkStartsANewOne) {
    rb->velocity = {10, 0, 0};
    skid->lastVelocity = rb->velocity;
    w->Step(step);
    const int first = skid->lastSkidIndex[0];
    // The tyre must have an open strip first, or the -1 expected after lifting it would prove
    // nothing.
    ASSERT_NE(first, -1);
    skid->tirePoints[0]->transform().localPosition = {-0.8f, 5, 0};  // lifted out of reach of its ray
    w->Step(step);
    EXPECT_EQ(skid->lastSkidIndex[0], -1);
    // The strips are kept per tyre: lifting one leaves the other's running, which is why its mark
    // still has a predecessor at the end.
    EXPECT_NE(skid->lastSkidIndex[1], -1);
    skid->tirePoints[0]->transform().localPosition = {-0.8f, 0, 0};
    w->Step(step);
    EXPECT_EQ(marks->marks()[static_cast<std::size_t>(skid->lastSkidIndex[0])].previous, -1);
    EXPECT_NE(marks->marks()[static_cast<std::size_t>(skid->lastSkidIndex[1])].previous, -1);
}

TEST_F(CityEffectsTest, SkidMarksKeepTheNewestSegmentsAndNeverJoinAnOverwrittenOne) {
    auto* m = e().CreateObject("Marks")->AddComponent<Skidmarks>();
    m->maxMarks = 4;
    int last = -1;
    // Each call is handed the slot the one before returned, which chains all ten into one strip.
    for (int i = 0; i < 10; ++i) last = m->AddSkidMark({static_cast<float>(i), 0, 0}, Vec3::Up(), 2, last);
    ASSERT_EQ(m->marks().size(), 4u);
    // The slots are used in a ring: mark i goes to slot i % 4, so the tenth, i = 9, lands in slot
    // 1 and its predecessor, i = 8, in slot 0.
    EXPECT_EQ(last, 1);
    EXPECT_EQ(m->marks()[1].position.x, 9);
    EXPECT_EQ(m->marks()[1].previous, 0);
    // The intensity passed in was 2; it is stored held to 1.
    EXPECT_EQ(m->marks()[1].intensity, 1.0f);
    // A strip whose last segment is the slot about to be reused starts afresh.
    EXPECT_EQ(m->marks()[m->AddSkidMark({}, Vec3::Up(), 1, 2)].previous, -1);
    // 99 is no slot of a buffer of 4, and such an index is taken as having no predecessor.
    EXPECT_EQ(m->marks()[m->AddSkidMark({}, Vec3::Up(), 1, 99)].previous, -1);
}

TEST_F(CityEffectsTest, TheMarksAreDrawnAsOnePiecePerJoinedPairOnly) {
    auto* holder = e().CreateObject("Marks");
    auto* m = holder->AddComponent<Skidmarks>();
    // With three slots, the fourth mark added below wraps round to slot 0, where the first strip
    // began.
    m->maxMarks = 3;
    m->drawing = holder->AddComponent<platform::Shape>();
    int last = m->AddSkidMark({0, 0, 0}, Vec3::Up(), 1, -1);
    last = m->AddSkidMark({1, 0, 0}, Vec3::Up(), 1, last);
    m->AddSkidMark({5, 0, 5}, Vec3::Up(), 1, -1);  // a strip of its own: nothing to join yet
    w->Step();
    EXPECT_EQ(m->drawing->kind, platform::Shape::Kind::Segments);
    // The points come in pairs, one pair per piece. Three marks but one join make two points.
    EXPECT_EQ(m->drawing->points, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}}));
    // The strip's first segment is overwritten: the piece that led from it goes with it.
    m->AddSkidMark({9, 0, 9}, Vec3::Up(), 1, -1);
    w->Step();
    // The mark in slot 1 still names slot 0 as its predecessor, but another mark lives there now.
    // Going by the index alone would draw a false piece from (9, 0, 9) to (1, 0, 0).
    EXPECT_TRUE(m->drawing->points.empty());
}

// ---- door and decoration ----

TEST_F(CityEffectsTest, ADoorOpensOnlyOnThePlayersFirstEntry) {
    auto* door = e().CreateObject("Door");
    auto* trigger = door->AddComponent<platform::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {2, 2, 2};
    auto* anim = door->AddComponent<platform::Animator>();
    door->AddComponent<Door>()->_DoorAnim = anim;

    // Untagged and placed in the middle of the trigger, so the missing tag is what sets it apart
    // from the player below.
    auto* walker = e().CreateObject("Walker");
    walker->AddComponent<platform::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    walker->transform().SetPosition({0, 0, 0});
    w->Frames(3);
    EXPECT_EQ(anim->TriggerCount("OpenDoor"), 0) << "only the player opens it";

    auto* player = e().CreateObject("Player");
    player->tag = "Player";
    player->AddComponent<platform::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    player->transform().SetPosition({10, 0, 0});
    // At x = 10 the player is well outside the 2 m cube, so each return would count as a new entry
    // if the door were still listening.
    for (int visit = 0; visit < 3; ++visit) {
        player->transform().SetPosition({0, 0, 0});
        w->Frames(3);
        player->transform().SetPosition({10, 0, 0});
        w->Frames(3);
    }
    EXPECT_EQ(anim->TriggerCount("OpenDoor"), 1);
    // The trigger's own collider is switched off by the first entry, which keeps later visits from
    // being reported at all.
    EXPECT_FALSE(trigger->enabled());
}

TEST_F(CityEffectsTest, ScrolledTexturesAndTurningPropsMoveWithGameTime) {
    auto* sign = e().CreateObject("Sign");
    auto* r = sign->AddComponent<platform::Renderer>();
    auto* gone = e().CreateObject("Gone")->AddComponent<platform::Renderer>();
    auto* scroller = sign->AddComponent<TextureScroller>();
    scroller->meshRenderers = {r, gone};
    // The destroyed renderer stays in the scroller's list, so the scroller has to pass over it and
    // still move the other one.
    e().Destroy(gone->gameObject());

    auto* base = e().CreateObject("Tilted");
    base->transform().SetRotation(platform::Quat::AngleAxis(90, Vec3::Right()));
    auto* fan = e().CreateObject("Fan", base);
    fan->AddComponent<moveObstacle>();
    w->Seconds(2.0f, 0.02f);
    // The offset grows by 0.5 per second. Measuring against e().time() instead of 2 s keeps the
    // rounding of the frame count out of the result.
    EXPECT_NEAR(r->material.mainTextureOffset.x, 0.5f * e().time(), 1e-4f);
    EXPECT_EQ(r->material.mainTextureOffset.y, 0.0f);
    // About its own vertical axis: 10 degrees in 2 s, its up axis unmoved.
    EXPECT_NEAR(platform::Quat::Angle(fan->transform().localRotation, platform::Quat::Identity()), 5 * e().time(), 0.2f);
    // The base is tipped so that its up axis lies along z. Turning the fan about the world's
    // vertical by 10 degrees would bring up.z down to cos 10 = 0.985.
    EXPECT_NEAR(fan->transform().up().z, base->transform().up().z, 1e-4f);

    // At time scale 0 frames still run but game time stands still, so the offset must stay exactly
    // where it was.
    e().SetTimeScale(0);
    const float offset = r->material.mainTextureOffset.x;
    w->Seconds(1.0f);
    EXPECT_EQ(r->material.mainTextureOffset.x, offset);
}

TEST_F(CityEffectsTest, AScrolledRendererDrawnWithASharedMaterialScrollsItsOwnCopyAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<platform::Material>();
    shared->name = "Water";
    shared->SetColor({0.2f, 0.4f, 0.9f, 1});
    auto* pool = e().CreateObject("Pool")->AddComponent<platform::Renderer>();
    auto* other = e().CreateObject("OtherPool")->AddComponent<platform::Renderer>();
    pool->sharedMaterial = other->sharedMaterial = shared;
    pool->gameObject()->AddComponent<TextureScroller>()->meshRenderers = {pool};
    w->Seconds(1.0f, 0.02f);
    EXPECT_NEAR(pool->drawnMaterial().mainTextureOffset.x, 0.5f * e().time(), 1e-4f) << "the drawn texture moves";
    EXPECT_EQ(pool->drawnMaterial().name, "Water");
    EXPECT_EQ(pool->drawnMaterial().color().b, 0.9f) << "its look is the shared one's";
    EXPECT_EQ(shared->mainTextureOffset.x, 0.0f) << "the other renderers of the material stay still";
    // Compared by address: the other renderer still draws the shared object itself and was given
    // no copy.
    EXPECT_EQ(&other->drawnMaterial(), shared.get());
}

}  // namespace
}  // namespace courier
