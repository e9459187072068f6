/*
 * Steps small scenes of bodies, colliders and joints and compares their motion with figures worked
 * out by hand. The Dynamics fixture owns the world and supplies the usual objects; Casts extends
 * it with a row of colliders for rays and capsules to meet. Values written to a body are mostly
 * checked only after a step, since it is the step that applies drag, limits, friction and joints.
 * For contact messages, Ear components write lines into a shared Heard record, and the tests
 * compare both the lines and their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "tests/support/world.h"

// Bodies that turn, rub and are joined; casts that choose what they see; collision messages.

namespace platform {
namespace {

// Length in seconds of each step, so 25 steps are half a second and 50 a whole one.
constexpr float kStep = 0.02f;

// What the test's listeners heard; outlives the engine, which may still report while it is torn down.
struct Heard {
    // Kept in order of arrival and compared as a whole, so an extra, missing or swapped message
    // fails a test.
    std::vector<std::string> lines;
};

class Dynamics : public ::testing::Test {
protected:
    GameObject* Obj(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
        GameObject* o = world.e().CreateObject(name, parent);
        o->transform().SetPosition(at);
        return o;
    }
    // A weightless sphere body, free of gravity.
    Rigidbody* Floating(const std::string& name, Vec3 at, float mass = 2) {
        GameObject* o = Obj(name, at);
        o->AddComponent<SphereCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = mass;
        // Without drag a spin stays as it was set, and a test can expect the same value many steps
        // later.
        rb->angularDrag = 0;
        return rb;
    }
    BoxCollider* Ground() {
        // The box is 1 m thick and centred half a metre down, which puts its upper face at y = 0.
        GameObject* g = Obj("Ground", {0, -0.5f, 0});
        auto* box = g->AddComponent<BoxCollider>();
        box->size = {200, 1, 200};
        return box;
    }
    void Step(int n = 1) { world.Frames(n, kStep); }

    Heard heard;  // first: outlives the world
    testing_support::World world;
};

// The two flags say which factors turn the amount into a spin, so one formula in the test serves
// the four modes.
struct TorqueCase {
    const char* what;
    Rigidbody::ForceMode mode;
    float amount;
    bool throughInertia;  // the spin after one step scales with 1 / inertia
    bool overOneStep;     // and with the step length
};

TEST_F(Dynamics, TorquesFollowTheirModeAndLastOneStep) {
    // A sphere of radius 0.5 and mass 2. Bullet estimates a body's inertia from the box around its
    // colliders: m (1 + 1) / 12 about every axis.
    const float inertia = 2 * 2 / 12.0f;
    const std::vector<TorqueCase> cases = {
        {"force", Rigidbody::ForceMode::Force, 1, true, true},
        {"acceleration", Rigidbody::ForceMode::Acceleration, 1, false, true},
        {"impulse", Rigidbody::ForceMode::Impulse, 0.1f, true, false},
        {"velocity change", Rigidbody::ForceMode::VelocityChange, 3, false, false},
    };
    for (const TorqueCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A world for each case, so no ball meets or inherits anything from the one before.
        testing_support::World w;
        GameObject* o = w.e().CreateObject("Ball");
        o->AddComponent<SphereCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = 2;
        rb->angularDrag = 0;
        w.Frames(1, kStep);
        rb->AddTorque({0, c.amount, 0}, c.mode);
        w.Frames(1, kStep);
        // With an inertia of 1/3 the cases give 1 * 3 * 0.02 = 0.06, 1 * 0.02 = 0.02, 0.1 * 3 =
        // 0.3 and 3 rad/s.
        float expected = c.amount * (c.throughInertia ? 1 / inertia : 1) * (c.overOneStep ? kStep : 1);
        EXPECT_NEAR(rb->angularVelocity.y, expected, 0.02f * expected);
        EXPECT_NEAR(rb->angularVelocity.x, 0, 1e-4f);
        // Nothing is added before this second step: a torque still acting would double the spin,
        // for instance 0.06 to 0.12.
        w.Frames(1, kStep);
        EXPECT_NEAR(rb->angularVelocity.y, expected, 0.02f * expected) << "a torque lasts one step";
        // Quat::Angle gives degrees, hence the conversion. Two steps at the final spin have
        // passed: at 3 rad/s that is 2 * 3 * 0.02 = 0.12 rad. The constant in the tolerance keeps
        // the smallest turn, 0.0008 rad, from needing exact floats.
        EXPECT_NEAR(Quat::Angle(o->transform().rotation(), Quat::Identity()) * 3.14159265f / 180,
                    2 * expected * kStep, 0.05f * expected * kStep + 1e-4f)
            << "and turns the transform";
    }
}

// Drag and cap are tested one at a time on the same body, with the spin written anew before each
// step.
TEST_F(Dynamics, AngularDragAndTheSpinCapActEachStep) {
    Rigidbody* rb = Floating("Top", {0, 0, 0});
    Step();
    rb->angularVelocity = {0, 5, 0};
    rb->angularDrag = 1;
    Step();
    // One step of drag 1 takes away 1 * 0.02 of the spin: 5 becomes 4.9.
    EXPECT_NEAR(rb->angularVelocity.y, 5 * (1 - kStep), 1e-3f);

    rb->angularDrag = 0;
    rb->angularVelocity = {0, 50, 0};
    Step();
    EXPECT_NEAR(rb->angularVelocity.y, 7, 1e-3f) << "seven radians per second unless told otherwise";
    // An infinite limit must turn the cap off and not upset the arithmetic.
    rb->maxAngularVelocity = std::numeric_limits<float>::infinity();
    rb->angularVelocity = {0, 50, 0};
    Step();
    EXPECT_NEAR(rb->angularVelocity.y, 50, 1e-2f);
}

TEST_F(Dynamics, AForceOffTheCentreOfMassLineTurnsTheBodyAboutIt) {
    // A long bar whose centre of mass sits at one end: pushed there, it only slides.
    GameObject* o = Obj("Bar", {0, 0, 0});
    o->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 4};
    auto* rb = o->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0;
    // The bar is 4 m long along z, so z = 2 is the middle of its end face.
    rb->centerOfMass = {0, 0, 2};
    Step();
    // AddForce acts at the centre of mass, so there is no lever and no spin; 1 m/s over ten steps
    // moves the bar 0.2 m.
    rb->AddForce({1, 0, 0}, Rigidbody::ForceMode::VelocityChange);
    Step(10);
    EXPECT_NEAR(rb->angularVelocity.Magnitude(), 0, 1e-4f);
    EXPECT_NEAR(o->transform().position().x, 10 * kStep, 1e-3f);

    // Spun, it turns about that end: the end stays put while the origin swings round it.
    rb->velocity = {};
    // The sideways speed was cleared first, so what moves from here on moves through the spin
    // alone.
    rb->angularVelocity = {0, 1, 0};
    Vec3 end = o->transform().TransformPoint({0, 0, 2});
    // One second at 1 rad/s: the origin, 2 m from the centre of mass, ends about 2 * 2 * sin(0.5)
    // = 1.9 m from where it was.
    Step(50);
    EXPECT_LT((o->transform().TransformPoint({0, 0, 2}) - end).Magnitude(), 1e-3f);
    EXPECT_GT((o->transform().position() - Vec3{10 * kStep, 0, 0}).Magnitude(), 1.0f);
}

// Separates switches that clear the velocities from an off and on within one step, which keeps
// them.
TEST_F(Dynamics, KinematicOrDisabledBodiesReadNoVelocity) {
    Rigidbody* rb = Floating("Ball", {0, 0, 0});
    rb->velocity = {1, 0, 0};
    rb->angularVelocity = {0, 1, 0};
    Step();
    // Makes sure the body really moves, or the zeros below would prove nothing.
    ASSERT_GT(rb->velocity.x, 0.5f);

    rb->SetKinematic(true);
    // Read without a step in between: the velocities are zero as soon as the body turns kinematic.
    EXPECT_EQ(rb->velocity, Vec3{});
    EXPECT_EQ(rb->angularVelocity, Vec3{});
    rb->transform().SetPosition({5, 0, 0});  // moved by its transform, it still reads still
    Step();
    EXPECT_EQ(rb->velocity, Vec3{});
    rb->SetKinematic(false);
    Step();
    EXPECT_EQ(rb->velocity, Vec3{}) << "dynamic again, it starts at rest";

    rb->velocity = {2, 0, 0};
    rb->SetEnabled(false);
    rb->SetEnabled(true);
    Step();
    EXPECT_NEAR(rb->velocity.x, 2, 1e-4f) << "off and on between two steps keeps the velocity";
    // Unlike the switch above, a step passes while the body is off, and that step drops the
    // velocity for good.
    rb->gameObject()->SetActive(false);
    Step();
    EXPECT_EQ(rb->velocity, Vec3{});
    rb->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(rb->velocity, Vec3{});
}

// Setting a pose through the body is a jump, not a movement: it neither adds to the velocity nor
// clears it.
TEST_F(Dynamics, PoseSetThroughTheBodyKeepsItsVelocities) {
    Rigidbody* rb = Floating("Ball", {0, 0, 0});
    rb->velocity = {1, 0, 0};
    Step();
    rb->SetPosition({10, 2, 0});
    rb->SetRotation(Quat::Euler(0, 90, 0));
    // The body reports the new position at once, before a step has run.
    EXPECT_EQ(rb->position(), (Vec3{10, 2, 0}));
    Step();
    // The one step carries on from the new place: 10 + 1 * 0.02 = 10.02.
    EXPECT_NEAR(rb->position().x, 10 + kStep, 1e-4f);
    EXPECT_NEAR(rb->velocity.x, 1, 1e-4f);
    EXPECT_LT(Quat::Angle(rb->rotation(), Quat::Euler(0, 90, 0)), 0.01f);
}

// A box sliding to a stop on the ground: the friction is the product of both sides' coefficients.
float SlideDistance(float boxFriction, std::shared_ptr<PhysicMaterial> groundMaterial) {
    // Builds its own world on each call, so the runs of one test do not share a ground or a crate.
    testing_support::World w;
    GameObject* g = w.e().CreateObject("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    auto* ground = g->AddComponent<BoxCollider>();
    ground->size = {200, 1, 200};
    ground->material = std::move(groundMaterial);
    GameObject* o = w.e().CreateObject("Crate");
    o->transform().SetPosition({0, 0.5f, 0});
    auto* box = o->AddComponent<BoxCollider>();
    box->material = std::make_shared<PhysicMaterial>();
    // Setting the static value to half shows which one is used: were it the smaller, the crate
    // would slide twice as far.
    box->material->staticFriction = boxFriction * 0.5f;  // the larger of the two counts
    box->material->dynamicFriction = boxFriction;
    auto* rb = o->AddComponent<Rigidbody>();
    // The crate first settles for 0.4 s, so the slide begins in steady contact with the ground.
    w.Frames(20, kStep);
    rb->velocity = {5, 0, 0};
    // Four seconds are enough for the slowest case: with friction 0.25 the crate loses 2.45 m/s
    // each second and stops after about 2 s.
    w.Frames(200, kStep);
    return o->transform().position().x;
}

TEST_F(Dynamics, FrictionIsTheProductOfBothSidesAndChangesTakeAtTheNextStep) {
    // v^2 / (2 mu g): 25 / (2 * 0.5 * 9.81) = 2.55 m.
    EXPECT_NEAR(SlideDistance(0.5f, nullptr), 2.55f, 0.3f) << "no material on the ground: friction 1";
    auto halfGround = std::make_shared<PhysicMaterial>();
    halfGround->staticFriction = halfGround->dynamicFriction = 0.5f;
    // Swapping the two coefficients must give the same distance, which a rule that took one side
    // only would not.
    EXPECT_NEAR(SlideDistance(1.0f, halfGround), 2.55f, 0.3f) << "1 x 0.5 as 0.5 x 1";
    // The product is 0.25, so 25 / (2 * 0.25 * 9.81) = 5.1 m.
    EXPECT_NEAR(SlideDistance(0.5f, halfGround), 5.1f, 0.5f) << "0.5 x 0.5 slides twice as far";

    // Written between steps, a material takes at once.
    Ground();
    GameObject* o = Obj("Puck", {0, 0.5f, 0});
    auto* box = o->AddComponent<BoxCollider>();
    box->material = std::make_shared<PhysicMaterial>();
    box->material->staticFriction = box->material->dynamicFriction = 0;
    auto* rb = o->AddComponent<Rigidbody>();
    Step(20);
    rb->velocity = {2, 0, 0};
    Step(25);
    EXPECT_NEAR(rb->velocity.x, 2, 0.05f) << "no friction, no slowing";
    // Changed in place on a material already in use. The ground has none and counts as 1, so the
    // puck slows at 9.81 m/s^2 and loses its 2 m/s in about ten of the 25 steps.
    box->material->dynamicFriction = 1;
    Step(25);
    EXPECT_NEAR(rb->velocity.x, 0, 0.05f);
}

// ---------------------------------------------------------------------------------------------------------
// Joints

TEST_F(Dynamics, AJointLeavesOnlyTheTurnAboutItsAxis) {
    // The wheel hangs 2 m ahead of a frame ten times as heavy; both are free of gravity, so only
    // the joint links them.
    Rigidbody* frame = Floating("Frame", {0, 0, 0}, 10);
    Rigidbody* wheel = Floating("Wheel", {0, 0, 2}, 1);
    auto* joint = wheel->gameObject()->AddComponent<ConfigurableJoint>();
    joint->connectedBody = frame;
    joint->SetAxis({1, 0, 0});
    Step();
    // The three pushes go in before one run of steps, so the joint has to sort the free motion
    // from the held one in a single go.
    wheel->AddTorque({0, 0, 5}, Rigidbody::ForceMode::VelocityChange);  // across the axis: held
    wheel->AddTorque({5, 0, 0}, Rigidbody::ForceMode::VelocityChange);  // about it: free
    wheel->AddForce({0, 3, 0}, Rigidbody::ForceMode::VelocityChange);   // pulls the frame along
    Step(25);
    // Measured in the frame's own coordinates, because the pair drifts and turns as a whole after
    // the push.
    Vec3 local = frame->transform().InverseTransformPoint(wheel->position());
    EXPECT_NEAR(local.z, 2, 0.02f) << "the anchor holds";
    EXPECT_NEAR(local.y, 0, 0.02f);
    // The relative spin is split into the part along the axle, which must survive, and the
    // remainder, which must be close to nothing.
    Vec3 relative = wheel->angularVelocity - frame->angularVelocity;
    Vec3 axis = wheel->transform().right();
    EXPECT_GT(std::fabs(Vec3::Dot(relative, axis)), 2.0f) << "the wheel spins about its axle";
    EXPECT_LT((relative - axis * Vec3::Dot(relative, axis)).Magnitude(), 0.1f) << "and about nothing else";
    EXPECT_GT(frame->velocity.y, 0.1f) << "the joint pulled the frame";
    EXPECT_GT(joint->currentForce().Magnitude(), 0) << "and says with what";

    // A new axis re-takes the rest: turned to a new heading, the wheel stays turned.
    wheel->SetRotation(frame->rotation() * Quat::Euler(0, 30, 0));
    // With equal spins the two bodies do not turn against each other, so the heading measured
    // later comes from the joint's rest alone.
    wheel->angularVelocity = frame->angularVelocity;
    // The axis is the same as before; it is the call that matters, since it takes the present
    // heading of 30 degrees as the new rest.
    joint->SetAxis({1, 0, 0});
    Step(10);
    Vec3 axle = frame->rotation().Inverse() * wheel->transform().right();
    // Turned by an angle a about the vertical, the x axis becomes (cos a, 0, -sin a), so atan2(-z,
    // x) gives the angle back: 30 here.
    EXPECT_NEAR(std::atan2(-axle.z, axle.x) * 180 / 3.14159265f, 30, 1.0f);
    local = frame->transform().InverseTransformPoint(wheel->position());
    EXPECT_NEAR(local.z, 2, 0.02f) << "without moving the anchor";
}

// A parked bicycle's wheel knocked askew (a walker brushing past) while its frame is held, then let go:
// only a new axis may move the joint's rest, so the wheel comes back straight, whichever of the bodies'
// switches rebuilt them in the meantime.
TEST_F(Dynamics, AKnockedWheelComesBackToItsRestAfterItsFrameIsHeldAndLetGo) {
    // The functions are plain pointers, which the lambdas below convert to because they capture
    // nothing.
    struct Case {
        const char* what;
        void (*hold)(Rigidbody& frame, Rigidbody& wheel);   // before the knock
        void (*letGo)(Rigidbody& frame, Rigidbody& wheel);  // right after it
    };
    const Case cases[] = {
        {"frame held and let go", [](Rigidbody& f, Rigidbody&) { f.SetKinematic(true); },
         [](Rigidbody& f, Rigidbody&) { f.SetKinematic(false); }},
        {"wheel held and let go", [](Rigidbody&, Rigidbody& w) { w.SetKinematic(true); },
         [](Rigidbody&, Rigidbody& w) { w.SetKinematic(false); }},
        {"frame given a new centre of mass", [](Rigidbody&, Rigidbody&) {},
         [](Rigidbody& f, Rigidbody&) {
             // Nothing is held in this case; the new centre of mass alone is the change made right
             // after the knock.
             f.centerOfMass = {0, -0.2f, 0};
         }},
    };
    // One pair per case, far apart in one world.
    struct Pair {
        Rigidbody* frame;
        Rigidbody* wheel;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        // The pairs stand at x = 0, 50 and 100, too far apart to touch.
        Rigidbody* frame = Floating("Frame" + n, {50.0f * static_cast<float>(i), 0, 0}, 10);
        // Turned by 40 degrees, so that mixing up world and frame axes would show.
        frame->transform().SetRotation(Quat::Euler(0, 40, 0));
        Rigidbody* wheel = Floating("Wheel" + n, frame->transform().TransformPoint({0, 0, 2}), 1);
        // The wheel starts with the frame's rotation: straight ahead is the rest the joint should
        // remember.
        wheel->transform().SetRotation(frame->rotation());
        auto* joint = wheel->gameObject()->AddComponent<ConfigurableJoint>();
        joint->connectedBody = frame;
        joint->SetAxis({1, 0, 0});
        pairs.push_back({frame, wheel});
    }
    // These steps let the joint come into force while the wheel is still in line, before anything
    // is held or knocked.
    Step(2);
    // Held, and knocked 12 degrees out of line about the vertical.
    for (std::size_t i = 0; i < pairs.size(); ++i) cases[i].hold(*pairs[i].frame, *pairs[i].wheel);
    // The hold takes effect in a step of its own, ahead of the knock.
    Step();
    // No SetAxis call follows, unlike in the test above, so the knocked heading must not become
    // the rest.
    for (const Pair& p : pairs) p.wheel->SetRotation(p.frame->rotation() * Quat::Euler(0, 12, 0));
    for (std::size_t i = 0; i < pairs.size(); ++i) cases[i].letGo(*pairs[i].frame, *pairs[i].wheel);
    // One second for the joint to pull the wheel back into line.
    Step(50);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        Vec3 axle = pairs[i].frame->rotation().Inverse() * pairs[i].wheel->transform().right();
        // A joint that had taken its rest anew would leave the wheel near 12 degrees instead of 0.
        EXPECT_NEAR(std::atan2(-axle.z, axle.x) * 180 / 3.14159265f, 0, 1.0f) << "the wheel is back in line";
        EXPECT_NEAR(axle.y, 0, 0.02f);
    }
}

// The joint's connectedBody is never set; the wheel must go on as if it had no joint.
TEST_F(Dynamics, AJointWithoutItsBodiesSaysSoOnceAndHoldsNothing) {
    LogCapture capture;
    Rigidbody* wheel = Floating("Wheel", {0, 0, 2});
    wheel->gameObject()->AddComponent<ConfigurableJoint>();
    wheel->velocity = {0, 1, 0};
    Step(10);
    EXPECT_NEAR(wheel->velocity.y, 1, 1e-4f);
    // Counted over ten steps, so an error repeated at each step would give ten and not one.
    int errors = 0;
    for (const auto& line : capture.lines) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Casts

class Casts : public Dynamics {
protected:
    // Builds a row along +z: Part at 1.2, Zone (a trigger) at 3, Wall at 6 and Far at 10 on layer
    // 5. Each filter lets a cast through to a different one of them.
    void SetUp() override {
        Obj("Zone", {0, 0, 3})->AddComponent<BoxCollider>()->isTrigger = true;
        wall_ = Obj("Wall", {0, 0, 6})->AddComponent<BoxCollider>();
        GameObject* far = Obj("Far", {0, 0, 10});
        far->layer = 5;
        far->AddComponent<BoxCollider>();
        caster_ = Obj("Caster", {0, 0, 0});
        caster_->AddComponent<SphereCollider>()->radius = 1.5f;  // around the origins of the casts
        // A child of the caster, so skipping the caster must skip its children's colliders as
        // well.
        GameObject* part = Obj("Part", {0, 0, 1.2f}, caster_);
        part->AddComponent<BoxCollider>();
        Step();
    }
    BoxCollider* wall_ = nullptr;
    GameObject* caster_ = nullptr;
};

struct CastCase {
    const char* what;
    // In the braces below the order is layer mask, trigger handling, object to skip; a mask of -1
    // has all bits set and so takes in each layer.
    CastFilter filter;
    const char* expected;  // null: a miss
};

TEST_F(Casts, RaysAndCapsulesSeeWhatTheirFilterLets) {
    GameObject* caster = caster_;
    const std::vector<CastCase> cases = {
        {"triggers ignored; the caster's own part is in the way", {-1, QueryTriggers::Ignore, nullptr}, "Part"},
        {"the caster's own colliders skipped", {-1, QueryTriggers::Ignore, caster}, "Wall"},
        {"triggers asked for", {-1, QueryTriggers::Collide, caster}, "Zone"},
        {"only layer 5", {1 << 5, QueryTriggers::Collide, caster}, "Far"},
        {"the default layers skip layer 2", {kDefaultRaycastLayers, QueryTriggers::Ignore, caster}, "Wall"},
        {"no layers", {0, QueryTriggers::Collide, nullptr}, nullptr},
    };
    // Both kinds of cast go through each filter and must name the same collider.
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit ray, capsule;
        // The ray starts inside the caster's sphere. With nothing skipped it still reports Part,
        // so a collider around the origin does not count as hit.
        bool rayHit = Physics::Raycast({0, 0, 0.3f}, {0, 0, 1}, ray, 100, c.filter);
        bool capsuleHit = Physics::CapsuleCast({0, -0.5f, 0.3f}, {0, 0.5f, 0.3f}, 0.2f, {0, 0, 1}, capsule, 100,
                                               c.filter);
        if (!c.expected) {
            EXPECT_FALSE(rayHit);
            EXPECT_FALSE(capsuleHit);
            continue;
        }
        ASSERT_TRUE(rayHit);
        ASSERT_TRUE(capsuleHit);
        EXPECT_EQ(ray.collider->name(), c.expected);
        EXPECT_EQ(capsule.collider->name(), c.expected);
        EXPECT_NEAR(capsule.distance, ray.distance - 0.2f, 0.01f) << "the capsule's radius meets it first";
    }

    // With Wall on the layer that default casts leave out, the same ray goes on to the next solid
    // collider.
    wall_->gameObject()->layer = kIgnoreRaycastLayer;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0.5f}, {0, 0, 1}, hit, 100, {kDefaultRaycastLayers, QueryTriggers::Ignore, caster}));
    EXPECT_EQ(hit.collider->name(), "Far");
}

TEST_F(Casts, ACapsuleSweepsItsWholeLengthAndBadOnesAreLogged) {
    // A thin bar above the ray's line: a ray passes under it, a tall capsule meets it.
    Obj("Beam", {0, 2, 4})->AddComponent<BoxCollider>()->size = {4, 0.2f, 0.2f};
    Step();
    CastFilter mine{-1, QueryTriggers::Ignore, caster_};
    RaycastHit hit;
    // The end centres lie at y = 0 and y = 2, and the bar is met at the upper one; its lower edge
    // at y = 1.9 is well above a ray along y = 0.
    ASSERT_TRUE(Physics::CapsuleCast({0, 0, 0.5f}, {0, 2, 0.5f}, 0.3f, {0, 0, 1}, hit, 100, mine));
    EXPECT_EQ(hit.collider->name(), "Beam");
    // From the bar's centre at 4 go half its depth, the capsule's radius and the start at 0.5,
    // which leaves 3.1 m.
    EXPECT_NEAR(hit.distance, 4 - 0.1f - 0.3f - 0.5f, 0.02f);

    LogCapture capture;
    // Three casts that cannot be swept: no radius, no direction, and a point that is not a number.
    // Each is refused with one log line.
    EXPECT_FALSE(Physics::CapsuleCast({0, 0, 0}, {0, 1, 0}, 0, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::CapsuleCast({0, 0, 0}, {0, 1, 0}, 0.5f, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::CapsuleCast({0, std::nanf(""), 0}, {0, 1, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(capture.lines.size(), 3u);
    // The hit still named Beam from the good cast, so a refused cast must also clear the result it
    // was given.
    EXPECT_EQ(hit.collider, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Messages

class Ear : public Behaviour {
public:
    // Must be set before the first message arrives, because Say writes through it without a check.
    Heard* heard = nullptr;
    // Lets a test change the scene from inside a message; left empty, the message is only
    // recorded.
    std::function<void(Collider*)> onStay;
    void OnTriggerEnter(Collider* other) override { Say("enter", other); }
    void OnTriggerStay(Collider* other) override {
        Say("stay", other);
        if (onStay) onStay(other);
    }
    void OnTriggerExit(Collider* other) override { Say("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Say("hit", c.collider);
        // Speed and point are kept for the latest collision only.
        lastSpeed = c.relativeVelocity.Magnitude();
        lastPoint = c.point;
    }
    void OnCollisionExit(const Collision& c) override { Say("off", c.collider); }
    float lastSpeed = 0;
    Vec3 lastPoint;

private:
    // A line reads receiver, event, other object, as in "Handle enter Walker".
    void Say(const char* what, Collider* other) {
        heard->lines.push_back(name() + " " + what + " " + other->gameObject()->name);
    }
};

TEST_F(Dynamics, ASwitchedOffColliderInsideATriggerLeavesAtTheNextStepAndComesBackAsNew) {
    GameObject* handle = Obj("Handle", {0, 0, 0});
    handle->AddComponent<BoxCollider>()->isTrigger = true;
    handle->AddComponent<Ear>()->heard = &heard;
    GameObject* walker = Obj("Walker", {0, 0, 0});
    auto* body = walker->AddComponent<CapsuleCollider>();
    auto* ear = walker->AddComponent<Ear>();
    ear->heard = &heard;
    // The mount: seen in the trigger, the walker's collider goes off.
    ear->onStay = [body](Collider*) { body->SetEnabled(false); };
    // One kind of message for each step: enter, then stay, which switches the collider off, then
    // exit.
    Step(3);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"Handle enter Walker", "Walker enter Handle",
                                                     "Handle stay Walker", "Walker stay Handle",
                                                     "Handle exit Walker", "Walker exit Handle"}));
    ear->onStay = nullptr;
    heard.lines.clear();
    Step(2);
    EXPECT_TRUE(heard.lines.empty()) << "nothing more while it is off";

    body->SetEnabled(true);  // dismounted where it stands
    // The overlap counts as new: enter in the first step and stay in the second, though nobody has
    // moved.
    Step(2);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"Handle enter Walker", "Walker enter Handle",
                                                     "Handle stay Walker", "Walker stay Handle"}));

    heard.lines.clear();
    body->SetEnabled(false);
    body->SetEnabled(true);  // off and on before the next step: nothing happened
    Step();
    // Only the state at the step counts, so the overlap goes on with a stay and no exit or enter.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"Handle stay Walker", "Walker stay Handle"}));
}

TEST_F(Dynamics, CollisionEnterNamesTheOtherColliderOnceAndExitWhenItLeaves) {
    // The ground listens too, which shows that both sides of a contact are told.
    Ground()->gameObject()->AddComponent<Ear>()->heard = &heard;
    GameObject* crate = Obj("Crate", {0, 2, 0});
    crate->AddComponent<BoxCollider>();
    auto* rb = crate->AddComponent<Rigidbody>();
    auto* ear = crate->AddComponent<Ear>();
    ear->heard = &heard;
    // The fall of 1.5 m takes about 0.55 s of these two seconds; the crate then rests, and resting
    // must add no further messages.
    Step(100);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"Ground hit Crate", "Crate hit Ground"}))
        << "a body landing and resting touches once";
    // The crate's underside starts 1.5 m above the ground, so it lands at sqrt(2 * 9.81 * 1.5) =
    // 5.4 m/s.
    EXPECT_NEAR(ear->lastSpeed, std::sqrt(2 * 9.81f * 1.5f), 0.5f) << "it met the ground at its falling speed";
    // At the first touch the falling crate has sunk a step's fall into the ground at most.
    EXPECT_NEAR(ear->lastPoint.y, 0.0f, 0.15f) << "the contact point is at the ground";
    EXPECT_LT(std::abs(ear->lastPoint.x), 0.55f);

    heard.lines.clear();
    // Thrown up at 6 m/s, the crate is about half a metre clear after the five steps, so the
    // contact really ends.
    rb->velocity = {0, 6, 0};
    Step(5);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"Ground off Crate", "Crate off Ground"}));
}

TEST_F(Dynamics, AnImpulseAtAPointPushesAndTurnsTheBody) {
    // Through the centre: pushed, not turned; above it: pushed as much and turned about the lever.
    Rigidbody* centre = Floating("Centre", {0, 10, 0});
    Rigidbody* high = Floating("High", {10, 10, 0});
    centre->AddForceAtPosition({4, 0, 0}, {0, 10, 0}, Rigidbody::ForceMode::Impulse);
    // The point is half a metre above the centre, while the impulse is the same as for the other
    // body.
    high->AddForceAtPosition({4, 0, 0}, {10, 10.5f, 0}, Rigidbody::ForceMode::Impulse);
    Step();
    EXPECT_NEAR(centre->velocity.x, 2.0f, 0.05f);  // 4 N s on 2 kg
    EXPECT_NEAR(high->velocity.x, 2.0f, 0.05f);
    EXPECT_LT(centre->angularVelocity.Magnitude(), 1e-3f);
    // r x F = (0, 0.5, 0) x (4, 0, 0) = (0, 0, -2): it turns about -z.
    EXPECT_LT(high->angularVelocity.z, -0.5f);
    EXPECT_NEAR(high->angularVelocity.x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace platform
