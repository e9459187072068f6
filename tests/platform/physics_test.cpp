/*
 * Drives the engine in fixed steps and checks three things: the trigger messages colliders
 * exchange, the motion of rigid bodies, and ray cast results. A typical trigger test builds
 * objects with Make, attaches a Recorder with Listen, advances with Step and compares what reached
 * the TriggerLog. The log is plain copied data that the recorders point to, so it has to stay
 * alive for as long as an engine can still send messages. Table-driven tests build a new world for
 * each row, so contacts and settings don't leak from one row to the next.
 */
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "tests/support/world.h"

namespace platform {
namespace {

constexpr float kStep = 0.02f;  // the engine's default fixed step: one fixed step per test frame

// Trigger messages of one test, kept outside the engine so they survive its teardown.
struct TriggerLog {
    // Names are copied as strings, so an entry stays readable after both objects are freed.
    // otherDying holds the destroy flag of the other collider's object, not of the collider
    // itself, as it was at the moment of the call.
    struct Entry {
        std::string receiver, message, other;
        bool otherDying = false;
    };
    std::vector<Entry> entries;

    // An empty `other` matches any partner: Count("Zone", "enter") adds up the enters from Player
    // and Crate, while naming "Player" counts just that one.
    int Count(const std::string& receiver, const std::string& message, const std::string& other = "") const {
        int n = 0;
        for (const auto& e : entries)
            if (e.receiver == receiver && e.message == message && (other.empty() || e.other == other)) ++n;
        return n;
    }
    // Keeps the order of arrival and joins message and partner, as in "enter Player", so one
    // comparison checks sequence, partners and the absence of extra messages.
    std::vector<std::string> Of(const std::string& receiver) const {
        std::vector<std::string> out;
        for (const auto& e : entries)
            if (e.receiver == receiver) out.push_back(e.message + " " + e.other);
        return out;
    }
};

// Records what its object hears. It reads the other collider's object, tag and name in every call, so
// a dangling `other` shows up under AddressSanitizer. Filtering by tag is the game's job, done here.
class Recorder : public Behaviour {
public:
    // Not owned. Record uses it without a null check, so it must be set before the first step that
    // could deliver a message.
    TriggerLog* log = nullptr;
    std::string onlyTag;  // empty: everything
    // Runs after the entry is stored, and only if the tag filter let the message through. Tests
    // use it to disable, destroy or unload things in the middle of a dispatch.
    std::function<void(Collider*)> onEnter;

    void OnTriggerEnter(Collider* other) override {
        if (Record("enter", other) && onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider* other) override { Record("stay", other); }
    void OnTriggerExit(Collider* other) override { Record("exit", other); }

private:
    // Returns false when the tag filter drops the message, which also keeps onEnter from running.
    // Receiver is the name of the object this recorder sits on, so two recorders on one object log
    // under the same name.
    bool Record(const char* message, Collider* other) {
        if (!onlyTag.empty() && !other->CompareTag(onlyTag)) return false;
        log->entries.push_back(
            {name(), message, other->gameObject()->name, other->gameObject()->destroyRequested()});
        return true;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // The position is in world space even with a parent: a child given the parent's own position
    // sits exactly on it. A default box has half extents of 0.5 and a default sphere a radius of
    // 0.5; the distances in the tests build on that.
    template <class C = BoxCollider>
    C* Make(const std::string& name, Vec3 position, bool trigger = false, GameObject* parent = nullptr) {
        GameObject* o = world.e().CreateObject(name, parent);
        o->transform().SetPosition(position);
        C* c = o->AddComponent<C>();
        c->isTrigger = trigger;
        return c;
    }
    // Every call adds another Recorder, so listening twice on one object logs each message it
    // hears twice.
    Recorder* Listen(GameObject* o, std::string onlyTag = "") {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        r->onlyTag = std::move(onlyTag);
        return r;
    }
    void Step(int n = 1) { world.Frames(n, kStep); }

    TriggerLog log;  // declared first: outlives the engine, which may still report during teardown
    testing_support::World world;
};

// ---------------------------------------------------------------------------------------------------------
// Triggers

TEST_F(PhysicsTest, EnterStayExitFollowTransformsAndTheGameFiltersTags) {
    BoxCollider* zone = Make("Zone", {0, 0, 0}, true);
    // Half extents of 1 plus the sphere's radius of 0.5 give a reach of 1.5 along X, so centres at
    // -5 and 5 are outside and those at 0.5 and -0.5 are inside.
    zone->size = {2, 2, 2};
    Listen(zone->gameObject(), "Player");
    SphereCollider* player = Make<SphereCollider>("Player", {-5, 0, 0});
    player->gameObject()->tag = "Player";
    Listen(player->gameObject());
    // Has no recorder and stays untagged. It overlaps the player later on, but both are solid, so
    // that pair adds nothing to the player's log.
    SphereCollider* crate = Make<SphereCollider>("Crate", {5, 0, 0});

    Step(2);
    EXPECT_TRUE(log.entries.empty());

    player->transform().SetPosition({0.5f, 0, 0});
    crate->transform().SetPosition({-0.5f, 0, 0});  // also inside, but not a player
    Step();
    EXPECT_EQ(log.Of("Zone"), (std::vector<std::string>{"enter Player"}));  // no stay in the enter step
    EXPECT_EQ(log.Of("Player"), (std::vector<std::string>{"enter Zone"}));

    // Three further steps of unbroken overlap give three stays on both sides, one per step.
    Step(3);
    EXPECT_EQ(log.Count("Zone", "stay", "Player"), 3);
    EXPECT_EQ(log.Count("Player", "stay", "Zone"), 3);

    player->transform().SetPosition({5, 0, 0});
    // One step would be enough for the exit; the other two show that neither a stay nor a second
    // exit follows it.
    Step(3);
    EXPECT_EQ(log.Of("Zone"), (std::vector<std::string>{"enter Player", "stay Player", "stay Player",
                                                        "stay Player", "exit Player"}));
    EXPECT_EQ(log.Count("Player", "exit", "Zone"), 1);
    EXPECT_EQ(log.Count("Zone", "enter", "Crate"), 0);
}

// One row of the overlap table. shapeZone runs after the zone has its size and trigger flag but
// before the first step, so its change already counts in the first contact test.
struct OverlapCase {
    const char* what;
    std::function<void(BoxCollider&)> shapeZone;  // the zone: a unit-half-extent box at the origin
    Vec3 visitor;                                 // centre of a sphere of radius 0.5
    bool overlaps;
};

// Where a contact starts decides every trigger in the game: scale, rotation and centre must all count.
TEST(PhysicsShapes, OverlapFollowsShapeScaleRotationAndCentre) {
    // Face reach is 1 + 0.5 = 1.5, so 1.4 overlaps while exactly 1.5 is mere touching and doesn't
    // count. Turned by 45 degrees, the zone's corner lies at about 1.41 on the X axis, past the
    // sphere's near side at 1.8 - 0.5 = 1.3.
    const std::vector<OverlapCase> cases = {
        {"sunk in the face", [](BoxCollider&) {}, {1.4f, 0, 0}, true},
        {"touching the face", [](BoxCollider&) {}, {1.5f, 0, 0}, false},
        {"clear of the face", [](BoxCollider&) {}, {1.6f, 0, 0}, false},
        {"scaled zone",
         [](BoxCollider& b) {
             // Doubles the half extent to 2 and the reach to 2.5, which takes in a visitor at 2.4.
             // The unscaled row uses the same visitor and must miss.
             b.transform().localScale = {2, 2, 2};
         },
         {2.4f, 0, 0},
         true},
        {"unscaled misses there", [](BoxCollider&) {}, {2.4f, 0, 0}, false},
        {"rotated corner reaches",
         [](BoxCollider& b) { b.transform().localRotation = Quat::AngleAxis(45, Vec3::Up()); },
         {1.8f, 0, 0},
         true},
        {"centre offset",
         [](BoxCollider& b) {
             // The box now spans 2 to 4 in Y, so a sphere centred at 3.5 is inside it.
             b.center = {0, 3, 0};
         },
         {0, 3.5f, 0},
         true},
        {"centre offset leaves origin",
         [](BoxCollider& b) {
             // With the box spanning 2 to 4 in Y, a sphere at the origin tops out at 0.5 and
             // misses, although it sits on the zone's own transform position.
             b.center = {0, 3, 0};
         },
         {0, 0, 0},
         false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::World w;
        TriggerLog l;
        GameObject* zone = w.e().CreateObject("Zone");
        auto* box = zone->AddComponent<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        c.shapeZone(*box);
        auto* r = zone->AddComponent<Recorder>();
        r->log = &l;
        GameObject* visitor = w.e().CreateObject("Visitor");
        visitor->transform().SetPosition(c.visitor);
        visitor->AddComponent<SphereCollider>();
        w.Frames(1, kStep);
        // Compares with exactly 1 or 0 after a single step, so a late enter fails as well as a
        // missing one.
        EXPECT_EQ(l.Count("Zone", "enter"), c.overlaps ? 1 : 0);
    }
}

// Three groups stand 20 units apart so they can't touch one another, and each overlaps only within
// itself. A single shared log that stays empty covers all of them.
TEST_F(PhysicsTest, SolidPairsAndPairsSharingAnObjectOrBodyNeverReport) {
    // Two solids overlapping.
    Listen(Make("SolidA", {0, 0, 0})->gameObject());
    // Unit boxes half a unit apart overlap by half, so the silence comes from both being solid and
    // not from a gap.
    Make("SolidB", {0.5f, 0, 0});
    // A trigger and a solid on one object.
    BoxCollider* self = Make("Self", {20, 0, 0}, true);
    self->gameObject()->AddComponent<SphereCollider>();
    Listen(self->gameObject());
    // A trigger and a solid under one body.
    GameObject* cart = world.e().CreateObject("Cart");
    cart->transform().SetPosition({40, 0, 0});
    // Kinematic keeps gravity from moving the cart. Both child colliders attach to this one body,
    // which is what excludes their pair even though they are different objects.
    cart->AddComponent<Rigidbody>()->SetKinematic(true);
    Listen(cart);
    Make("CartTrigger", {40, 0, 0}, true, cart);
    Make("CartBody", {40.5f, 0, 0}, false, cart);

    Step(3);
    EXPECT_TRUE(log.entries.empty());
}

// A contact is reported to the collider's own object and to the object of its attached body. In
// both directions `other` is the collider, so the zone hears "Hull" and not "Carrier".
TEST_F(PhysicsTest, KinematicBodyMovedByItsTransformEntersAndTellsTheBodyObject) {
    BoxCollider* zone = Make("Zone", {0, 0, 0}, true);
    zone->size = {2, 2, 2};
    Listen(zone->gameObject());
    GameObject* carrier = world.e().CreateObject("Carrier");
    carrier->transform().SetPosition({-10, 0, 0});
    auto* body = carrier->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    Listen(carrier);
    // Placed on the carrier's position, so its local offset is zero and moving the carrier takes
    // it along.
    BoxCollider* hull = Make("Hull", {-10, 0, 0}, false, carrier);
    Listen(hull->gameObject());
    Step(2);
    EXPECT_EQ(hull->attachedRigidbody(), body);
    EXPECT_TRUE(log.entries.empty());

    carrier->transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(log.Count("Zone", "enter", "Hull"), 1);
    EXPECT_EQ(log.Count("Hull", "enter", "Zone"), 1);
    EXPECT_EQ(log.Count("Carrier", "enter", "Zone"), 1);  // the attached body's object hears it too
    Step(5);
    EXPECT_EQ(carrier->transform().position(), Vec3(0, 0, 0));  // kinematic: no gravity, no drift

    // The target is reached in the next step, and exactly, so the position can be compared without
    // a tolerance. At 10 the hull is far beyond the zone's reach of 1.5, so the exit comes in that
    // same step.
    body->MovePosition({10, 0, 0});
    Step();
    EXPECT_EQ(carrier->transform().position(), Vec3(10, 0, 0));
    EXPECT_EQ(log.Count("Carrier", "exit", "Zone"), 1);
}

// Disabling ends the contact like a departure, and enabling starts a new one. Step by step the log
// reads enter, exit, enter, stay, with nothing moving at any point.
TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
    BoxCollider* zone = Make("Zone", {0, 0, 0}, true);
    Listen(zone->gameObject());
    SphereCollider* visitor = Make<SphereCollider>("Visitor", {0, 0, 0});
    Step();
    visitor->SetEnabled(false);
    Step();
    visitor->SetEnabled(true);
    Step(2);
    EXPECT_EQ(log.Of("Zone"),
              (std::vector<std::string>{"enter Visitor", "exit Visitor", "enter Visitor", "stay Visitor"}));
}

// The pair overlaps from start to end; only the flag changes. Turning it on must open a contact
// and turning it off must close it with an exit, although neither shape has moved.
TEST_F(PhysicsTest, TriggerFlagChangedWhileOverlappingIsNoticed) {
    BoxCollider* a = Make("A", {0, 0, 0});
    Listen(a->gameObject());
    Make<SphereCollider>("B", {0, 0, 0});
    Step(2);
    EXPECT_TRUE(log.entries.empty());
    a->isTrigger = true;
    Step();
    EXPECT_EQ(log.Count("A", "enter", "B"), 1);
    a->isTrigger = false;
    Step();
    EXPECT_EQ(log.Count("A", "exit", "B"), 1);
}

// ---------------------------------------------------------------------------------------------------------
// The leaving rule: disabled, deactivated or destroyed while inside.

enum class Leave { DisableCollider, DeactivateObject, DestroyCollider, DestroyObject };
// One way of ending a contact without moving apart. The table below pairs each of the four ways
// with both sides, the zone and the visitor.
struct LeaveCase {
    const char* what;
    Leave how;
    bool zoneLeaves;       // the trigger zone leaves; otherwise the visitor does
    bool leaverHearsExit;  // the leaving side's own behaviour still gets the exit
    bool destroyed;        // the exit comes in that frame's flush, while the leaver reads as present
};

// Takes its parameter through WithParamInterface because PhysicsTest already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class LeavingRuleTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

// Reads the log at three moments: right after the leaving call, when the stayer must have heard
// nothing; after one full frame, when the exits must be there; and after three more steps, when
// nothing new may have come.
TEST_P(LeavingRuleTest, BothSidesHearOneExitAndNoDanglingOther) {
    const LeaveCase& c = GetParam();
    BoxCollider* zone = Make("Zone", {0, 0, 0}, true);
    Listen(zone->gameObject());
    SphereCollider* visitor = Make<SphereCollider>("Visitor", {0, 0, 0});
    Listen(visitor->gameObject());
    // Guards the rest of the test: without an established contact on both sides, the later exit
    // counts would say nothing about the leaving rule.
    Step(2);
    ASSERT_EQ(log.Count("Zone", "enter", "Visitor"), 1);
    ASSERT_EQ(log.Count("Visitor", "enter", "Zone"), 1);

    // The two pointers have different types, so one is cast to the common base for the conditional
    // to have a type; the other then converts by itself.
    Collider* leaver = c.zoneLeaves ? static_cast<Collider*>(zone) : visitor;
    const std::string leaverName = c.zoneLeaves ? "Zone" : "Visitor";
    const std::string stayerName = c.zoneLeaves ? "Visitor" : "Zone";
    switch (c.how) {
        case Leave::DisableCollider:
            leaver->SetEnabled(false);
            break;
        case Leave::DeactivateObject:
            leaver->gameObject()->SetActive(false);
            break;
        case Leave::DestroyCollider:
            // Removes the component alone. The object and its Recorder stay, which is why the
            // leaver can still hear its exit.
            Destroy(leaver);
            break;
        case Leave::DestroyObject:
            Destroy(leaver->gameObject());
            break;
    }
    EXPECT_EQ(log.Count(stayerName, "exit"), 0) << "nothing is delivered inside the game's own call";

    world.e().fakeTime()->Advance(20000);
    world.e().Frame();  // its fixed step, then the end-of-frame flush
    EXPECT_EQ(log.Count(stayerName, "exit", leaverName), 1);
    EXPECT_EQ(log.Count(leaverName, "exit", stayerName), c.leaverHearsExit ? 1 : 0);
    if (c.destroyed) {
        // Destroyed objects still read as present during the flush, and are marked as leaving.
        for (const auto& e : log.entries) {
            // Looks only at the stayer's entry, since the leaver's own exit names the stayer as
            // `other`, and that object isn't being destroyed.
            if (e.message == "exit" && e.receiver == stayerName) {
                // The flag belongs to the object, so destroying just the collider must leave it
                // false; it is true only when the whole object was asked to go.
                EXPECT_EQ(e.otherDying, c.how == Leave::DestroyObject);
            }
        }
    }

    // Any entry from here on is a fault: a stay for a contact that has ended, a second exit or a
    // new enter. Each one is reported with its text instead of as a bare count.
    const std::size_t before = log.entries.size();
    Step(3);
    for (std::size_t i = before; i < log.entries.size(); ++i)
        ADD_FAILURE() << "late message: " << log.entries[i].receiver << " " << log.entries[i].message << " "
                      << log.entries[i].other;
    EXPECT_EQ(log.Count(stayerName, "enter"), 1);
}

// leaverHearsExit is false in just those rows where the whole object is deactivated or destroyed,
// because the leaver's Recorder goes with it. Disabling or destroying only the collider leaves
// that Recorder listening.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingRuleTest,
    ::testing::Values(LeaveCase{"zone disabled", Leave::DisableCollider, true, true, false},
                      LeaveCase{"visitor disabled", Leave::DisableCollider, false, true, false},
                      LeaveCase{"zone deactivated", Leave::DeactivateObject, true, false, false},
                      LeaveCase{"visitor deactivated", Leave::DeactivateObject, false, false, false},
                      LeaveCase{"zone collider destroyed", Leave::DestroyCollider, true, true, true},
                      LeaveCase{"visitor collider destroyed", Leave::DestroyCollider, false, true, true},
                      LeaveCase{"zone object destroyed", Leave::DestroyObject, true, false, true},
                      LeaveCase{"visitor object destroyed", Leave::DestroyObject, false, false, true}),
    [](const ::testing::TestParamInfo<LeaveCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "zone
        // disabled" becomes "zone_disabled". The texts must also stay distinct, as duplicate names
        // are rejected.
        std::string n = param.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// The zone's callback disables the visitor while the enter is still being handed out. Whether the
// visitor hears its own enter depends on the dispatch order, so for that side the test only asks
// that enters and exits match.
TEST_F(PhysicsTest, ColliderDisabledInsideAnEnterStillPairsEveryEnterWithOneExit) {
    BoxCollider* zone = Make("Zone", {0, 0, 0}, true);
    Recorder* zoneEar = Listen(zone->gameObject());
    zoneEar->onEnter = [](Collider* other) { other->SetEnabled(false); };  // e.g. a customer served
    SphereCollider* visitor = Make<SphereCollider>("Visitor", {0, 0, 0});
    Listen(visitor->gameObject());
    Step(3);
    EXPECT_EQ(log.Count("Zone", "enter"), 1);
    EXPECT_EQ(log.Count("Zone", "exit"), 1);
    EXPECT_EQ(log.Count("Visitor", "enter"), log.Count("Visitor", "exit"));
    EXPECT_FALSE(visitor->enabled());
}

// Both visitors overlap the zone in the first step, and each is destroyed from within its own
// enter. The second enter must still arrive after the first destroy request, and both must be
// followed by an exit.
TEST_F(PhysicsTest, ObjectDestroyedInsideAnEnterLeavesSafely) {
    BoxCollider* zone = Make("Zone", {0, 0, 0}, true);
    Listen(zone->gameObject())->onEnter = [](Collider* other) { Destroy(other->gameObject()); };
    SphereCollider* visitor = Make<SphereCollider>("Visitor", {0, 0, 0});
    Listen(visitor->gameObject());
    // Overlaps the first visitor too, but two solids don't report, so the zone is the only partner
    // either of them has.
    SphereCollider* second = Make<SphereCollider>("Second", {0.2f, 0, 0});
    Listen(second->gameObject());
    Step(3);
    EXPECT_EQ(log.Count("Zone", "enter"), 2);
    EXPECT_EQ(log.Count("Zone", "exit", "Visitor"), 1);
    EXPECT_EQ(log.Count("Zone", "exit", "Second"), 1);
    EXPECT_EQ(world.e().Find("Visitor"), nullptr);
    EXPECT_EQ(world.e().Find("Second"), nullptr);
}

// A finish zone may load the next scene at once: the pair ends before the visitor heard its enter, and
// it must then hear no exit either; everything freed under the dispatch stays untouched (ASan).
TEST_F(PhysicsTest, SceneLoadedNowFromInsideAnEnterKeepsMessagesPaired) {
    // The next scene is empty and has index 0, so after the load a Find for either object can
    // return something only if the old one survived.
    world.e().AddScene("Next", [](Engine&) {});
    BoxCollider* zone = Make("Zone", {0, 0, 0}, true);
    Listen(zone->gameObject())->onEnter = [](Collider* other) { other->engine().LoadSceneNow(0); };
    Listen(zone->gameObject());  // after the loader: its object is gone by the time its turn comes
    Listen(Make<SphereCollider>("Visitor", {0, 0, 0})->gameObject());
    Step(3);
    // Both recorders on the zone log under the same name, so a total of 1 shows that the loader
    // was heard and the one behind it was not.
    EXPECT_EQ(log.Count("Zone", "enter"), 1);
    EXPECT_EQ(log.Count("Visitor", "enter"), log.Count("Visitor", "exit"));
    EXPECT_EQ(world.e().Find("Zone"), nullptr);
    EXPECT_EQ(world.e().Find("Visitor"), nullptr);
}

// Holds the world in a pointer so it can be destroyed in the middle of the test, while the log is
// still there to be read.
TEST(PhysicsTeardown, EngineTornDownWhileOverlappingStaysClean) {
    auto w = std::make_unique<testing_support::World>();
    TriggerLog l;
    // Each object gets its own kinematic body, so all three stay overlapping at the origin and
    // none counts as sharing a body with another.
    auto add = [&](const char* name, bool trigger) {
        GameObject* o = w->e().CreateObject(name);
        auto* c = o->AddComponent<SphereCollider>();
        c->isTrigger = trigger;
        o->AddComponent<Recorder>()->log = &l;
        o->AddComponent<Rigidbody>()->SetKinematic(true);
    };
    add("First", true);
    add("Second", false);
    add("Third", true);
    w->Frames(2, kStep);
    // Second is solid but hears both neighbours, as each of them is a trigger. All three pairs are
    // therefore live before the teardown.
    ASSERT_EQ(l.Count("Second", "enter"), 2);
    w.reset();  // objects go root by root while the [Physics] object is among them
    // The first root ends its contacts while the others are still live; no pointer outlives its object.
    EXPECT_EQ(l.Count("Second", "exit", "First"), 1);
    // Objects go in creation order, and each one that goes tells those still present. Third is the
    // last, so it hears First leave and then Second.
    EXPECT_EQ(l.Count("Third", "exit", "First"), 1);
    EXPECT_EQ(l.Count("Third", "exit", "Second"), 1);
}

// ---------------------------------------------------------------------------------------------------------
// The world object

TEST_F(PhysicsTest, WorldIsMadeOnDemandAndOutlivesSceneLoads) {
    // Scenes are loaded by index in the order they were added, A as 0 and B as 1. This floor's top
    // lies at -3 + 0.5 = -2.5, below the ray that starts at 5.
    world.e().AddScene("A", [](Engine& e) {
        GameObject* floor = e.CreateObject("Floor");
        floor->transform().SetPosition({0, -3, 0});
        floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
    });
    world.e().AddScene("B", [](Engine& e) {
        auto* zone = e.CreateObject("Zone")->AddComponent<BoxCollider>();
        zone->isTrigger = true;
        e.CreateObject("Visitor")->AddComponent<SphereCollider>();
    });
    EXPECT_EQ(world.e().Find("[Physics]"), nullptr);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));  // no world yet: a miss, not a world
    EXPECT_EQ(world.e().Find("[Physics]"), nullptr);

    world.e().LoadSceneNow(0);
    GameObject* holder = world.e().Find("[Physics]");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));

    world.e().LoadSceneNow(1);
    // Comparing the pointer, not just the name, shows that the object was kept across the load and
    // not destroyed and made anew.
    EXPECT_EQ(world.e().Find("[Physics]"), holder);
    // Cast at x = 3, which the 20-wide floor covered but which lies well outside the new scene's
    // unit-sized shapes at the origin, so a hit could only come from the old floor.
    EXPECT_FALSE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit)) << "the old scene's floor must be gone";
    GameObject* zone = world.e().Find("Zone");
    // Attached after the load but before the first step, so it is in place when the contact
    // begins.
    Listen(zone);
    Step();
    EXPECT_EQ(log.Count("Zone", "enter", "Visitor"), 1);
    int holders = 0;
    // Find returns a single object and would hide a duplicate, so the holders are counted.
    world.e().ForEachObject([&](const GameObject& o) { holders += o.name == "[Physics]"; });
    EXPECT_EQ(holders, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Rigid bodies

TEST_F(PhysicsTest, DynamicBodyFallsLandsAndWritesBack) {
    // Centred at -0.5 with a height of 1, so its top is at 0 and a resting unit crate has its
    // centre at 0.5.
    BoxCollider* ground = Make("Ground", {0, -0.5f, 0});
    ground->size = {20, 1, 20};
    GameObject* crate = world.e().CreateObject("Crate");
    crate->transform().SetPosition({0, 5, 0});
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();

    Step(25);  // 0.5 s of free fall: 5 - g t^2 / 2
    // The formula gives about 3.77. Integrating in steps of 0.02 s with the velocity updated first
    // falls about 0.05 further, which the tolerance allows for.
    EXPECT_NEAR(crate->transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(body->velocity.y, -9.81f * 0.5f, 0.15f);

    // Another 3 s. The 4.5 unit fall takes just under 1 s in total, so well over 2 s remain for
    // the crate to settle.
    Step(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);  // resting on the ground
    EXPECT_NEAR(body->velocity.Magnitude(), 0, 0.05f);
    RaycastHit hit;
    // The ray must meet the crate's top at 1 before the ground at 0. A collider left behind at the
    // starting height would be hit at 5.5 instead.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>()) << "its collider rides along";
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
}

// The body starts at rest without gravity, so the expected X velocity is the whole effect of one
// call. With mass 2 and amount 10 that is 0.1 for a force (10 / 2 * 0.02), 0.2 for an
// acceleration, 5 for an impulse and 10 for a velocity change.
struct ForceCase {
    const char* what;
    Rigidbody::ForceMode mode;
    float mass, amount;
    float velocityAfterOneStep;
};

TEST(PhysicsBodies, ForceModesFollowMass) {
    const std::vector<ForceCase> cases = {
        {"force", Rigidbody::ForceMode::Force, 2, 10, 10 / 2.0f * kStep},
        {"acceleration", Rigidbody::ForceMode::Acceleration, 2, 10, 10 * kStep},
        {"impulse", Rigidbody::ForceMode::Impulse, 2, 10, 5},
        {"velocity change", Rigidbody::ForceMode::VelocityChange, 2, 10, 10},
        {"bad mass falls back to 1", Rigidbody::ForceMode::Impulse, -3, 10, 10},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::World w;
        LogCapture capture;
        GameObject* o = w.e().CreateObject("Body");
        o->AddComponent<SphereCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = c.mass;
        w.Frames(1, kStep);
        rb->AddForce({c.amount, 0, 0}, c.mode);
        w.Frames(1, kStep);
        EXPECT_NEAR(rb->velocity.x, c.velocityAfterOneStep, 1e-3f);
        w.Frames(1, kStep);
        EXPECT_NEAR(rb->velocity.x, c.velocityAfterOneStep, 1e-3f) << "a force lasts one step";
        // Checks both directions: a mass of zero or less must log an error, and a valid one must
        // not.
        EXPECT_EQ(capture.Contains("mass", LogLevel::Error), c.mass <= 0);
    }
}

TEST_F(PhysicsTest, VelocityDragAndTeleportsAreHonoured) {
    GameObject* o = world.e().CreateObject("Puck");
    o->AddComponent<SphereCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = {3, 0, 0};
    // 50 steps of 0.02 s make 1 s, so a speed of 3 covers 3 units.
    Step(50);
    EXPECT_NEAR(o->transform().position().x, 3.0f, 1e-3f);

    o->transform().SetPosition({-20, 1, 0});  // game code places it elsewhere
    Step();
    // Setting the transform replaces the simulated position but keeps the velocity, so one step on
    // the puck is at -20 + 0.06 = -19.94.
    EXPECT_NEAR(o->transform().position().x, -20 + 3 * kStep, 1e-4f);
    EXPECT_NEAR(o->transform().position().y, 1, 1e-4f);

    rb->drag = 1;
    Step();
    // One step scales the velocity by 1 - drag * step, here 3 * 0.98 = 2.94.
    EXPECT_NEAR(rb->velocity.x, 3 * (1 - kStep), 1e-4f);
}

// ---------------------------------------------------------------------------------------------------------
// Ray casts

class RaycastTest : public PhysicsTest {
protected:
    // Lines unit boxes up along +Z with their front faces at 4.5, 9.5 and 14.5. The trigger, the
    // disabled and the inactive box stand in front of them all, so a ray that fails to skip one of
    // them reports too short a distance.
    void SetUp() override {
        near_ = Make("Near", {0, 0, 5});
        mid_ = Make("Mid", {0, 0, 10});
        mid_->gameObject()->layer = 3;
        Make("Far", {0, 0, 15});
        Make("Trigger", {0, 0, 2}, true);
        Make("Disabled", {0, 0, 3})->SetEnabled(false);
        Make("Inactive", {0, 0, 3.5f})->gameObject()->SetActive(false);
        Step();
    }
    // Both are owned by the engine and set again in SetUp for each test; they stay valid as long
    // as their objects aren't destroyed.
    BoxCollider* near_ = nullptr;
    BoxCollider* mid_ = nullptr;
};

// distance is compared only when a hit is expected, so rows with a null name just carry 0.
struct RayCase {
    const char* what;
    float maxDistance;
    int mask;
    const char* expected;  // null: a miss
    float distance;
};

TEST_F(RaycastTest, NearestSolidHitWithinDistanceAndMask) {
    // The mask has one bit per layer: 1 << 3 leaves only Mid, and ~1 clears layer 0, where Near
    // sits, so the ray passes through Near to Mid at 9.5. The lengths 4.4 and 4.6 bracket Near's
    // front face at 4.5.
    const std::vector<RayCase> cases = {
        {"nearest solid; trigger and disabled ones skipped", 1e6f, -1, "Near", 4.5f},
        {"only layer 3", 1e6f, 1 << 3, "Mid", 9.5f},
        {"all but layer 0", 1e6f, ~1, "Mid", 9.5f},
        {"no layers", 1e6f, 0, nullptr, 0},
        {"too short", 4.4f, -1, nullptr, 0},
        {"just long enough", 4.6f, -1, "Near", 4.5f},
        {"infinite", std::numeric_limits<float>::infinity(), -1, "Near", 4.5f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask);
        // The overload without a hit result must give the same answer for the same ray.
        EXPECT_EQ(got, Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask));
        if (!c.expected) {
            EXPECT_FALSE(got);
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        ASSERT_TRUE(got);
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.collider->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along +Z, so the hit's Z equals its distance. The
        // normal points back towards the start.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    }
}

// From -995.5 to the face at 4.5 is 1000 units. The direction has length 2, so a distance measured
// in multiples of it would come out as 500.
TEST_F(RaycastTest, LongRaysStayPrecise) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -995.5f}, {0, 0, 2}, hit));  // direction need not be unit length
    EXPECT_EQ(hit.collider, near_);
    EXPECT_NEAR(hit.distance, 1000.0f, 1e-3f);
}

TEST_F(RaycastTest, StartingInsideOrIgnoringAnObjectSkipsIt) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, mid_) << "a ray starting inside a collider does not hit it";

    // The child's sphere spans 3.5 to 4.5 in Z, in front of its parent. Ignoring only the parent
    // would therefore hit the child at 3.5 instead of going on to Mid.
    GameObject* child = world.e().CreateObject("Child", near_->gameObject());
    child->transform().SetPosition({0, 0, 4});
    child->AddComponent<SphereCollider>();
    ASSERT_TRUE(Physics::RaycastIgnoring(near_->gameObject(), {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, mid_) << "the object and its children are ignored";
}

// No step runs between the moves and the casts, so a changed distance can only come from the
// query's own sync: with Near at 7 its face is at 6.5.
TEST_F(RaycastTest, QueriesSeeTransformsMovedSinceTheStepUnlessToldNotTo) {
    near_->transform().SetPosition({0, 0, 7});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);

    Physics::SetAutoSyncTransforms(false);  // this engine's setting: the next test's engine starts at true
    // Moves the face to 7.5, but with automatic sync off the cast must still find it at 6.5 until
    // SyncTransforms is called.
    near_->transform().SetPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f) << "the last synced pose";
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

// A zero direction, a NaN in the direction and a NaN length are each refused with one log line,
// which makes three. A negative length is a plain miss and adds none.
TEST_F(RaycastTest, BadRaysAreLoggedAndMiss) {
    LogCapture capture;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, std::nanf(""), 1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, std::nanf("")));
    EXPECT_EQ(capture.lines.size(), 3u);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1)) << "a negative reach is just short";
    EXPECT_EQ(capture.lines.size(), 3u);
}

// The normal defaults to straight up, which holds for a flat top or a pole, so only the off-centre
// sphere has to name its own.
struct ShapeCase {
    const char* what;
    std::function<void(GameObject&)> build;
    float top;  // where a ray straight down the Y axis meets it
    Vec3 normal{0, 1, 0};
};

// No frame runs between building a shape and casting at it, so the query itself has to pick up new
// colliders with their current transforms.
TEST(PhysicsShapes, RaysMeetEveryShapeWhereItIs) {
    const std::vector<ShapeCase> cases = {
        {"tall box",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>()->size = {1, 2, 1};
         },
         1},
        {"box with a centre",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>()->center = {0, 1, 0};
         },
         1.5f},
        {"box edges are sharp: a millimetre from the edge is still the top",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>()->center = {0.499f, 0, 0};
         },
         0.5f},
        {"box on its side",
         [](GameObject& o) {
             // The quarter turn about the forward axis stands the side of length 3 upright, which
             // puts the top at 1.5.
             o.AddComponent<BoxCollider>()->size = {3, 1, 1};
             o.transform().localRotation = Quat::AngleAxis(90, Vec3::Forward());
         },
         1.5f},
        {"scaled sphere",
         [](GameObject& o) {
             o.AddComponent<SphereCollider>();
             o.transform().localScale = {2, 2, 2};
         },
         1},
        {"sphere hit off its pole: the walker stands on curved ground too",
         [](GameObject& o) {
             // The ray down the Y axis passes the centre at 0.3 and 0.2, so it meets the unit
             // sphere at the square root of 1 - 0.09 - 0.04 = 0.87, about 0.933. With radius 1,
             // the normal is simply the hit point minus the centre.
             o.transform().localPosition = {0.3f, 0, 0.2f};
             o.AddComponent<SphereCollider>()->radius = 1;
         },
         std::sqrt(0.87f), Vec3(-0.3f, std::sqrt(0.87f), -0.2f)},
        {"capsule: height includes the caps",
         [](GameObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             c->height = 3;
         },
         1.5f},
        {"capsule shorter than its caps is a sphere",
         [](GameObject& o) {
             // A height of 0.2 is less than the two caps together, so the radius of 0.5 decides
             // and the top is at 0.5, not 0.1.
             auto* c = o.AddComponent<CapsuleCollider>();
             c->height = 0.2f;
         },
         0.5f},
        {"child of a scaled parent",
         [](GameObject& o) {
             // The child inherits the Y scale of 4, so its half extent of 0.5 becomes 2.
             o.transform().localScale = {1, 4, 1};
             GameObject* child = o.engine().CreateObject("Child", &o);
             child->AddComponent<BoxCollider>();
         },
         2},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::World w;
        GameObject* o = w.e().CreateObject("Shape");
        c.build(*o);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
        EXPECT_NEAR(hit.point.y, c.top, 5e-4f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f);
    }
}

// The wrong radius is there for all five steps yet may be reported only once, not once per step.
// The capture starts before the sphere is made, so the error is caught whenever it is raised.
TEST_F(PhysicsTest, BadShapeSizesAreLoggedOnceAndStillWork) {
    LogCapture capture;
    auto* sphere = Make<SphereCollider>("Ball", {0, 0, 0});
    sphere->radius = -2;
    Step(5);
    int errors = 0;
    for (const auto& line : capture.lines) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-3f) << "the magnitude is used";
}

}  // namespace
}  // namespace platform
