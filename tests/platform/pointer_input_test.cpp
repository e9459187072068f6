/*
 * Checks how touches, mouse moves and movement keys reach on-screen controls, from fitting the
 * canvas to the window up to the axes that a stick or pad reports. The pointer tests build a
 * TouchScreen, send canvas points through its PointerInput and read the result from the event log,
 * the stick or the pad. PointerInput remembers what a press took hold of, so Press has to come
 * before the Move and Release calls that belong to it. Buttons and sticks answer within the call,
 * while a touch pad shows its movement only after the world has run a frame.
 */
#include "platform/pointer_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/world.h"

namespace platform {
namespace {

// A small screen: a panel in the bottom-right corner holding a button, and a joystick at the bottom left.
struct TouchScreen {
    // Creation order matters here: the panel comes before the joystick, and CollectUi is expected
    // to return them in that order.
    TouchScreen() {
        panel = world.e().CreateObject("Panel");
        Place(panel, Anchor::BottomRight, -40, 40, 400, 300);
        button = world.e().CreateObject("Accept", panel)->AddComponent<Button>();
        Place(button->gameObject(), Anchor::Center, 0, 0, 200, 100);
        button->gameObject()->AddComponent<Image>();
        // The handlers capture this, so a TouchScreen has to stay where it was constructed. The
        // tests keep it as a local and pass it by reference.
        button->onPointerDown.Add([this] { log.push_back("down"); });
        button->onPointerUp.Add([this] { log.push_back("up"); });
        button->onClick.Add([this] { log.push_back("click"); });
        stickObject = world.e().CreateObject("Joystick");
        Place(stickObject, Anchor::BottomLeft, 40, 40, 300, 300);
        stick = stickObject->AddComponent<Joystick>();
    }
    // Offsets are measured from the anchor with y going up, so a right-hand anchor needs a
    // negative x to move inwards: the panel's right edge is 1920 - 40 = 1880. Each call adds a new
    // ScreenRect, so call it once per object.
    static void Place(GameObject* o, Anchor anchor, float x, float y, float w, float h) {
        auto* r = o->AddComponent<ScreenRect>();
        r->anchor = anchor;
        r->x = x;
        r->y = y;
        r->width = w;
        r->height = h;
    }
    // The button's centre on the 1920 x 1080 canvas: the panel spans x 1480..1880, y 40..340. The stick's
    // centre is at (190, 190), its rim 150 away.
    static constexpr Vec3 kButton{1680, 190, 0};

    testing_support::World world;
    Canvas canvas = CanvasFor(1920, 1080);
    GameObject* panel = nullptr;
    Button* button = nullptr;
    GameObject* stickObject = nullptr;
    Joystick* stick = nullptr;
    // Carries a held button or a running drag from one call to the next, which is why every test
    // starts with a fresh one.
    PointerInput input;
    std::vector<std::string> log;
};

TEST(CanvasTest, TheCanvasIs1080UnitsTallAndTakesTheWindowsAspect) {
    Canvas small = CanvasFor(1280, 720);
    EXPECT_FLOAT_EQ(small.width, 1920);
    EXPECT_FLOAT_EQ(small.height, 1080);
    // The scale is window pixels per canvas unit. The width follows from it: 1280 / (720 / 1080) =
    // 1920.
    EXPECT_FLOAT_EQ(small.scale, 720.0f / 1080.0f);
    // A window point is y-down from the top left; the canvas is y-up from the bottom left.
    Vec3 p = small.FromWindow(640, 720);
    // 640 window pixels divided by 2/3 give 960 units. The window's y of 720 is its bottom edge,
    // which is 0 on the canvas.
    EXPECT_FLOAT_EQ(p.x, 960);
    EXPECT_FLOAT_EQ(p.y, 0);
    Canvas wide = CanvasFor(2560, 1080);
    EXPECT_FLOAT_EQ(wide.width, 2560);
    // A minimised window (0 x 0) keeps a usable canvas rather than dividing by zero.
    Canvas none = CanvasFor(0, 0);
    EXPECT_FLOAT_EQ(none.scale, 1);
    EXPECT_FLOAT_EQ(none.width, 1920);
}

TEST(CollectUiTest, ElementsComeParentFirstWithRectanglesInsideTheirParentsAndGroupAlpha) {
    TouchScreen s;
    // The group sits on the panel, but the alpha is checked on the button below it, so it has to
    // be passed down to children.
    s.panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    std::vector<UiElement> ui = CollectUi(s.world.e(), s.canvas);
    ASSERT_EQ(ui.size(), 3u);
    EXPECT_EQ(ui[0].object, s.panel);
    EXPECT_EQ(ui[0].rect, (Rect{1480, 40, 400, 300}));
    EXPECT_EQ(ui[1].button, s.button);
    // Centred in the panel: x = 1480 + (400 - 200) / 2 = 1580 and y = 40 + (300 - 100) / 2 = 140.
    EXPECT_EQ(ui[1].rect, (Rect{1580, 140, 200, 100}));
    EXPECT_FLOAT_EQ(ui[1].alpha, 0.5f);
    EXPECT_EQ(ui[2].joystick, s.stick);
    // Hidden subtrees are not on screen.
    s.panel->SetActive(false);
    // Hiding the panel takes the button with it, which leaves the joystick alone.
    EXPECT_EQ(CollectUi(s.world.e(), s.canvas).size(), 1u);
}

TEST(PointerInputTest, APressHoldsTheButtonAndAReleaseOverItCompletesTheTap) {
    TouchScreen s;
    // Press returns the object that took the touch, here the button's own object and not the panel
    // around it.
    EXPECT_EQ(s.input.Press(s.world.e(), s.canvas, TouchScreen::kButton), s.button->gameObject());
    EXPECT_TRUE(s.button->isHeld());
    EXPECT_EQ(s.log, (std::vector<std::string>{"down"}));
    s.input.Release(s.world.e(), s.canvas, TouchScreen::kButton);
    // The button is let go before the tap is reported, so a click handler runs after the up
    // handler.
    EXPECT_EQ(s.log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_FALSE(s.button->isHeld());
}

TEST(PointerInputTest, ReleasingAwayFromTheButtonLetsGoWithoutATap) {
    TouchScreen s;
    s.input.Press(s.world.e(), s.canvas, TouchScreen::kButton);
    // The middle of the canvas is well outside the button's x range of 1580..1780.
    s.input.Release(s.world.e(), s.canvas, Vec3{960, 540, 0});
    EXPECT_EQ(s.log, (std::vector<std::string>{"down", "up"}));
}

TEST(PointerInputTest, AButtonHiddenWhileHeldIsLetGoButNotTapped) {
    TouchScreen s;
    s.input.Press(s.world.e(), s.canvas, TouchScreen::kButton);
    // The release below is still at the button's old place, so position alone would allow a tap.
    // Being hidden has to rule it out, yet "up" must still arrive or the button would stay held.
    s.panel->SetActive(false);
    s.input.Release(s.world.e(), s.canvas, TouchScreen::kButton);
    EXPECT_EQ(s.log, (std::vector<std::string>{"down", "up"}));
}

TEST(PointerInputTest, TheTouchGateAndWhatLiesOnTopDecideWhetherAPressLands) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each gets its
        // screen as an argument.
        void (*arrange)(TouchScreen&);
        bool lands;
    };
    const Case cases[] = {
        {"a locked button", [](TouchScreen& s) { s.button->interactable = false; }, false},
        {"a group that is not interactable",
         [](TouchScreen& s) { s.panel->AddComponent<CanvasGroup>()->interactable = false; }, false},
        {"a visible panel over the button",
         [](TouchScreen& s) { s.world.e().CreateObject("Cover")->AddComponent<Image>(); }, false},
        {"an invisible panel over the button",
         [](TouchScreen& s) { s.world.e().CreateObject("Cover")->AddComponent<Image>()->color.a = 0; }, true},
        {"a faded-out group over the button",
         [](TouchScreen& s) {
             GameObject* cover = s.world.e().CreateObject("Cover");
             // The group is on the same object as the image, so a group's alpha has to count for
             // its own object as well as for its children. The cover has no ScreenRect and is
             // still expected to lie over the button in the visible case.
             cover->AddComponent<CanvasGroup>()->alpha = 0;
             cover->AddComponent<Image>();
         },
         true},
        {"the button's own icon under the pointer",
         [](TouchScreen& s) {
             // The icon is a child and lies on top of the button, so the press has to pass from it
             // up to the button that owns it.
             GameObject* icon = s.world.e().CreateObject("Icon", s.button->gameObject());
             icon->AddComponent<Image>();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case keeps one arrangement from leaking into the next.
        TouchScreen s;
        c.arrange(s);
        s.input.Press(s.world.e(), s.canvas, TouchScreen::kButton);
        s.input.Release(s.world.e(), s.canvas, TouchScreen::kButton);
        EXPECT_EQ(s.log.size() == 3 && s.log.back() == "click", c.lands) << testing::PrintToString(s.log);
    }
}

TEST(PointerInputTest, ADragOnTheJoystickMovesItsStickAndTheReleaseRecentresIt) {
    TouchScreen s;
    // The point is 75 units right of the centre and the rim is 150 away, so the stick reads 75 /
    // 150 = 0.5.
    EXPECT_EQ(s.input.Press(s.world.e(), s.canvas, Vec3{190 + 75, 190, 0}), s.stickObject);
    EXPECT_FLOAT_EQ(s.stick->Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(s.stick->Vertical(), 0.0f);
    // The drag goes on outside the stick's square: the stick stays pulled onto its rim.
    s.input.Move(s.canvas, Vec3{190, 190 + 1000, 0});
    EXPECT_NEAR(s.stick->Vertical(), 1.0f, 1e-5f);
    EXPECT_NEAR(s.stick->Horizontal(), 0.0f, 1e-5f);
    // Releasing far outside the stick's square still ends the drag, because the stick was taken at
    // the press.
    s.input.Release(s.world.e(), s.canvas, Vec3{190, 190 + 1000, 0});
    EXPECT_EQ(s.stick->Direction(), Vec3::Zero());
    // With no drag going, moving the mouse leaves the stick alone.
    s.input.Move(s.canvas, Vec3{190 + 75, 190, 0});
    EXPECT_EQ(s.stick->Direction(), Vec3::Zero());
}

TEST(PointerInputTest, MovementKeysPushTheVisibleStickAndLettingGoRecentresItOnce) {
    TouchScreen s;
    s.input.SetKeys(s.world.e(), s.canvas, {.left = false, .right = true, .up = true, .down = false});
    // Two keys at once give a direction of length 1, so each axis is 1 / sqrt(2) and a diagonal is
    // no faster than a straight push.
    EXPECT_NEAR(s.stick->Horizontal(), 0.70710677f, 1e-5f);
    EXPECT_NEAR(s.stick->Vertical(), 0.70710677f, 1e-5f);
    s.input.SetKeys(s.world.e(), s.canvas, {.left = true, .right = true, .up = false, .down = false});
    EXPECT_EQ(s.stick->Direction(), Vec3::Zero());  // left and right cancel
    s.input.SetKeys(s.world.e(), s.canvas, {});
    EXPECT_EQ(s.stick->Direction(), Vec3::Zero());
    // Once the keys are up, something else steering the stick (the autoplayer) is left alone.
    s.stick->SetInput(0, 1);
    // Only the change from held to released recentres the stick. If each call without keys did so,
    // it would wipe the input set just above.
    s.input.SetKeys(s.world.e(), s.canvas, {});
    EXPECT_FLOAT_EQ(s.stick->Vertical(), 1.0f);
}

TEST(PointerInputTest, KeysLeaveAHiddenStickAloneAndGiveWayToAMouseDrag) {
    TouchScreen s;
    s.stickObject->SetActive(false);
    s.input.SetKeys(s.world.e(), s.canvas, {.left = false, .right = false, .up = true, .down = false});
    EXPECT_EQ(s.stick->Direction(), Vec3::Zero());
    s.stickObject->SetActive(true);
    s.input.SetKeys(s.world.e(), s.canvas, {.left = false, .right = false, .up = true, .down = false});
    EXPECT_FLOAT_EQ(s.stick->Vertical(), 1.0f);
    // x = 40 is the left edge of the stick's square and also its rim, so it still counts as a hit
    // and reads as a full -1.
    s.input.Press(s.world.e(), s.canvas, Vec3{190 - 150, 190, 0});
    // "Up" is held during the drag, but the axes below stay where the mouse put them.
    s.input.SetKeys(s.world.e(), s.canvas, {.left = false, .right = false, .up = true, .down = false});
    EXPECT_FLOAT_EQ(s.stick->Horizontal(), -1.0f);
    EXPECT_FLOAT_EQ(s.stick->Vertical(), 0.0f);
}

TEST(PointerInputTest, APressOnTheOpenSceneReachesNothing) {
    TouchScreen s;
    EXPECT_EQ(s.input.Press(s.world.e(), s.canvas, Vec3{960, 900, 0}), nullptr);
    s.input.Release(s.world.e(), s.canvas, Vec3{960, 900, 0});
    EXPECT_TRUE(s.log.empty());
}

TEST(PointerInputTest, ADragOnATouchPadReadsAsTheMovementOfEachFrameOnlyInTheFrameAfterIt) {
    TouchScreen s;
    // A pad over the top of the screen, clear of the panel and the stick.
    GameObject* padObject = s.world.e().CreateObject("Touchpad");
    // Hung from the top edge, the pad covers y 480..1080, while the panel and the stick both end
    // at 340.
    TouchScreen::Place(padObject, Anchor::Top, 0, 0, 1920, 600);
    auto* pad = padObject->AddComponent<TouchPad>();
    const Vec3 start{960, 800, 0};
    EXPECT_EQ(s.input.Press(s.world.e(), s.canvas, start), padObject);
    EXPECT_TRUE(pad->dragging());
    s.world.Step();
    EXPECT_FLOAT_EQ(pad->Horizontal(), 0) << "a touch that has not moved turns nothing";

    // Two moves before one frame add up; the frame reads them, the next one reads nothing.
    s.input.Move(s.canvas, start + Vec3{4, -2, 0});
    // The steps are (4, -2) and then (6, -6), together (10, -8). At 20 units for a full axis the
    // next frame reads 0.5 and -0.4.
    s.input.Move(s.canvas, start + Vec3{10, -8, 0});
    EXPECT_FLOAT_EQ(pad->Horizontal(), 0) << "read by the coming frame, not the one before it";
    s.world.Step();
    EXPECT_FLOAT_EQ(pad->Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(pad->Vertical(), -0.4f);
    s.world.Step();
    EXPECT_FLOAT_EQ(pad->Horizontal(), 0);
    EXPECT_FLOAT_EQ(pad->Vertical(), 0);

    // A flick is cut to a full axis; the last stretch before the release still counts.
    s.input.Release(s.world.e(), s.canvas, start + Vec3{400, 0, 0});
    EXPECT_FALSE(pad->dragging());
    s.world.Step();
    EXPECT_FLOAT_EQ(pad->Horizontal(), 1.0f);
    // No finger on it: moving the mouse leaves it alone.
    s.input.Move(s.canvas, start);
    s.world.Step();
    EXPECT_FLOAT_EQ(pad->Horizontal(), 0);
    // A button drawn over the pad takes its touches.
    GameObject* over = s.world.e().CreateObject("Over", padObject);
    TouchScreen::Place(over, Anchor::Center, 0, 0, 100, 100);
    over->AddComponent<Button>();
    EXPECT_EQ(s.input.Press(s.world.e(), s.canvas, Vec3{960, 780, 0}), over);
    EXPECT_FALSE(pad->dragging());
}

TEST(TouchPadTest, ANonFiniteFingerIsRefusedAndTheDragGoesOn) {
    testing_support::World world;
    auto* pad = world.e().CreateObject("Touchpad")->AddComponent<TouchPad>();
    pad->BeginDrag({std::nanf(""), 0, 0});
    EXPECT_FALSE(pad->dragging());
    pad->BeginDrag({0, 0, 0});
    // The infinite point must not be stored as the last position, or the next difference would not
    // be finite either. The drag carries on from 0, so moving to 10 gives 10 / 20 = 0.5.
    pad->Drag({std::numeric_limits<float>::infinity(), 0, 0});
    pad->Drag({10, 0, 0});
    world.Step();
    EXPECT_FLOAT_EQ(pad->Horizontal(), 0.5f);
}

}  // namespace
}  // namespace platform
