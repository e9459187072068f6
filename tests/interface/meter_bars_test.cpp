/*
 * Runs the fuel bar and the stamina bar against a real tank and a real bicycle in a small
 * simulated world. Tests set a level on the tank or the stamina component, let frames pass where
 * the result needs time, and read back colours, texts, fill amounts, scales and warnings. Texts
 * and colours follow a level at once, while fills, pulses and warning timers move with simulated
 * time. Make has to run first in each test, followed by a step of the world, before a bar is
 * looked at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "interface/shared_fuel_bar_ui.h"
#include "interface/simple_stamina_ui.h"
#include "interface/statics.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "tests/support/world.h"
#include "vehicles/shared_fuel_manager.h"
#include "vehicles/shared_vehicle_fuel_consumer.h"
#include "vehicles/simple_cycle_stamina.h"

namespace courier {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Vec3;
using testing_support::World;

// At 0.02 s a simulated second is 50 frames; all durations in these tests are turned into whole
// frames of this length.
constexpr float kFrame = 0.02f;
const Color kRed{1, 0, 0, 1};
// Green is about 0.92 and blue about 0.016, so this is not plain red plus green; the blended
// colours expected below depend on these exact parts.
const Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
const Color kGreen{0, 1, 0, 1};
const Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Blended colours come out of float arithmetic, so each channel gets a small tolerance; the label
// tells which case failed.
void ExpectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << what;
}

// Asks for the whole chain of parents to be active, so a warning that is on under a hidden bar
// counts as not shown, and so does an unset reference.
bool Shown(const platform::Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

/// The shared tank and the bicycle's stamina on a gliding body, with both bars as the HUD has them:
/// fill, icon, level text, vehicle count and the two warnings each.
class MeterBarsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetInterfaceStatics(); }
    // The world goes first, so none of its components is still alive when the statics are reset.
    // The raw pointers below dangle from then on.
    void TearDown() override {
        world.reset();
        ResetInterfaceStatics();
    }

    // Builds the whole scene anew. The two switches leave out the tank or the fuel bar's fill
    // image, for the test of a bar that is not fully set up.
    void Make(bool withTank = true, bool withFill = true) {
        world = std::make_unique<World>();
        platform::BuildScope scope(world->e());
        if (withTank) {
            tank = world->e().CreateObject("Tank")->AddComponent<SharedFuelManager>();
            tank->enableAutoSave = false;
        }
        GameObject* cycle = world->e().CreateObject("Bicycle");
        body = cycle->AddComponent<platform::Rigidbody>();
        // Gravity would add to the velocity a test gives the body, and the speed text would no
        // longer show the plain number.
        body->useGravity = false;
        stamina = cycle->AddComponent<SimpleCycleStamina>();
        stamina->enableAutoSave = false;

        GameObject* fuelBar = world->e().CreateObject("FuelBar");
        fuel = fuelBar->AddComponent<SharedFuelBarUI>();
        if (withFill) fuel->fuelFillImage = Child<platform::Image>("Fill", fuelBar);
        fuel->fuelIcon = Child<platform::Image>("Icon", fuelBar);
        fuel->fuelText = Child<platform::Text>("Level", fuelBar);
        fuel->vehicleCountText = Child<platform::Text>("Vehicles", fuelBar);
        fuel->lowFuelWarning = world->e().CreateObject("Low", fuelBar);
        fuel->emptyFuelWarning = world->e().CreateObject("Empty", fuelBar);

        GameObject* staminaBar = world->e().CreateObject("StaminaBar");
        bar = staminaBar->AddComponent<SimpleStaminaUI>();
        bar->staminaFillImage = Child<platform::Image>("Fill", staminaBar);
        bar->staminaText = Child<platform::Text>("Level", staminaBar);
        bar->speedText = Child<platform::Text>("Speed", staminaBar);
        bar->lowStaminaWarning = world->e().CreateObject("Low", staminaBar);
        bar->exhaustedWarning = world->e().CreateObject("Exhausted", staminaBar);
    }
    // Creates a child object carrying one component and returns a raw pointer to it; the object
    // belongs to the world.
    template <class T>
    T* Child(const std::string& name, GameObject* parent) {
        return world->e().CreateObject(name, parent)->AddComponent<T>();
    }
    // Rounds to the nearest frame, since a float quotient such as 0.14 / 0.02 may fall just under
    // 7 and truncation would then lose a frame.
    void Seconds(float s) { world->Frames(static_cast<int>(std::lround(s / kFrame)), kFrame); }
    Vec3 IconScale() const { return fuel->fuelIcon->transform().localScale; }
    Vec3 FillScale() const { return bar->staminaFillImage->transform().localScale; }
    /// The widest swing of the x scale seen over `s` seconds.
    float Swing(float s, const std::function<Vec3()>& scale) {
        // Starts from the present scale and samples after every step. Measuring moves the world on
        // by the same time, so warnings can run out while a swing is measured.
        float low = scale().x, high = low;
        for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) {
            world->Step(kFrame);
            low = std::min(low, scale().x);
            high = std::max(high, scale().x);
        }
        return high - low;
    }

    std::unique_ptr<World> world;
    // This pointer and those after it refer to components inside the world; the tank stays null
    // when Make is told to leave it out.
    SharedFuelManager* tank = nullptr;
    SimpleCycleStamina* stamina = nullptr;
    platform::Rigidbody* body = nullptr;
    SharedFuelBarUI* fuel = nullptr;
    SimpleStaminaUI* bar = nullptr;
};

// The colour runs from red at a quarter to yellow at half and green at full, with grey for an
// empty tank. At 187.5 of 500 the share is 0.375, halfway between 0.25 and 0.5, hence the even
// blend of red and yellow; the text rounds to 188 and 38.
TEST_F(MeterBarsTest, FuelBarColourAndTextFollowTheLevel) {
    struct Case {
        float level;
        Color colour;
        const char* text;
    };
    const Case cases[] = {
        {500, kGreen, "500/500L (100 %)"},
        {375, Color::Lerp(kYellow, kGreen, 0.5f), "375/500L (75 %)"},
        {250, kYellow, "250/500L (50 %)"},
        {187.5f, Color::Lerp(kRed, kYellow, 0.5f), "188/500L (38 %)"},
        {125, kRed, "125/500L (25 %)"},
        {0, kGrey, "0/500L (0 %)"},
    };
    Make();
    world->Step();
    EXPECT_EQ(fuel->fuelFillImage->type, platform::Image::Type::Filled);
    EXPECT_EQ(fuel->fuelFillImage->fillMethod, platform::Image::FillMethod::Vertical);
    for (const Case& c : cases) {
        // No frame passes between this call and the checks, so the display has to be updated
        // within SetFuel itself.
        tank->SetFuel(c.level);
        ExpectColor(fuel->fuelFillImage->color, c.colour, c.text);
        EXPECT_EQ(fuel->fuelText->text, c.text);
        // This is the goal of the glide, not the drawn fill, which is still on its way.
        EXPECT_FLOAT_EQ(fuel->targetFillAmount, c.level / 500);
    }
}

TEST_F(MeterBarsTest, FuelBarTextOptionsAndAZeroMaximumIgnored) {
    Make();
    world->Step();
    tank->SetFuel(300);
    fuel->showPercentage = false;
    // Changing an option does not redraw the text, so the same level is reported again after each
    // change.
    fuel->UpdateFuelDisplay(300, 500);
    EXPECT_EQ(fuel->fuelText->text, "300/500L");
    fuel->showActualValues = false;
    fuel->showPercentage = true;
    fuel->UpdateFuelDisplay(300, 500);
    EXPECT_EQ(fuel->fuelText->text, "60 %");
    fuel->showPercentage = false;
    fuel->UpdateFuelDisplay(300, 500);
    EXPECT_EQ(fuel->fuelText->text, "");
    // A maximum of 0 or below gives no meaningful share. The target stays at the 300 / 500 = 0.6
    // of the last good report, and the 0 litres do not mark the tank empty.
    fuel->UpdateFuelDisplay(0, 0);
    fuel->UpdateFuelDisplay(10, -5);
    EXPECT_FLOAT_EQ(fuel->targetFillAmount, 0.6f) << "a report without capacity is ignored";
    EXPECT_FALSE(fuel->isEmpty);
}

// Takes the tank from low to empty to refilled, since each change has to start or stop the pulse.
TEST_F(MeterBarsTest, LowFuelPulsesTheIconAndShowsTheWarningForThreeSeconds) {
    Make();
    world->Step();
    fuel->fuelIcon->transform().localScale = {2, 2, 2};  // the scene's own size of the icon
    // 125 of 500 is exactly 25 %, so this also pins that the low limit includes its own value.
    tank->SetFuel(125);
    world->Step(kFrame);  // the tank raises its low event in its update
    EXPECT_TRUE(fuel->isLowFuel);
    EXPECT_TRUE(Shown(fuel->lowFuelWarning));
    // At size 2 the pulse spans 1.4 to 2.6, a swing of 1.2. The factor 0.9 lowers the demand to
    // 1.08, because whole frames may miss the exact peaks.
    EXPECT_GT(Swing(3.3f, [&] { return IconScale(); }), 2 * 2 * 0.3f * 0.9f) << "0.7 to 1.3 times its size";
    EXPECT_FALSE(Shown(fuel->lowFuelWarning)) << "hidden 3 s after it showed";
    EXPECT_LE(IconScale().x, 2 * 1.3f + 1e-4f);
    EXPECT_GE(IconScale().x, 2 * 0.7f - 1e-4f);

    // Empty takes over from low: another warning, a grey fill and an icon at rest.
    tank->SetFuel(0);
    world->Step(kFrame);
    EXPECT_TRUE(fuel->isEmpty);
    EXPECT_TRUE(Shown(fuel->emptyFuelWarning));
    ExpectColor(fuel->fuelFillImage->color, kGrey, "empty");
    EXPECT_EQ(IconScale(), (Vec3{2, 2, 2})) << "the pulse ends on the icon's own scale, not on one";
    EXPECT_LT(Swing(1, [&] { return IconScale(); }), 1e-6f);

    // 60 % is well above the low limit, so the low state must clear without touching the icon's
    // size.
    tank->SetFuel(300);
    Seconds(0.1f);
    EXPECT_FALSE(fuel->isLowFuel);
    EXPECT_EQ(IconScale(), (Vec3{2, 2, 2}));
}

// The low warning starts at 0 s and the empty one at 1 s. At 3.1 s the first is past its three
// seconds while the second has had 2.1; at 4.1 s both are gone.
TEST_F(MeterBarsTest, EachFuelWarningHidesOnItsOwnClock) {
    Make();
    world->Step();
    fuel->ShowLowFuelWarning();
    Seconds(1);
    fuel->ShowEmptyFuelWarning();
    Seconds(2.1f);
    EXPECT_FALSE(Shown(fuel->lowFuelWarning)) << "a second warning must not keep the first one up for good";
    EXPECT_TRUE(Shown(fuel->emptyFuelWarning));
    Seconds(1);
    EXPECT_FALSE(Shown(fuel->emptyFuelWarning));

    // A second show of the same warning restarts its own clock.
    fuel->ShowLowFuelWarning();
    // Shown at 0 s and again at 2 s, the warning is due to hide at 5 s: still up at 4 s, gone at
    // 5.1 s.
    Seconds(2);
    fuel->ShowLowFuelWarning();
    Seconds(2);
    EXPECT_TRUE(Shown(fuel->lowFuelWarning));
    Seconds(1.1f);
    EXPECT_FALSE(Shown(fuel->lowFuelWarning));

    // With automatic hiding off, both outlast the three seconds and stay until HideWarnings is
    // called.
    fuel->autoHideWarnings = false;
    fuel->ShowLowFuelWarning();
    fuel->ShowEmptyFuelWarning();
    Seconds(5);
    EXPECT_TRUE(Shown(fuel->lowFuelWarning) && Shown(fuel->emptyFuelWarning));
    fuel->HideWarnings();
    EXPECT_FALSE(Shown(fuel->lowFuelWarning) || Shown(fuel->emptyFuelWarning));
}

TEST_F(MeterBarsTest, FillsGlideFromEmptyToFullAtEachBarsSpeed) {
    Make();
    // Written straight into the fields before the first step, so both bars begin at zero and the
    // whole glide can be measured.
    tank->currentFuel = 0;
    stamina->currentStamina = 0;
    world->Step(kFrame);
    EXPECT_FLOAT_EQ(fuel->fuelFillImage->fillAmount, 0);
    tank->SetFuel(500);
    stamina->SetStamina(100);
    // Ten frames: 0.2 s at 2 per second gives 0.4, and at 3 per second gives 0.6.
    Seconds(0.2f);
    EXPECT_NEAR(fuel->fuelFillImage->fillAmount, 0.4f, 1e-3f) << "2 per second";
    EXPECT_NEAR(bar->staminaFillImage->fillAmount, 0.6f, 1e-3f) << "3 per second";
    // After 0.34 s the stamina fill would reach 1.02 and has to stop at 1, while the fuel fill is
    // only at 0.68.
    Seconds(0.14f);
    EXPECT_FLOAT_EQ(bar->staminaFillImage->fillAmount, 1) << "about a third of a second";
    EXPECT_LT(fuel->fuelFillImage->fillAmount, 1);
    Seconds(0.16f);
    EXPECT_FLOAT_EQ(fuel->fuelFillImage->fillAmount, 1) << "half a second";

    // With the glide off the fill must be right straight after SetFuel, with no frame in between.
    fuel->smoothFillAnimation = false;
    tank->SetFuel(100);
    EXPECT_FLOAT_EQ(fuel->fuelFillImage->fillAmount, 0.2f) << "without the glide it jumps";
}

// Goes from no consumers to one running and one parked, first through the count alone and then
// through the detailed list.
TEST_F(MeterBarsTest, VehicleCountAndListFollowTheTank) {
    Make();
    world->Step();
    EXPECT_EQ(fuel->vehicleCountText->text, "Vehicles: 0/0");
    ExpectColor(fuel->vehicleCountText->color, kGrey, "no consumer");

    GameObject* list = world->e().CreateObject("List", fuel->gameObject());
    list->SetActive(false);
    fuel->vehicleListParent = list;
    // The bar calls this for each entry it needs. The order of the two texts matters: the first
    // receives the name and the second the state.
    fuel->vehicleInfoPrefab = [this](GameObject* parent) {
        GameObject* entry = world->e().CreateObject("Entry", parent);
        world->e().CreateObject("Name", entry)->AddComponent<platform::Text>();
        world->e().CreateObject("State", entry)->AddComponent<platform::Text>();
        return entry;
    };
    SharedVehicleFuelConsumer* running = nullptr;
    {
        platform::BuildScope scope(world->e());
        running = world->e().CreateObject("Motorbike")->AddComponent<SharedVehicleFuelConsumer>();
        running->vehicleID = "bike";
        auto* parked = world->e().CreateObject("Car")->AddComponent<SharedVehicleFuelConsumer>();
        parked->vehicleID = "car";
        // A parked vehicle still counts in the total but not among the running ones, which gives
        // 1/2 and the yellow of a mixed state.
        parked->isActive = false;
    }
    world->Step(kFrame);
    world->Step(kFrame);
    EXPECT_EQ(fuel->vehicleCountText->text, "Vehicles: 1/2");
    ExpectColor(fuel->vehicleCountText->color, kYellow, "some running");
    EXPECT_EQ(list->transform().childCount(), 0) << "the list is off by default";

    fuel->ToggleVehicleDetails(true);
    EXPECT_TRUE(list->activeSelf());
    // Two frames rather than one, so that a rebuild which kept its old entries would show up as
    // more than two children.
    world->Step(kFrame);
    world->Step(kFrame);
    // The list is rebuilt every frame; the old entries go at the end of the frame.
    ASSERT_EQ(list->transform().childCount(), 2);
    auto labels = [&](int i) { return list->transform().GetChild(i)->gameObject()->GetComponentsInChildren<platform::Text>(); };
    EXPECT_EQ(labels(0)[0]->text, "Motorbike");
    // The expected rate is read from the consumer itself, so the test checks the layout and the
    // two decimals, not a fixed consumption.
    EXPECT_EQ(labels(0)[1]->text, platform::Format("Active | {0:F2}/s", running->currentConsumptionRate));
    ExpectColor(labels(0)[1]->color, kGreen, "running");
    EXPECT_EQ(labels(1)[0]->text, "Car");
    EXPECT_EQ(labels(1)[1]->text, "Inactive | 0.00/s");
    ExpectColor(labels(1)[0]->color, kGrey, "parked");
    fuel->ToggleVehicleDetails(false);
    EXPECT_FALSE(list->activeSelf());
}

// The capture is made before the scene, so it also catches messages logged while the scene is
// being built.
TEST_F(MeterBarsTest, FuelBarReportsAMissingTankAndFillImage) {
    platform::LogCapture log;
    Make(/*withTank=*/false, /*withFill=*/false);
    world->Step();
    EXPECT_TRUE(log.Contains("SharedFuelBarUI: Fuel fill image not assigned!", platform::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("SharedFuelBarUI: No SharedFuelManager found!", platform::LogLevel::Error));
    // Half a second of frames with neither tank nor fill image has to pass without trouble before
    // the warning is tried.
    Seconds(0.5f);
    fuel->ShowLowFuelWarning();
    EXPECT_TRUE(Shown(fuel->lowFuelWarning)) << "the rest of the bar still works";
}

// Here yellow holds from 25 % down to just above zero and red stands for empty, unlike the fuel
// bar. 62.5 lies halfway between 25 and 100, hence the even blend of yellow and green, and its
// text rounds up to 63. The pulse runs at 25 and 10 but stops at 0.
TEST_F(MeterBarsTest, StaminaBarColourTextAndPulseFollowTheLevel) {
    struct Case {
        float level;
        Color colour;
        const char* text;
        bool pulses;
    };
    const Case cases[] = {
        {100, kGreen, "100 %", false},
        {62.5f, Color::Lerp(kYellow, kGreen, 0.5f), "63 %", false},
        {25, kYellow, "25 %", true},
        {10, kYellow, "10 %", true},
        {0, kRed, "0 %", false},
    };
    Make();
    world->Step();
    EXPECT_EQ(bar->staminaFillImage->fillMethod, platform::Image::FillMethod::Vertical);
    // Uneven axes reveal a pulse that returns to a uniform scale instead of the fill's own.
    bar->staminaFillImage->transform().localScale = {1, 3, 1};  // the scene's own size of the fill
    for (const Case& c : cases) {
        stamina->SetStamina(c.level);
        world->Step(kFrame);
        ExpectColor(bar->staminaFillImage->color, c.colour, c.text);
        EXPECT_EQ(bar->staminaText->text, c.text);
        const float swing = Swing(1, [&] { return FillScale(); });
        // The x scale is 1, so a full pulse swings by 0.2; asking for more than 0.15 leaves room
        // for peaks that fall between frames.
        if (c.pulses) {
            EXPECT_GT(swing, 0.15f) << c.text << ": 0.9 to 1.1 times its size";
        } else {
            EXPECT_EQ(FillScale(), (Vec3{1, 3, 1})) << c.text << ": still, at its own scale";
            EXPECT_LT(swing, 1e-6f) << c.text;
        }
    }
    bar->showPercentage = false;
    stamina->SetStamina(40);
    EXPECT_EQ(bar->staminaText->text, "40/100");
}

TEST_F(MeterBarsTest, StaminaBarShowsTheSpeedAndEachWarningForThreeSeconds) {
    Make();
    world->Step();
    body->velocity = {0, 0, 3};
    world->Step(kFrame);
    EXPECT_EQ(bar->speedText->text, "Speed: 3.0 m/s");
    ExpectColor(bar->speedText->color, Color::White(), "riding");
    // A slow roll still shows its speed, but in grey instead of white.
    body->velocity = {0, 0, 0.4f};
    world->Step(kFrame);
    EXPECT_EQ(bar->speedText->text, "Speed: 0.4 m/s");
    ExpectColor(bar->speedText->color, kGrey, "too slow to tire");

    // Same timing as for the fuel bar: the second warning starts one second after the first and
    // must hide one second later.
    bar->ShowLowStaminaWarning();
    Seconds(1);
    bar->ShowExhaustedWarning();
    Seconds(2.1f);
    EXPECT_FALSE(Shown(bar->lowStaminaWarning));
    EXPECT_TRUE(Shown(bar->exhaustedWarning));
    Seconds(1);
    EXPECT_FALSE(Shown(bar->exhaustedWarning));
}

// Hiding the bar in the middle of a pulse must put the icon back at its own size; otherwise the
// next pulse would take a distorted scale as its base.
TEST_F(MeterBarsTest, ABarHiddenWhileLowPulsesAgainWhenShownAndKeepsItsSize) {
    Make();
    world->Step();
    fuel->fuelIcon->transform().localScale = {2, 2, 2};
    tank->SetFuel(100);
    Seconds(0.3f);
    fuel->gameObject()->SetActive(false);  // the roster hides it on the bicycle
    EXPECT_EQ(IconScale(), (Vec3{2, 2, 2})) << "not left mid-swing";
    // The tank passes through empty and back to 10 % while the bar is hidden, so its reports
    // arrive when the bar cannot time a warning.
    tank->SetFuel(0);
    tank->SetFuel(50);
    world->Step(kFrame);
    EXPECT_FALSE(Shown(fuel->lowFuelWarning)) << "a hidden bar shows no warning nothing would hide";
    // The tank is still low, so the pulse has to resume on being shown, with no new change of
    // level. A swing above 1.0, out of a possible 1.2, also shows that the base is still 2.
    fuel->gameObject()->SetActive(true);
    EXPECT_GT(Swing(3.2f, [&] { return IconScale(); }), 1.0f);
}

TEST_F(MeterBarsTest, TheStaminaBarFollowsTheBicycleTakenFromTheRoster) {
    Make();
    world->Step();
    stamina->SetStamina(80);
    world->Step(kFrame);
    // A second bicycle of the roster, put away at first: switched on, its stamina is the current one.
    GameObject* other = world->e().CreateObject("OtherBicycle");
    // Switched off before the stamina component is added, so the second bicycle does not count as
    // ridden until it is switched on.
    other->SetActive(false);
    other->AddComponent<platform::Rigidbody>()->useGravity = false;
    auto* second = other->AddComponent<SimpleCycleStamina>();
    second->enableAutoSave = false;
    // The first bicycle is put away before the other comes out, so at no time are both active.
    stamina->gameObject()->SetActive(false);
    other->SetActive(true);
    second->SetStamina(20);
    world->Step(kFrame);
    EXPECT_EQ(bar->staminaText->text, "20 %") << "the bar shows the bicycle being ridden";
    // Changes the bicycle that was put away; had the bar kept listening to it, the text would jump
    // to 90 %.
    stamina->SetStamina(90);
    world->Step(kFrame);
    EXPECT_EQ(bar->staminaText->text, "20 %") << "the bicycle put away no longer writes to the bar";
    // Emptying the ridden bicycle has to move the text and raise the exhausted warning, so both
    // kinds of report must come from the new source.
    second->SetStamina(0);
    world->Step(kFrame);
    EXPECT_EQ(bar->staminaText->text, "0 %");
    EXPECT_TRUE(Shown(bar->exhaustedWarning)) << "its warnings come from the ridden bicycle too";
}

}  // namespace
}  // namespace courier
