// UI widgets: the button's touch gate, held buttons, slider, joystick, the authored wobble and the minimap.

#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/minimap.h"
#include "platform/tween.h"
#include "tests/support/world.h"

namespace platform {
namespace {

using Trace = std::vector<std::string>;

// A button two levels under a root: root / panel / button, each level a place to hang a canvas group.
// Recording listeners on all three events. One rig per table row, so each row starts clean.
struct ButtonRig {
    // The listeners capture this, so a rig has to stay where it was built; the tests construct it
    // in place and hand it on by reference.
    ButtonRig() {
        root = world.e().CreateObject("root");
        panel = world.e().CreateObject("panel", root);
        object = world.e().CreateObject("button", panel);
        button = object->AddComponent<Button>();
        button->onPointerDown.Add([this] { trace.push_back("down"); });
        button->onPointerUp.Add([this] { trace.push_back("up"); });
        button->onClick.Add([this] { trace.push_back("click"); });
    }

    // Declared before world and therefore destroyed after it, so a listener raised while the world
    // is torn down still writes to a live vector.
    Trace trace;
    testing_support::World world;
    GameObject *root = nullptr, *panel = nullptr, *object = nullptr;
    Button* button = nullptr;
};

// One way to open or shut the button. The reachable flag is the expected result of the query, the
// tap and the hold alike, so a case cannot pass with the paths disagreeing.
struct GateCase {
    const char* name;
    std::function<void(ButtonRig&)> setup;
    bool reachable;
};

TEST(ButtonGate, TapsAndHoldsTakeTheSameGateAsATouch) {
    const GateCase cases[] = {
        {"open", [](ButtonRig&) {}, true},
        {"hidden itself", [](ButtonRig& r) { r.object->SetActive(false); }, false},
        {"hidden parent", [](ButtonRig& r) { r.root->SetActive(false); }, false},
        {"disabled", [](ButtonRig& r) { r.button->enabled = false; }, false},
        {"not interactable", [](ButtonRig& r) { r.button->interactable = false; }, false},
        {"own group off", [](ButtonRig& r) { r.object->AddComponent<CanvasGroup>()->interactable = false; },
         false},
        {"parent group off", [](ButtonRig& r) { r.panel->AddComponent<CanvasGroup>()->interactable = false; },
         false},
        {"grandparent group off above an open one",
         [](ButtonRig& r) {
             // The nearer group is open and the farther one shut. A search that stopped at the
             // first group above the button would let this touch through, so the gate has to look
             // at the whole chain of parents.
             r.root->AddComponent<CanvasGroup>()->interactable = false;
             r.panel->AddComponent<CanvasGroup>();
         },
         false},
        {"group lets touches through",
         [](ButtonRig& r) { r.root->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, false},
        {"group faded out but interactable",
         [](ButtonRig& r) { r.panel->AddComponent<CanvasGroup>()->alpha = 0; }, true},
        {"being destroyed", [](ButtonRig& r) { Destroy(r.object); }, false},
        {"shown again",
         [](ButtonRig& r) {
             // Hiding and showing must leave nothing behind: the gate goes by the present state,
             // not by the button having been inactive once.
             r.object->SetActive(false);
             r.object->SetActive(true);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonRig r;
        c.setup(r);
        EXPECT_EQ(r.button->IsReachable(), c.reachable);
        // A tap returns whether it went through, and its trace shows the order a listener may
        // count on: down, up, then click. A refused tap raises none of them.
        EXPECT_EQ(r.button->Press(), c.reachable);
        EXPECT_EQ(r.trace, c.reachable ? (Trace{"down", "up", "click"}) : Trace{});
        // The tap's events go first, so the next comparison sees the hold alone.
        r.trace.clear();
        // The same gate again, now with the press split in two. isHeld has to be read between the
        // two calls, because the lift ends the hold.
        EXPECT_EQ(r.button->PointerDown(), c.reachable);
        EXPECT_EQ(r.button->isHeld(), c.reachable);
        // In a shut case no hold was begun, so the lift is refused as well. In an open case it
        // raises up without click: the click belongs to Press.
        EXPECT_EQ(r.button->PointerUp(), c.reachable);
        EXPECT_EQ(r.trace, c.reachable ? (Trace{"down", "up"}) : Trace{});
    }
}

TEST(ButtonGate, PointerDownListenerThatLocksTheButtonStopsTheClick) {
    ButtonRig r;
    // Added after the rig's recording listener, and it shuts the gate halfway through the tap.
    // Press has to look at the gate again before the click; the up still comes, so whatever
    // reacted to the down is let go.
    r.button->onPointerDown.Add([&r] { r.button->interactable = false; });
    EXPECT_FALSE(r.button->Press());
    EXPECT_EQ(r.trace, (Trace{"down", "up"}));
}

// Once a hold has begun, its lift goes through whatever the gate says by then. Without that,
// something started on pointer down would keep running when a menu hides the button under the
// finger.
TEST(ButtonGate, HeldButtonGetsItsPointerUpEvenAfterBeingLocked) {
    struct Case {
        const char* name;
        std::function<void(ButtonRig&)> lock;
    } cases[] = {
        {"hidden", [](ButtonRig& r) { r.panel->SetActive(false); }},
        {"disabled", [](ButtonRig& r) { r.button->enabled = false; }},
        {"group off", [](ButtonRig& r) { r.root->AddComponent<CanvasGroup>()->interactable = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonRig r;
        // An assertion that ends the test, since without a hold the remaining checks would say
        // nothing about releasing one.
        ASSERT_TRUE(r.button->PointerDown());
        c.lock(r);
        EXPECT_TRUE(r.button->PointerUp());
        EXPECT_FALSE(r.button->isHeld());
        EXPECT_FALSE(r.button->PointerUp()) << "a second lift without a hold takes the gate";
        // The locked button takes no new hold either, which is why the trace below ends at a
        // single down and up.
        EXPECT_FALSE(r.button->PointerDown());
        EXPECT_EQ(r.trace, (Trace{"down", "up"}));
    }
}

// ---------------------------------------------------------------------------------------------------------

class WidgetTest : public ::testing::Test {
protected:
    GameObject* Make(const std::string& name) { return world.e().CreateObject(name); }
    testing_support::World world;
};

// With a range of 0 to 10, the first 4 is reported and the second is not, 25 arrives as 10 and -3
// as 0. Listeners therefore receive the clamped value, not the requested one. The quiet set to 7
// changes the value but leaves seen alone.
TEST_F(WidgetTest, SliderClampsAndNotifiesOnlyOnChange) {
    auto* s = Make("s")->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    std::vector<float> seen;
    s->onValueChanged.Add([&](float v) { seen.push_back(v); });
    s->SetValue(4);
    s->SetValue(4);
    s->SetValue(25);
    s->SetValue(-3);
    s->SetValueWithoutNotify(7);
    EXPECT_EQ(seen, (std::vector<float>{4, 10, 0}));
    EXPECT_EQ(s->value(), 7.0f);
    LogCapture log;
    // NaN compares false with everything, so an ordinary range check does not catch it. The slider
    // reports it and keeps its 7.
    s->SetValue(std::nanf(""));
    EXPECT_TRUE(log.Contains("NaN", LogLevel::Error));
    EXPECT_EQ(s->value(), 7.0f);
    s->maxValue = 5;  // a narrower range clamps on read
    EXPECT_EQ(s->value(), 5.0f);
}

// Input longer than 1 is scaled back to length 1 with its direction kept: (3, 4) has length 5 and
// becomes (0.6, 0.8). Shorter input passes as it is, so (0.3, 0.4) with length 0.5 is unchanged.
TEST_F(WidgetTest, JoystickKeepsInputInsideTheUnitCircle) {
    struct Case {
        float x, y, h, v;
    } cases[] = {
        {0.3f, 0.4f, 0.3f, 0.4f},         {3, 4, 0.6f, 0.8f}, {-2, 0, -1, 0}, {0, -1, 0, -1},
        {1, 1, 0.70710678f, 0.70710678f},
    };
    auto* stick = Make("stick")->AddComponent<Joystick>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        stick->SetInput(c.x, c.y);
        EXPECT_NEAR(stick->Horizontal(), c.h, 1e-6);
        EXPECT_NEAR(stick->Vertical(), c.v, 1e-6);
        // The small allowance is for float rounding: a scaled diagonal such as (1, 1) may come out
        // a hair above 1.
        EXPECT_LE(stick->Direction().Magnitude(), 1.0f + 1e-6f);
        EXPECT_EQ(stick->Direction().z, 0.0f);
    }
    stick->Recenter();
    EXPECT_EQ(stick->Direction(), Vec3::Zero());

    LogCapture log;
    // One bad axis spoils the pair. The valid 0.5 on the other axis is not taken over either, so
    // the direction stays zero.
    stick->SetInput(std::nanf(""), 0.5f);
    EXPECT_TRUE(log.Contains("not a finite number", LogLevel::Error));
    EXPECT_EQ(stick->Direction(), Vec3::Zero());

    // The dead zone cuts off but does not rescale. (0.1, 0.1) has length 0.14, below 0.2, and
    // gives zero; 0.3 lies outside and comes back as 0.3, not as its distance from the edge of the
    // zone.
    stick->deadZone = 0.2f;
    stick->SetInput(0.1f, 0.1f);
    EXPECT_EQ(stick->Horizontal(), 0.0f);
    stick->SetInput(0.3f, 0.0f);
    EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-6);
}

// ---------------------------------------------------------------------------------------------------------
// The authored wobble: ±10° about z at 2 Hz, so a quarter cycle is 0.125 s.

constexpr float kQuarter = 0.125f;

// A turn by angle a about z has z = sin(a/2) and w = cos(a/2), so twice the arc tangent gives a
// back with its sign. For 10 degrees that is 2 * atan2(sin 5, cos 5). It holds for rotations
// purely about z, which is what these tests use.
float RollDegrees(const Transform& t) {
    const Quat& q = t.localRotation;
    return 2.0f * std::atan2(q.z, q.w) * 180.0f / 3.14159265358979f;
}

class WobbleTest : public WidgetTest {
protected:
    // Adds the wobble but does not start it, so a test decides when time zero is. The expected
    // angles rest on the component's default swing and frequency.
    void SetUp() override {
        object = Make("phone");
        wobble = object->AddComponent<TweenAnimation>();
    }
    // Frames of 0.025 s, five to a quarter cycle, so the swing also passes through angles between
    // its peaks.
    void Step(float s) { world.Seconds(s, kQuarter / 5); }
    GameObject* object = nullptr;
    TweenAnimation* wobble = nullptr;
};

TEST_F(WobbleTest, SwingsAboutZWhilePlayingAndOnlyThen) {
    Step(kQuarter);
    EXPECT_EQ(RollDegrees(object->transform()), 0.0f) << "nothing before Play";
    wobble->Play();
    EXPECT_TRUE(wobble->isPlaying());
    Step(kQuarter);
    EXPECT_NEAR(RollDegrees(object->transform()), 10.0f, 1e-3);
    // Half a cycle on from the positive peak lies the negative one.
    Step(2 * kQuarter);
    EXPECT_NEAR(RollDegrees(object->transform()), -10.0f, 1e-3);
    Step(10 * kQuarter);  // two and a half more cycles: the other side
    EXPECT_NEAR(RollDegrees(object->transform()), 10.0f, 1e-3);
}

TEST_F(WobbleTest, PauseHoldsThePoseAndPlayResumesFromIt) {
    wobble->Play();
    Step(kQuarter / 2);
    wobble->Pause();
    const float held = RollDegrees(object->transform());
    // Half a quarter is an eighth of a cycle, or 45 degrees of phase: 10 * sin 45 = 7.07.
    EXPECT_NEAR(held, 10.0f * std::sin(3.14159265f / 4), 1e-3);
    EXPECT_FALSE(wobble->isPlaying());
    Step(3 * kQuarter);
    EXPECT_EQ(RollDegrees(object->transform()), held);
    wobble->Play();
    // The second half quarter completes the first, giving the peak. If the 0.375 s of pause had
    // counted, 0.5 s would have passed, a full cycle, and the roll would be back at 0.
    Step(kQuarter / 2);
    EXPECT_NEAR(RollDegrees(object->transform()), 10.0f, 1e-3);
}

TEST_F(WobbleTest, RestartGoesBackToTheRestPose) {
    // Set before Play, so the swing is centred on 5 and not on 0: the peaks are 5 + 10 = 15 and 5
    // - 10 = -5.
    object->transform().localRotation = Quat::Euler(0, 0, 5);
    wobble->Play();
    Step(kQuarter);
    EXPECT_NEAR(RollDegrees(object->transform()), 15.0f, 1e-3);
    // Called at the peak of 15. Going back to 5 shows that the rest pose is the one from before
    // Play, not the pose found at the moment of the restart.
    wobble->Restart();
    EXPECT_NEAR(RollDegrees(object->transform()), 5.0f, 1e-3);
    Step(3 * kQuarter);
    EXPECT_NEAR(RollDegrees(object->transform()), -5.0f, 1e-3);
}

TEST_F(WobbleTest, StopsWithTheGameClockUnlessUnscaled) {
    wobble->Play();
    Step(kQuarter / 2);
    world.e().SetTimeScale(0);
    // Read after the clock is stopped and compared exactly: at time scale 0 the pose must not
    // creep at all.
    const float held = RollDegrees(object->transform());
    Step(kQuarter);
    EXPECT_EQ(RollDegrees(object->transform()), held);

    auto* menu = Make("menu")->AddComponent<TweenAnimation>();
    // Made while the time scale is already 0, so the full quarter cycle it swings can come from
    // unscaled time alone.
    menu->unscaledTime = true;
    menu->Play();
    Step(kQuarter);
    EXPECT_NEAR(RollDegrees(menu->transform()), 10.0f, 1e-3);
}

TEST_F(WobbleTest, DestroyedWhilePlayingLeavesNoTween) {
    wobble->Play();
    Step(kQuarter);
    Destroy(object);
    // Frames pass after Destroy before the count is read, so a tween still running for the dead
    // object would show up here.
    Step(kQuarter);
    EXPECT_EQ(tweens::ActiveCount(), 0u);
}

TEST_F(WobbleTest, BadFrequencyIsRefused) {
    LogCapture log;
    wobble->frequency = 0;
    // A frequency of 0 has no finite period to run, so Play logs an error and leaves the wobble
    // stopped.
    wobble->Play();
    EXPECT_FALSE(wobble->isPlaying());
    EXPECT_TRUE(log.Contains("must be positive", LogLevel::Error));
}

// ---------------------------------------------------------------------------------------------------------

TEST_F(WidgetTest, MinimapHighlightsOneItemAtATime) {
    auto* map = Make("map")->AddComponent<MinimapRenderer>();
    auto* a = Make("a")->AddComponent<MinimapItem>();
    GameObject* bObject = Make("b");
    auto* b = bObject->AddComponent<MinimapItem>();
    map->Highlight(a);
    // Moving the highlight clears the flag on the previous item, which the caller does not have to
    // do.
    map->Highlight(b);
    EXPECT_FALSE(a->highlighted);
    EXPECT_TRUE(b->highlighted);
    map->Highlight(b);  // again: stays on
    EXPECT_TRUE(b->highlighted);
    Destroy(bObject);
    // Destroy is followed by a step before the check; after it the map's reference to the dead
    // item reads as null.
    world.Step();
    EXPECT_EQ(map->highlightedItem, nullptr);
    map->Highlight(a);  // the old one is gone: nothing to clear
    EXPECT_TRUE(a->highlighted);
    // Null is a valid argument and means no highlight: the current item's flag is cleared too.
    map->Highlight(nullptr);
    EXPECT_FALSE(a->highlighted);
    EXPECT_EQ(map->highlightedItem, nullptr);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Coordinates run up from the bottom left. The slack is 1000 - 100 = 900 across and 500 - 50 = 450
// up; the anchor takes none, half or all of it, then the offset is added. Center gives 450 + 10 =
// 460 and 225 + 20 = 245, TopRight gives 910 and 470.
TEST(ScreenRectTest, AnElementHangsFromItsAnchorOfTheParentsRectangleMovedByItsOffset) {
    struct Case {
        Anchor anchor;
        Rect want;  // a 100 x 50 element moved by (10, 20) on a 1000 x 500 screen
    };
    const Case cases[] = {
        {Anchor::TopLeft, {10, 470, 100, 50}},     {Anchor::Top, {460, 470, 100, 50}},
        {Anchor::TopRight, {910, 470, 100, 50}},   {Anchor::Left, {10, 245, 100, 50}},
        {Anchor::Center, {460, 245, 100, 50}},     {Anchor::Right, {910, 245, 100, 50}},
        {Anchor::BottomLeft, {10, 20, 100, 50}},   {Anchor::Bottom, {460, 20, 100, 50}},
        {Anchor::BottomRight, {910, 20, 100, 50}},
    };
    for (const auto& c : cases) {
        testing_support::World world;
        auto* rect = world.e().CreateObject("element")->AddComponent<ScreenRect>();
        rect->anchor = c.anchor;
        rect->x = 10;
        rect->y = 20;
        rect->width = 100;
        rect->height = 50;
        // The message is the anchor's number, to tell which row of the table failed.
        EXPECT_EQ(ScreenRectOf(*rect->gameObject(), 1000, 500), c.want) << static_cast<int>(c.anchor);
    }
}

TEST(ScreenRectTest, ChildrenArePlacedInsideTheirParentAndAnElementWithoutARectCoversItsParent) {
    testing_support::World world;
    GameObject* panel = world.e().CreateObject("panel");
    auto* panelRect = panel->AddComponent<ScreenRect>();
    panelRect->anchor = Anchor::BottomRight;
    panelRect->x = -40;
    panelRect->y = 40;
    panelRect->width = 300;
    panelRect->height = 600;
    // Sits between panel and label, so the label's place also proves that a level without a rect
    // passes its parent's on.
    GameObject* group = world.e().CreateObject("group", panel);  // no rect: the panel's
    GameObject* label = world.e().CreateObject("label", group);
    auto* labelRect = label->AddComponent<ScreenRect>();
    labelRect->anchor = Anchor::Top;
    labelRect->y = -10;
    labelRect->width = 200;
    labelRect->height = 40;

    // Right edge: 1920 - 300 - 40 = 1580; the bottom is the offset itself, 40.
    EXPECT_EQ(ScreenRectOf(*panel, 1920, 1080), (Rect{1580, 40, 300, 600}));
    EXPECT_EQ(ScreenRectOf(*group, 1920, 1080), (Rect{1580, 40, 300, 600}));
    // Placed inside the panel: 1580 + (300 - 200) / 2 = 1630 across, and 40 + 600 - 40 - 10 = 590
    // up.
    EXPECT_EQ(ScreenRectOf(*label, 1920, 1080), (Rect{1630, 590, 200, 40}));
    // With neither a parent nor a rect, the screen itself is the rectangle.
    EXPECT_EQ(ScreenRectOf(*world.e().CreateObject("backdrop"), 1920, 1080), (Rect{0, 0, 1920, 1080}));
}

}  // namespace
}  // namespace platform
