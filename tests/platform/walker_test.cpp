/*
 * Drives a walker with a joystick over flat boxes and checks where it ends up, which way it faces
 * and where its camera sits. Rig wires the stick and the camera to the walker and the player to
 * the camera, so a test sets input or yaw, runs frames and reads the transforms back. Frames last
 * 0.02 s, and expected distances are speed times time. Tables that share one Rig move the player
 * back with Place before a case, while the freeze cases build a new one.
 */
#include "platform/walker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "tests/support/world.h"

namespace platform {
namespace {

constexpr float kStep = 0.02f;  // one fixed step per test frame

// Compares axis by axis, so a failure names the axis; a tolerance of 0 asks for equality.
void ExpectNear(const Vec3& got, const Vec3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// A player on flat ground (top at y = 0 for x in [-10, 10]) with a stick and a camera rig; one engine each.
struct Rig {
    Rig() {
        Slab("Ground", -10, 10, 0);
        player = world.e().CreateObject("Player");
        player->tag = "Player";
        auto* body = player->AddComponent<CapsuleCollider>();
        body->center = {0, 1, 0};
        body->radius = 0.4f;
        walker = player->AddComponent<ThirdPersonWalker>();
        stick = world.e().CreateObject("Stick")->AddComponent<Joystick>();
        walker->joystick = stick;
        camera = world.e().CreateObject("Camera")->AddComponent<ThirdPersonCamera>();
        camera->target = player;
        walker->cameraRig = camera;
        // The references are set before this first frame, so the components begin with their
        // wiring complete.
        world.Frames(1, kStep);
    }

    // A box whose top is at `top`, spanning x in [from, to] and z in [-10, 10].
    BoxCollider* Slab(const std::string& name, float from, float to, float top) {
        GameObject* o = world.e().CreateObject(name);
        // The box is 1 high, so its centre lies half a unit under the top: a top of 0.3 puts the
        // centre at -0.2.
        o->transform().SetPosition({(from + to) / 2, top - 0.5f, 0});
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {to - from, 1, 20};
        return box;
    }
    // Clears the rotation as well, so the facing reached in one case does not carry into the next.
    void Place(Vec3 at) {
        player->transform().SetPosition(at);
        player->transform().SetRotation(Quat::Identity());
    }
    // Rounds to whole frames, because a quotient like 0.5 / 0.02 may come out slightly under 25 in
    // floats and a plain cast would then drop a frame.
    void Run(float seconds) { world.Frames(static_cast<int>(std::lround(seconds / kStep)), kStep); }
    Vec3 position() const { return player->transform().position(); }

    testing_support::World world;
    GameObject* player = nullptr;
    ThirdPersonWalker* walker = nullptr;
    Joystick* stick = nullptr;
    ThirdPersonCamera* camera = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Direction and arrival

struct DirectionCase {
    const char* what;
    bool withCamera;
    float yaw;
    float stickX, stickY;
    Vec3 direction;
};

// Yaw 0 looks along +Z and yaw 90 along +X. With the camera at 180, pushing right therefore moves
// the walker towards -X.
TEST(Walker, StickPushesRelativeToTheCameraYawAndTheWalkerFacesTheMotion) {
    Rig r;
    const float d = std::sqrt(0.5f);
    const std::vector<DirectionCase> cases = {
        {"up, camera north", true, 0, 0, 1, {0, 0, 1}},
        {"up, camera east", true, 90, 0, 1, {1, 0, 0}},
        {"right, camera south", true, 180, 1, 0, {-1, 0, 0}},
        {"right, camera west", true, -90, 1, 0, {0, 0, 1}},
        {"up, camera north-east", true, 45, 0, 1, {d, 0, d}},
        {"no camera: world axes", false, 90, 0, 1, {0, 0, 1}},
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        r.Place({0, 0, 0});
        r.camera->yaw = c.yaw;
        // The yaw is still set to 90 in the case without a camera, so moving along +Z shows that
        // it is not used there.
        r.walker->cameraRig = c.withCamera ? r.camera : nullptr;
        r.stick->SetInput(c.stickX, c.stickY);
        r.Run(0.5f);  // full stick runs at 4 m/s
        // Half a second at 4 m/s is 2 units, which leaves no room for a slow start: the walker has
        // full speed from the first frame.
        ExpectNear(r.position(), c.direction * 2.0f, 1e-3f);
        ExpectNear(r.walker->velocity(), c.direction * 4.0f, 1e-3f);
        ExpectNear(r.player->transform().forward(), c.direction, 1e-3f);
    }
}

TEST(Walker, ReachesAPointTheStickKeepsPointingAt) {
    Rig r;
    r.camera->yaw = 30;
    const Vec3 goal{3, 0, -4};
    bool reached = false;
    // The cap of 500 frames is 10 s of walking, so a walker that circles the goal fails the test
    // instead of hanging it.
    for (int frame = 0; frame < 500 && !reached; ++frame) {
        Vec3 toGoal = goal - r.position();
        toGoal.y = 0;
        if (toGoal.Magnitude() < 0.05f) {
            reached = true;
            break;
        }
        // What a thumb does: push towards the goal as seen from the camera, softer when close.
        Vec3 local = Quat::AngleAxis(-r.camera->yaw, Vec3::Up()) * toGoal.Normalized();
        // At full stick a frame covers 0.08, more than the 0.05 that counts as arrived, so the
        // goal could be stepped over. Easing off within 1 unit prevents that: half a unit away the
        // push is 0.5, the speed 1 m/s and the step 0.02.
        float push = std::min(1.0f, toGoal.Magnitude());
        r.stick->SetInput(local.x * push, local.z * push);
        r.world.Frames(1, kStep);
    }
    ASSERT_TRUE(reached) << "ended at " << r.position().x << ", " << r.position().z;
    r.stick->Recenter();
    Vec3 stop = r.position();
    r.Run(1);
    // Zero tolerance: with the stick released the walker must not slide on.
    ExpectNear(r.position(), stop, 0);
    EXPECT_EQ(r.walker->velocity(), Vec3::Zero());
}

// ---------------------------------------------------------------------------------------------------------
// Speed

struct SpeedCase {
    float magnitude;
    bool carrying;
    float runSpeed;
    float speed;
};

// Walking speed is twice the stick, so 0.3 gives 0.6 and 0.9 still walks at 1.8; above 0.9 the run
// speed applies. Carrying caps the walking input, so 0.8 counts as 0.5 and gives 1.0, and limits
// running to 2, which leaves a run speed of 1.5 as it is.
TEST(Walker, SpeedFollowsStickMagnitudeAndCarrying) {
    Rig r;
    const std::vector<SpeedCase> cases = {
        // walking scales with the stick; past 0.9 the walker runs
        {0.0f, false, 4, 0.0f},
        {0.3f, false, 4, 0.6f},
        {0.8f, false, 4, 1.6f},
        {0.9f, false, 4, 1.8f},
        {0.95f, false, 4, 4.0f},
        {1.0f, false, 4, 4.0f},
        // carrying: walking input capped at 0.5, running capped at 2
        {0.3f, true, 4, 0.6f},
        {0.5f, true, 4, 1.0f},
        {0.8f, true, 4, 1.0f},
        {0.9f, true, 4, 1.0f},
        {1.0f, true, 4, 2.0f},
        {1.0f, true, 1.5f, 1.5f},  // a cap, not a set speed
    };
    bool carrying = false;
    // Captured by reference, so the loop changes the answer by assigning the local, without
    // installing the callback again.
    r.walker->carrying = [&carrying] { return carrying; };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.magnitude) + (c.carrying ? " carrying" : " free") + " run " +
                     std::to_string(c.runSpeed));
        // The ground ends at z = 10 and the fastest case covers 4 units, so starting at -8 keeps
        // the whole run on it.
        r.Place({0, 0, -8});
        carrying = c.carrying;
        r.walker->runSpeed = c.runSpeed;
        r.stick->SetInput(0, c.magnitude);
        r.Run(1);
        // After exactly one second the distance equals the speed, so the movement itself is
        // checked beside the reported velocity and the SpeedFor formula.
        EXPECT_NEAR(r.position().z - -8, c.speed, 1e-3f);
        EXPECT_NEAR(r.walker->velocity().Magnitude(), c.speed, 1e-4f);
        EXPECT_NEAR(r.walker->SpeedFor(c.magnitude, c.carrying), c.speed, 1e-6f);
    }
}

struct StillCase {
    const char* what;
    std::function<void(Rig&)> freeze;
};

TEST(Walker, StandsStillWithoutInputOrWhenFrozen) {
    const std::vector<StillCase> cases = {
        {"stick centred", [](Rig& t) { t.stick->Recenter(); }},
        {"no stick", [](Rig& t) { t.walker->joystick = nullptr; }},
        {"stick destroyed", [](Rig& t) { Destroy(t.stick->gameObject()); }},
        {"movement disabled", [](Rig& t) { t.walker->movementEnabled = false; }},
        {"walker disabled", [](Rig& t) { t.walker->SetEnabled(false); }},
    };
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;  // each case breaks the rig its own way
        t.stick->SetInput(0, 1);
        // The walker is already moving when the freeze comes, so the case tests stopping and not
        // just failing to start.
        t.Run(0.1f);
        c.freeze(t);
        // One frame for the change to take effect before the resting position is noted; from there
        // on not even a tiny drift is accepted.
        t.world.Frames(1, kStep);
        Vec3 at = t.position();
        t.Run(1);
        EXPECT_EQ(t.position(), at);
        EXPECT_EQ(t.walker->velocity(), Vec3::Zero());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Ground

TEST(Walker, FollowsTheGroundUpAndDownAndKeepsItsHeightOverNothing) {
    Rig r;
    r.Slab("Kerb", 2, 4, 0.3f);
    // The ground drops by 1 at x = 10, and beyond x = 20 there is no slab at all. The sample at 25
    // therefore expects the last height, -1, and no fall.
    r.Slab("LowStreet", 10, 20, -1);
    // Feet under the ray's start: a walker that does not ignore itself would climb its own feet.
    GameObject* feet = r.world.e().CreateObject("Feet", r.player);
    feet->AddComponent<BoxCollider>()->size = {0.5f, 0.2f, 0.5f};
    feet->transform().localPosition = {0, 0.1f, 0};

    struct Sample {
        float x, y;
    };
    const std::vector<Sample> samples = {{1, 0}, {3, 0.3f}, {6, 0}, {15, -1}, {25, -1}};
    r.stick->SetInput(1, 0);  // camera yaw 0: +X
    for (const Sample& s : samples) {
        // Samples have to be in rising x, as the walker goes one way. The 1000 frames would carry
        // it 80 units at 4 m/s, so the limit matters just for a walker that got stuck.
        for (int i = 0; i < 1000 && r.position().x < s.x; ++i) r.world.Frames(1, kStep);
        SCOPED_TRACE("x = " + std::to_string(r.position().x));
        EXPECT_NEAR(r.position().y, s.y, 1e-4f);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Turning

TEST(Walker, TurnsTowardsTheMotionAtTurnSpeed) {
    Rig r;
    r.stick->SetInput(1, 0);  // a quarter turn to the right
    r.world.Frames(1, kStep);
    // One frame at 720 degrees a second turns 14.4 degrees.
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), r.player->transform().rotation()), 720 * kStep, 0.01f);
    // Enough time for 144 degrees more, though a quarter turn was asked for: the turn has to stop
    // at the target and not swing past it.
    r.Run(0.2f);
    ExpectNear(r.player->transform().forward(), {1, 0, 0}, 1e-4f);

    r.walker->turnSpeed = 0;  // at once
    r.stick->SetInput(-1, 0);
    // At the earlier speed this half turn would take 0.25 s; with a turn speed of 0 a single frame
    // completes it.
    r.world.Frames(1, kStep);
    ExpectNear(r.player->transform().forward(), {-1, 0, 0}, 1e-4f);
}

// ---------------------------------------------------------------------------------------------------------
// Camera

TEST(Walker, CameraViewChangesFireOnceEachAndPlaceTheCamera) {
    Rig r;
    std::vector<bool> views;
    r.camera->onViewChanged.Add([&views](bool firstPerson) { views.push_back(firstPerson); });
    r.Place({2, 0, 1});
    r.camera->yaw = 90;
    r.camera->pitch = 0;

    r.camera->SetFirstPerson(true);
    // Asking for the view already in use raises no event, so listeners see changes and not
    // requests.
    r.camera->SetFirstPerson(true);
    EXPECT_EQ(views, std::vector<bool>{true});
    EXPECT_TRUE(r.camera->firstPerson());
    // No frame has run since the call, so switching the view places the camera by itself: 1.6
    // above the player's position, looking along the yaw.
    ExpectNear(r.camera->transform().position(), {2, 1.6f, 1}, 1e-5f);
    ExpectNear(r.camera->transform().forward(), {1, 0, 0}, 1e-5f);

    r.camera->ForceThirdPerson();
    r.camera->ForceThirdPerson();
    EXPECT_EQ(views, (std::vector<bool>{true, false}));
    EXPECT_FALSE(r.camera->firstPerson());
    // At yaw 90 behind means -X, so the camera sits 3 units back from x = 2 and, with a pitch of
    // 0, 1.5 up.
    ExpectNear(r.camera->transform().position(), {2 - 3, 1.5f, 1}, 1e-5f);  // behind, looking east
    ExpectNear(r.camera->transform().forward(), {1, 0, 0}, 1e-5f);

    Destroy(r.player);
    r.world.Frames(2, kStep);  // a camera without a target stays put
    ExpectNear(r.camera->transform().position(), {2 - 3, 1.5f, 1}, 1e-5f);
}

TEST(Walker, TweenedYawSwingsTheCameraAndTheStick) {
    Rig r;
    r.camera->pitch = 0;
    auto tween = tweens::To(
        r.camera, [&r] { return r.camera->yaw; }, [&r](float v) { r.camera->yaw = v; }, 90, 0.5f);
    tween->SetEase(Ease::Linear);
    // Runs 0.1 s longer than the tween, so the yaw has settled on 90 before it is compared.
    r.Run(0.6f);
    EXPECT_FLOAT_EQ(r.camera->yaw, 90);
    ExpectNear(r.camera->transform().forward(), {1, 0, 0}, 1e-5f);

    r.Place({0, 0, 0});
    // The camera now looks along +X, so pushing the stick up goes that way: 4 m/s for 0.5 s ends
    // at x = 2.
    r.stick->SetInput(0, 1);
    r.Run(0.5f);
    ExpectNear(r.position(), {2, 0, 0}, 1e-3f);
}

}  // namespace
}  // namespace platform
