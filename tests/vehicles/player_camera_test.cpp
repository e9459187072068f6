/*
 * Drives the orbit camera one simulated frame at a time and checks the angles, distance, position
 * and culling mask it ends up with. The fixture wires a player, a touch pad and a camera into one
 * world; tests feed it drags, walls or target changes, step the world, then read the result back
 * through the camera's accessors. Most expectations are absolute numbers worked out from the
 * default settings, so a changed default or scale shows up here. The last test is separate and
 * covers how the raycast interaction picks its camera and sizes its hit buffer.
 */
#include "vehicles/player_camera.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/support/world.h"
#include "vehicles/fps_raycast_interaction.h"
#include "vehicles/statics.h"

namespace courier {
namespace {

using platform::GameObject;
using platform::Quat;
using platform::Vec3;
using testing_support::World;

// The two layers differ so that hiding the player (bit 1 << 6 = 64) and looking for walls (bit 1
// << 8 = 256) can never be mistaken for each other.
constexpr int kPlayerLayer = 6;
constexpr int kWallLayer = 8;
constexpr float kFrame = 1.0f / 60.0f;

// A walker at the origin, the orbit camera on a camera of its own, and a touch pad that drives it.
class PlayerCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world is a fixture member, so it already exists when this reset runs and still
        // exists during the one in TearDown.
        ResetVehiclesStatics();
        player = w.e().CreateObject("Player");
        player->transform().SetPosition({0, 0, 0});
        body = player->AddComponent<platform::Rigidbody>();
        // The view reacts to the target body's velocity, so a falling player would shift both the
        // look point and the angles.
        body->useGravity = false;
        pad = w.e().CreateObject("Touchpad")->AddComponent<platform::TouchPad>();
        GameObject* rig = w.e().CreateObject("OrbitCamera");
        camera = rig->AddComponent<platform::Camera>();
        orbit = rig->AddComponent<PlayerCamera>();
        orbit->target = player;
        orbit->touchpad = pad;
        orbit->playerLayers = 1 << kPlayerLayer;
    }
    void TearDown() override { ResetVehiclesStatics(); }

    /// One frame in which the finger moved by (dx, dy) canvas units over the pad.
    void Drag(float dx, float dy) {
        // The whole gesture is over before the step, so the frame has to pick up movement from a
        // finger that has already lifted, and later frames get no new movement.
        pad->BeginDrag({500, 500, 0});
        pad->Drag({500 + dx, 500 + dy, 0});
        pad->EndDrag();
        w.Step(kFrame);
    }
    /// A wall across the view behind the player, `behind` metres back along -z, on the wall layer.
    GameObject* Wall(float behind) {
        GameObject* wall = w.e().CreateObject("Wall");
        wall->layer = kWallLayer;
        // The box is 1 m thick, so its centre goes half a metre further back to put the near face
        // at the asked distance: `behind` 1 gives a centre at z -1.5 and a face at z -1.
        wall->transform().SetPosition({0, 0, -behind - 0.5f});
        wall->AddComponent<platform::BoxCollider>()->size = {20, 20, 1};
        return wall;
    }
    Vec3 CameraPosition() const { return orbit->transform().position(); }

    World w;
    GameObject* player = nullptr;
    platform::Rigidbody* body = nullptr;
    platform::TouchPad* pad = nullptr;
    platform::Camera* camera = nullptr;
    PlayerCamera* orbit = nullptr;
};

TEST_F(PlayerCameraTest, StartsFromItsOwnAnglesAtItsDistanceWithTheDefaults) {
    // Set before the first step, because the camera takes its starting angles from its own
    // rotation on that step.
    orbit->transform().SetRotation(Quat::Euler(-10, 30, 0));
    orbit->visibleMouseCursor = false;
    // Built outside the world, so it shows the plain member defaults, untouched by SetUp or a
    // frame.
    PlayerCamera fresh;
    EXPECT_FLOAT_EQ(fresh.xSpeed, 150);
    EXPECT_FLOAT_EQ(fresh.ySpeed, 150);
    EXPECT_FLOAT_EQ(fresh.smoothTime, 0.15f);
    EXPECT_FLOAT_EQ(fresh.smoothRotate, 0.1f);
    EXPECT_FLOAT_EQ(fresh.yMinLimit, -40);
    EXPECT_FLOAT_EQ(fresh.yMaxLimit, 60);
    EXPECT_FLOAT_EQ(fresh.cameraDistance, 2.5f);
    EXPECT_FLOAT_EQ(fresh.minDistance, 1);
    EXPECT_FLOAT_EQ(fresh.maxDistance, 10);
    EXPECT_FLOAT_EQ(fresh.toggleDistance, 0.2f);
    EXPECT_FLOAT_EQ(fresh.inputSensitivityMultiplier, 0.02f);
    EXPECT_EQ(fresh.lineOfSightMask, 0);
    EXPECT_TRUE(fresh.visibleMouseCursor);
    EXPECT_FALSE(fresh.followMode);

    EXPECT_TRUE(platform::Cursor::visible());
    w.Step(kFrame);
    EXPECT_FALSE(platform::Cursor::visible());
    // A tilt of -10 reads back as 350 from the rotation and is wrapped to -10.
    EXPECT_NEAR(orbit->x(), 30, 1e-3f);
    // Left at 350, the tilt would lie above the upper limit of 60 and be clamped to it.
    EXPECT_NEAR(orbit->y(), -10, 1e-3f);
    EXPECT_TRUE(orbit->IsShowingAll());
    EXPECT_EQ(camera->cullingMask, ~0);
}

TEST_F(PlayerCameraTest, ADragTurnsTheHeadingAndTiltByTheScaledPadInputOnlyInTheFrameItMoved) {
    // Lets the camera start and take its angles of 0, so that the drags below add to a known
    // value.
    w.Step(kFrame);
    // 10 units at sensitivity 0.05 read as 0.5: 0.5 x 150 x 0.02 = 1.5 degrees.
    Drag(10, 0);
    EXPECT_NEAR(orbit->x(), 1.5f, 1e-4f);
    // Up on the pad tilts the view up, which is a smaller tilt.
    Drag(0, 20);
    // 20 units at 0.05 read as 1, and 1 x 150 x 0.02 = 3 degrees, negative for an upward drag.
    EXPECT_NEAR(orbit->y(), -3.0f, 1e-4f);
    w.Frames(5, kFrame);
    EXPECT_NEAR(orbit->x(), 1.5f, 1e-4f) << "a finger held still turns nothing";
    EXPECT_NEAR(orbit->y(), -3.0f, 1e-4f);

    orbit->SetFollowMode(true);
    // Outside follow mode this drag would add 3 degrees to the heading and take 3 from the tilt.
    Drag(20, 20);
    EXPECT_NEAR(orbit->x(), 1.5f, 1e-4f) << "follow mode ignores the drag";
    EXPECT_NEAR(orbit->y(), -3.0f, 1e-4f);
}

TEST_F(PlayerCameraTest, TheTiltIsHeldBetweenItsLimits) {
    w.Step(kFrame);
    for (int i = 0; i < 40; ++i) Drag(0, -40);  // 40 x 3 degrees down
    // The drags could turn 120 degrees from 0, so landing exactly on 60 shows a clamp; the way
    // back has 180 degrees available for the 100 it needs.
    EXPECT_FLOAT_EQ(orbit->y(), 60);
    for (int i = 0; i < 60; ++i) Drag(0, 40);
    EXPECT_FLOAT_EQ(orbit->y(), -40);
}

TEST_F(PlayerCameraTest, TheDistanceEasesTowardItsRestValueWhichShortensAsTheViewTiltsUp) {
    w.Step(kFrame);
    EXPECT_NEAR(orbit->CurrentDistance(), 2.5f, 1e-3f);
    for (int i = 0; i < 10; ++i) Drag(0, 40);  // tilt -30: rest 2.5 - 1
    // Ten frames last about 0.17 s, too short for the easing to finish, so the distance must lie
    // strictly between its old and new rest values.
    const float eased = orbit->CurrentDistance();
    EXPECT_LT(eased, 2.5f);
    EXPECT_GT(eased, 1.5f) << "eased over 0.2 s, not at once";
    w.Seconds(3, kFrame);
    EXPECT_NEAR(orbit->CurrentDistance(), 1.5f, 1e-3f);
    // Tilting down never lengthens it past cameraDistance.
    for (int i = 0; i < 40; ++i) Drag(0, -40);
    w.Seconds(3, kFrame);
    EXPECT_NEAR(orbit->CurrentDistance(), 2.5f, 1e-3f);
}

TEST_F(PlayerCameraTest, TheCameraSitsBehindTheSmoothedLookPointAlongItsAngles) {
    orbit->targetOffset = {0, 1.5f, 0};
    orbit->transform().SetRotation(Quat::Euler(0, 90, 0));
    w.Seconds(2, kFrame);
    // Heading 90 looks along +x, so the camera is 2.5 m to -x of the head.
    Vec3 p = CameraPosition();
    EXPECT_NEAR(p.x, -2.5f, 1e-3f);
    EXPECT_NEAR(p.y, 1.5f, 1e-3f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
    // The look point trails a target that jumps, and catches up.
    player->transform().SetPosition({0, 0, 10});
    w.Step(kFrame);
    // One frame after a 10 m jump the camera must still be well short; a look point copied
    // straight from the target would put it at 10 already.
    EXPECT_LT(CameraPosition().z, 9.0f);
    w.Seconds(2, kFrame);
    EXPECT_NEAR(CameraPosition().z, 10, 1e-2f);
}

TEST_F(PlayerCameraTest, TheAnglesLeadByATenthOfTheTargetBodysSpeed) {
    w.Step(kFrame);
    // The lead is 5 x 0.1 = 0.5 degrees. The player moves while this is measured, so only the
    // rotation is checked.
    body->velocity = {0, 0, 5};
    w.Seconds(2, kFrame);
    // The raw angles stay; the view they drive is offset by 0.5 degrees of heading and of tilt.
    EXPECT_NEAR(orbit->x(), 0, 1e-4f);
    const Vec3 euler = orbit->transform().rotation().EulerAngles();
    EXPECT_NEAR(euler.y, 0.5f, 1e-2f);
    EXPECT_NEAR(euler.x, 0.5f, 1e-2f);
}

// One wall placement and what must come of it; `wallOnMask` decides whether the camera's line of
// sight takes any notice of the wall.
struct SightCase {
    const char* name;
    bool wallOnMask;
    float wallBehind;
    float distance;  // where the camera settles
    bool showingAll;
};

class LineOfSightTest : public PlayerCameraTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(LineOfSightTest, AWallOnTheMaskPullsTheCameraInAndTooCloseHidesThePlayer) {
    const SightCase c = GetParam();
    Wall(c.wallBehind);
    // The off-mask case still uses a non-zero mask, on a layer that nothing here is put on, so the
    // wall is passed over because of its layer and not because the mask is empty.
    orbit->lineOfSightMask = c.wallOnMask ? 1 << kWallLayer : 1 << 3;
    w.Step(kFrame);  // the first frame already finds the wall
    EXPECT_NEAR(orbit->CurrentDistance(), c.distance, 2e-3f);
    EXPECT_NEAR(CameraPosition().z, -c.distance, 2e-3f);
    EXPECT_EQ(orbit->IsShowingAll(), c.showingAll);
    EXPECT_EQ(camera->cullingMask, c.showingAll ? ~0 : ~(1 << kPlayerLayer));
    // Held there from then on: it does not creep out to the wall and jump back.
    for (int i = 0; i < 30; ++i) {
        w.Step(kFrame);
        ASSERT_NEAR(orbit->CurrentDistance(), c.distance, 2e-3f) << "frame " << i;
    }
}

// The expected distance is the wall's less 0.1, but not below 0.1: 1.0 gives 0.9, 0.28 gives 0.18,
// and 0.15 gives 0.1 rather than 0.05. Results under the toggle distance of 0.2 hide the player.
INSTANTIATE_TEST_SUITE_P(
    Walls, LineOfSightTest,
    ::testing::Values(SightCase{"beyondTheDistance", true, 4.0f, 2.5f, true},
                      SightCase{"withinIt", true, 1.0f, 0.9f, true},
                      SightCase{"offTheMask", false, 1.0f, 2.5f, true},
                      SightCase{"atTheFaceOfThePlayer", true, 0.15f, 0.1f, false},
                      SightCase{"justInsideTheToggleDistance", true, 0.28f, 0.18f, false}),
    [](const ::testing::TestParamInfo<SightCase>& p) { return std::string(p.param.name); });

TEST_F(PlayerCameraTest, LeavingTheWallShowsThePlayerAgainAndAManualToggleHoldsUntilTheNextCrossing) {
    orbit->lineOfSightMask = 1 << kWallLayer;
    GameObject* wall = Wall(0.15f);
    w.Seconds(0.5f, kFrame);
    ASSERT_FALSE(orbit->IsShowingAll());
    orbit->ManualToggle();
    // Several frames pass so that a check repeated on every frame, rather than on a crossing,
    // would hide the player again and fail here.
    w.Frames(10, kFrame);
    EXPECT_TRUE(orbit->IsShowingAll()) << "still close, but the player asked to see everything";
    EXPECT_EQ(camera->cullingMask, ~0);

    wall->SetActive(false);
    w.Seconds(1, kFrame);
    EXPECT_NEAR(orbit->CurrentDistance(), 2.5f, 1e-2f);
    EXPECT_TRUE(orbit->IsShowingAll());
    orbit->ManualToggle();
    // No step comes between the call and the checks: the toggle has to change the camera's mask
    // itself.
    EXPECT_FALSE(orbit->IsShowingAll());
    EXPECT_EQ(camera->cullingMask, ~(1 << kPlayerLayer));
    w.Frames(10, kFrame);
    EXPECT_FALSE(orbit->IsShowingAll()) << "far, yet hidden until the distance crosses the limit";
    orbit->ForceShowEverything();
    EXPECT_EQ(camera->cullingMask, ~0);
    orbit->ForceHideLayer();
    EXPECT_EQ(camera->cullingMask, ~(1 << kPlayerLayer));
}

TEST_F(PlayerCameraTest, ResetCameraTurnsBehindTheTargetAtTheRestDistanceWithEverythingShown) {
    w.Step(kFrame);
    // Heading, tilt, distance and mask are all moved off their rest values first, so each check
    // after the reset has something to prove.
    for (int i = 0; i < 10; ++i) Drag(30, 40);
    orbit->ForceHideLayer();
    player->transform().SetRotation(Quat::Euler(0, 120, 0));
    orbit->ResetCamera();
    EXPECT_NEAR(orbit->x(), 120, 1e-3f);
    EXPECT_FLOAT_EQ(orbit->y(), 0);
    EXPECT_FLOAT_EQ(orbit->CurrentDistance(), 2.5f);
    EXPECT_TRUE(orbit->IsShowingAll());
    EXPECT_EQ(camera->cullingMask, ~0);
    w.Step(kFrame);
    // The heading was set with its smoothed value, so the view is there at once.
    EXPECT_NEAR(orbit->transform().rotation().Yaw(), 120, 1e-2f);
}

TEST_F(PlayerCameraTest, UpdateXandYTakesTheTargetsLocalYawWithoutEasing) {
    GameObject* parent = w.e().CreateObject("Vehicle");
    parent->transform().SetRotation(Quat::Euler(0, 40, 0));
    player->transform().SetParent(&parent->transform(), false);
    player->transform().localRotation = Quat::Euler(0, -70, 0);
    w.Step(kFrame);
    orbit->UpdateXandY();
    // The parent's 40 and the local -70 make a world yaw of -30, so reading -70 shows that the
    // local rotation is the one used.
    EXPECT_NEAR(orbit->x(), -70, 1e-3f);
    w.Step(kFrame);
    EXPECT_NEAR(orbit->transform().rotation().Yaw(), -70, 1e-2f);
}

TEST_F(PlayerCameraTest, WithoutATargetItStaysWhereItIs) {
    orbit->target = nullptr;
    orbit->transform().SetPosition({3, 4, 5});
    Drag(20, 20);
    w.Frames(5, kFrame);
    EXPECT_EQ(CameraPosition(), (Vec3{3, 4, 5}));
    EXPECT_FLOAT_EQ(orbit->x(), 0) << "the drag is not stored up for a later target";
    orbit->ResetCamera();  // and the operations are safe
    orbit->UpdateXandY();
    orbit->SetTarget(player);
    w.Seconds(1, kFrame);
    // Heading and tilt are still 0, so the camera settles straight behind the player; a drag kept
    // from earlier would swing it off this line.
    EXPECT_NEAR(CameraPosition().z, -2.5f, 1e-3f);
}

TEST(FPSRaycastInteractionTest, TakesTheMainCameraAndAHitBufferOfMaxHits) {
    World w;
    auto* main = w.e().CreateObject("MainCamera")->AddComponent<platform::Camera>();
    // Has to precede the probe, which already holds its camera right after being added, without a
    // step.
    platform::Camera::SetMain(main);
    FPSRaycastInteraction fresh;
    EXPECT_EQ(fresh.maxHits, 5);
    EXPECT_FLOAT_EQ(fresh.rayDistance, 5);
    auto* probe = w.e().CreateObject("Probe")->AddComponent<FPSRaycastInteraction>();
    EXPECT_EQ(probe->camera(), main);
    EXPECT_EQ(probe->hits().size(), 5u);

    GameObject* off = w.e().CreateObject("Off");
    // On an inactive object the component does not set itself up yet, which leaves time to change
    // `maxHits` before activation sizes the buffer.
    off->SetActive(false);
    auto* bad = off->AddComponent<FPSRaycastInteraction>();
    bad->maxHits = -1;
    off->SetActive(true);
    // A negative count must give an empty buffer; converted straight to an unsigned size, -1 would
    // ask for a huge one.
    EXPECT_TRUE(bad->hits().empty());
}

}  // namespace
}  // namespace courier
