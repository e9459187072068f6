// The HUD hub: lifecycle, the day's task counter, the show / hide gates, toasts and fades.

#include <cmath>

#include "interface/sound_manager.h"
#include "platform/log.h"
#include "services/check_internet.h"
#include "tests/interface/hud_fixture.h"

namespace hud_test {
namespace {

using platform::sdk::AdFormat;

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

TEST_F(HudTest, FreshInstallShowsAnEmptyDayAndStartsTheSceneServices) {
    Build({.tutorial = 0, .day = 1});
    // The singleton pointer must already name this hub once Build returns, since other code
    // reaches the HUD through it.
    EXPECT_EQ(UiManager::instance.get(), hub);
    EXPECT_EQ(hub->TaskNumberText->text, "0/3");
    EXPECT_FLOAT_EQ(hub->progressBarFill->fillAmount, 0.0f);
    EXPECT_EQ(hub->day_text->text, "DAY 1");
    // These two are global platform settings, not HUD fields, so enabling the hub changes them for
    // the whole game: time runs at normal speed and the screen does not go to sleep.
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(platform::Screen::sleepTimeout(), platform::Screen::NeverSleep);
    // First run: the phone, camera and store stay as the scene set them.
    EXPECT_FALSE(hub->mobileButton->enabled);
    EXPECT_FALSE(hub->cameraButton->interactable);
    EXPECT_FALSE(On(hub->storeBtn));
}

// A nonzero tutorial value opens the same three things that stay shut on a first run: phone,
// camera and store button. The two tests together pin both sides of that choice.
TEST_F(HudTest, ReturningPlayerGetsPhoneCameraAndStoreAndTheSavedCounter) {
    Build({.tutorial = 1, .day = 4});
    EXPECT_TRUE(hub->mobileButton->enabled);
    EXPECT_TRUE(hub->cameraButton->interactable);
    EXPECT_TRUE(On(hub->storeBtn));
    EXPECT_EQ(hub->day_text->text, "DAY 4");
}

TEST_F(HudTest, EnablingReadsTheSavedCounterAndSwitchesTheSceneState) {
    Build({}, [] {});
    // Re-enable with a saved mid-day counter: the counter comes from the save, not from memory.
    hub->gameObject()->SetActive(false);
    // The save is written while the hub is inactive, so the values can reach the texts through the
    // enable step alone. The vehicle flag and the stopped clock are set to the opposite of what is
    // expected, so neither check can pass on a leftover value.
    platform::PlayerPrefs::SetInt("TempTaskNumber", 2);
    platform::PlayerPrefs::SetFloat("ProgressFill", 0.66f);
    GlobalConstant::isPlayerOnVehicle = true;
    platform::Time::SetTimeScale(0.0f);
    hub->gameObject()->SetActive(true);
    EXPECT_EQ(hub->TaskNumberText->text, "2/3");
    EXPECT_FLOAT_EQ(hub->progressBarFill->fillAmount, 0.66f);
    EXPECT_FALSE(GlobalConstant::isPlayerOnVehicle);
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(HudTest, DamagedSavedCounterIsReportedCountedFromZeroAndKept) {
    platform::LogCapture log;
    Build({}, [] {});
    hub->gameObject()->SetActive(false);
    // The task counter has the range 0 to 2, so 7 cannot be shown as a count out of three, and NaN
    // is no usable fill. Each bad value gets its own error, and both displays fall back to zero.
    platform::PlayerPrefs::SetInt("TempTaskNumber", 7);
    platform::PlayerPrefs::SetFloat("ProgressFill", std::nanf(""));
    hub->gameObject()->SetActive(true);
    EXPECT_TRUE(log.Contains("TempTaskNumber", platform::LogLevel::Error));
    EXPECT_TRUE(log.Contains("ProgressFill", platform::LogLevel::Error));
    EXPECT_EQ(hub->TaskNumberText->text, "0/3");
    EXPECT_FLOAT_EQ(hub->progressBarFill->fillAmount, 0.0f);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("TempTaskNumber"), 7);  // left for the next delivery to replace
}

TEST_F(HudTest, MoneyTextFollowsTheWalletOnlyWhileEnabled) {
    Build({.money = 50});
    // The wallet goes 50, 75, then 70 while the hub is off, then 65. The text skips 70 because the
    // hub does not listen while disabled, yet the last value is right because the text shows the
    // wallet's total and does not subtract from its own old number.
    wallet->AddMoney(25);
    EXPECT_EQ(hub->moneyText->text, "75");
    hub->gameObject()->SetActive(false);
    wallet->DeductMoney(5);
    EXPECT_EQ(hub->moneyText->text, "75");
    hub->gameObject()->SetActive(true);
    wallet->DeductMoney(5);
    EXPECT_EQ(hub->moneyText->text, "65");
    // A second subscription would leave the text correct and so go unnoticed above, which is why
    // the listener count is checked directly after the off and on cycle.
    EXPECT_EQ(courier::EnhancedStoreManager::OnMoneyChanged.Count(), 1u);  // re-enabling did not add twice
}

TEST_F(HudTest, EnablingStartsMusicAndTheConnectivityCheckWhenTheyExist) {
    Build();
    // Both services are created after the hub has already been enabled once, so the hub has to be
    // switched off and on to find them. Stopping the music first means that playing music
    // afterwards is the work of that second enable.
    auto* sound = world->e().CreateObject("Sound")->AddComponent<courier::SoundManager>();
    auto* internet = world->e().CreateObject("Internet")->AddComponent<courier::CheckInternet>();
    sound->stopAllbgSounds();
    hub->gameObject()->SetActive(false);
    hub->gameObject()->SetActive(true);
    EXPECT_TRUE(sound->MusicPlaying());
    EXPECT_EQ(internet->activationCalls, 1);
}

TEST_F(HudTest, FakeLoadingCoverLeavesAfterOneSecondOfGameTime) {
    Build();
    ASSERT_TRUE(On(hub->StartFakeLoading));
    platform::Time::SetTimeScale(0.0f);
    // The wait advances real time; with the time scale at 0 it adds no game time. The cover's full
    // second therefore still lies ahead, and the 1.05 s after the scale returns to 1 carries it
    // just past the end.
    world->Seconds(2.0f);
    EXPECT_TRUE(On(hub->StartFakeLoading)) << "game time is stopped while paused";
    platform::Time::SetTimeScale(1.0f);
    world->Seconds(1.05f);
    EXPECT_FALSE(On(hub->StartFakeLoading));
}

TEST_F(HudTest, BannerNotLoadedAtStartIsAskedForThirtySecondsOfGameTimeLater) {
    Build();
    EXPECT_FALSE(sdk.primaryAds->IsViewVisible(AdFormat::Banner));
    // The two waits bracket the 30 s delay: at 29.5 s the banner must still be hidden, and at 30.5
    // s it must be up.
    world->Seconds(29.5f);
    EXPECT_FALSE(sdk.primaryAds->IsViewVisible(AdFormat::Banner));
    world->Seconds(1.0f);
    EXPECT_TRUE(sdk.primaryAds->IsViewVisible(AdFormat::Banner));
}

TEST_F(HudTest, BannerLoadedAtStartIsShownAtOnce) {
    // The callback has to take effect before the hub starts, because the loaded flag is read at
    // that moment to choose between showing the banner now and scheduling a later call.
    Build({}, [this] { ads->isBannerLoaded = true; });
    EXPECT_TRUE(sdk.primaryAds->IsViewVisible(AdFormat::Banner));
    // The immediate path must not also leave the delayed call pending, or the banner would be
    // asked for twice.
    EXPECT_FALSE(hub->IsInvoking("ShowBanner"));
}

TEST_F(HudTest, MissingAdManagerAtStartOnlyDelaysTheBanner) {
    // With the ad manager gone before the start, the hub takes the same path as for a banner that
    // is not loaded. The test then runs past 30 s so that the scheduled call really fires without
    // a manager.
    Build({}, [this] { platform::Destroy(ads->gameObject()); });
    EXPECT_TRUE(hub->IsInvoking("ShowBanner"));
    world->Seconds(31.0f);  // the delayed call finds no ad manager and does nothing
}

// ---------------------------------------------------------------------------------------------------------
// The day's task counter

TEST_F(HudTest, TaskCounterRunsOneThirdTwoThirdsThenEmptyAndSavesEachStep) {
    Build({.day = 2});
    struct Step {
        const char* text;
        float fill;
        int savedTasks;
        bool dayEnds;
    };
    // The fills are exactly 0.33 and 0.66, not true thirds: 2/3 is about 0.6667 and would fail the
    // float comparison. The third delivery wraps to zero and ends the day, and the fourth row
    // proves that counting starts again after the wrap.
    const Step steps[] = {
        {"1/3", 0.33f, 1, false}, {"2/3", 0.66f, 2, false}, {"0/3", 0.0f, 0, true}, {"1/3", 0.33f, 1, false}};
    for (const Step& s : steps) {
        // Cleared before each delivery because the flag is global. Otherwise the true set by the
        // third delivery would still be there when the fourth expects false.
        GlobalConstant::ShowGiftPanel = false;
        hub->OnTaskCompleted();
        SCOPED_TRACE(s.text);
        // The result panel advances the day when it closes; the counter only marks it.
        EXPECT_EQ(GlobalConstant::ShowGiftPanel, s.dayEnds);
        EXPECT_EQ(hub->TaskNumberText->text, s.text);
        // The default of -1 used in the saved reads below tells a stored zero from a key that was
        // not written, which matters for the third step.
        EXPECT_FLOAT_EQ(hub->progressBarFill->fillAmount, s.fill);
        // Flushed inside the call, before any frame ends.
        EXPECT_EQ(world->SavedInt("TempTaskNumber", -1), s.savedTasks);
        EXPECT_FLOAT_EQ(world->SavedFloat("ProgressFill", -1.0f), s.fill);
        // The day text stays the same through all four deliveries, including the one that ends the
        // day.
        EXPECT_EQ(hub->day_text->text, "DAY 2");
    }
}

TEST_F(HudTest, SavedSecondDeliveryMeansTheNextOneClosesTheDay) {
    // The counter resumes across sessions: two saved deliveries plus one new one make three, so
    // the first delivery after loading closes the day.
    Build({.tempTaskNumber = 2, .progressFill = 0.66f});
    EXPECT_EQ(hub->TaskNumberText->text, "2/3");
    EXPECT_FLOAT_EQ(hub->progressBarFill->fillAmount, 0.66f);
    hub->OnTaskCompleted();
    EXPECT_EQ(hub->TaskNumberText->text, "0/3");
    EXPECT_TRUE(GlobalConstant::ShowGiftPanel);
    EXPECT_EQ(world->SavedInt("TempTaskNumber", -1), 0);
    EXPECT_FLOAT_EQ(world->SavedFloat("ProgressFill", -1.0f), 0.0f);
}

TEST_F(HudTest, CountersAndOrderTextShowWhatTheyAreGiven) {
    Build();
    // A negative amount is printed with its sign, neither clamped to zero nor rejected.
    hub->UpdateMoneyText(-12);
    EXPECT_EQ(hub->moneyText->text, "-12");
    hub->UpdateOrderText("Deliver the order");
    EXPECT_EQ(hub->OrderText->text, "Deliver the order");
    // The day text takes its number from the saved "Day" value at the time of the call, so the
    // save has to be written first.
    platform::PlayerPrefs::SetInt("Day", 12);
    hub->UpdateDayText();
    EXPECT_EQ(hub->day_text->text, "DAY 12");
}

// ---------------------------------------------------------------------------------------------------------
// Show / hide gates

struct GateCase {
    // This also becomes the last part of the generated test name, so it must be unique within the
    // table and contain only letters, digits or underscores.
    const char* name;
    // The rows pin these gates: the pick hand follows showPickupItemHand, the drop hand needs both
    // an item in hand and showDropoffHand, the customer hand needs only the item, and the enter
    // and exit button needs empty hands and a player off the drop point.
    bool itemInHand, showDropoffHand, showPickupItemHand, onDropPoint;
    // A plain function pointer, so an operation in the table may not capture anything; the hub
    // comes in as the argument.
    void (*op)(UiManager&);
    // A pointer to a member, not to an object, because the table is built before any hub exists.
    // It is applied to the hub inside the test.
    ObjectRef shown;
    bool expectShown;
};

class HudGateTest : public HudTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(HudGateTest, ShowsOnlyThroughItsGate) {
    const GateCase& c = GetParam();
    Build();
    GlobalConstant::isItemInHand = c.itemInHand;
    GlobalConstant::showDropoffHand = c.showDropoffHand;
    GlobalConstant::showPickupItemHand = c.showPickupItemHand;
    GlobalConstant::playerOnDropPoint = c.onDropPoint;
    // The flags must be in place before this call, since the gate is checked when the operation
    // runs. A row that expects nothing shown also relies on the object being hidden after Build.
    c.op(*hub);
    EXPECT_EQ(On(hub->*c.shown), c.expectShown);
}

constexpr auto kPickHand = [](UiManager& u) { u.ShowPickUpHand(); };
constexpr auto kDropHand = [](UiManager& u) { u.ShowDropOffHand(); };
constexpr auto kCustomerHand = [](UiManager& u) { u.ShowDropHandCustomer(); };
constexpr auto kEnterExit = [](UiManager& u) { u.ShowEnterExitBtn(); };
constexpr ObjectRef kPick = &UiManager::PickUpHand;
constexpr ObjectRef kDrop = &UiManager::DropOffHand;
constexpr ObjectRef kCustomer = &UiManager::DropOffHandforCustomer;
constexpr ObjectRef kButton = &UiManager::EnterExitBtn;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Gates, HudGateTest,
    ::testing::Values(
        //       name                   inHand dropGate pickGate onDrop op             shown      shows
        GateCase{"PickHandOpen",         false, false,   true,    false, kPickHand,     kPick,     true},
        GateCase{"PickHandClosed",       true,  true,    false,   false, kPickHand,     kPick,     false},
        GateCase{"DropHandBoth",         true,  true,    false,   false, kDropHand,     kDrop,     true},
        GateCase{"DropHandGateShut",     true,  false,   true,    false, kDropHand,     kDrop,     false},
        GateCase{"DropHandEmptyHand",    false, true,    true,    false, kDropHand,     kDrop,     false},
        GateCase{"CustomerHandInHand",   true,  false,   false,   false, kCustomerHand, kCustomer, true},
        GateCase{"CustomerHandEmpty",    false, true,    true,    false, kCustomerHand, kCustomer, false},
        GateCase{"EnterExitFree",        false, true,    true,    false, kEnterExit,    kButton,   true},
        GateCase{"EnterExitItemInHand",  true,  true,    true,    false, kEnterExit,    kButton,   false},
        GateCase{"EnterExitOnDropPoint", false, true,    true,    true,  kEnterExit,    kButton,   false}),
    [](const ::testing::TestParamInfo<GateCase>& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(HudTest, EnterExitSpritesFollowTheVehicleKindEvenWhenTheButtonStaysHidden) {
    Build();
    GlobalConstant::isItemInHand = true;
    vehicles->isCar = false;
    // The item in hand keeps the button hidden, but the sprites are updated all the same. They are
    // then already right for the current vehicle when the button does appear.
    hub->ShowEnterExitBtn();
    EXPECT_EQ(hub->enter_bike->sprite.name, "enterbike");
    EXPECT_EQ(hub->exit_bike1->sprite.name, "exitbike");
    EXPECT_EQ(hub->exit_bike2->sprite.name, "exitbike");
    EXPECT_FALSE(On(hub->EnterExitBtn));
    vehicles->isCar = true;
    hub->ShowEnterExitSprites();
    EXPECT_EQ(hub->enter_bike->sprite.name, "entercar");
    EXPECT_EQ(hub->exit_bike2->sprite.name, "exitcar");
}

TEST_F(HudTest, VehicleControlsOnACarLeaveTheVehicleButtonsAlone) {
    Build();
    vehicles->isCar = true;
    hub->ActiveVehicleControls();
    EXPECT_TRUE(On(hub->carControls));
    EXPECT_FALSE(On(hub->vehicleControls));
    // The vehicle buttons are off here because the car path does not switch them on. The bike path
    // further down does, so the two kinds differ in more than the control panel.
    EXPECT_FALSE(On(hub->vehicleButtons));
    EXPECT_FALSE(On(hub->playerControls));

    vehicles->isCar = false;
    // Going back to the player controls between the two halves lets the bike path start from
    // walking, as the car path did.
    hub->ActivePlayerControls();
    hub->ActiveVehicleControls();
    EXPECT_TRUE(On(hub->vehicleControls));
    EXPECT_TRUE(On(hub->vehicleButtons));
    EXPECT_FALSE(On(hub->carControls));
}

TEST_F(HudTest, HidingThePlayerControlsLetsGoOfTheStick) {
    Build();
    // The stick is held fully forward when its panel goes away. Without a reset that input would
    // remain and still read 1 after the controls are hidden.
    hub->joystick->SetInput(0.0f, 1.0f);
    hub->HidePlayerControls();
    EXPECT_FALSE(On(hub->playerControls));
    EXPECT_FLOAT_EQ(hub->joystick->Vertical(), 0.0f);
}

TEST_F(HudTest, HideAllHandsClearsHandsAnimatorsAndOutlines) {
    Build();
    // Both drop hands require an item in hand. The shows and animations come first so that hiding
    // has something to undo.
    GlobalConstant::isItemInHand = true;
    hub->ShowPickUpHand();
    hub->ShowDropOffHand();
    hub->ShowDropHandCustomer();
    hub->PlayPickhandAnim();
    hub->PlayDrophandAnim();
    hub->HideAllHands();
    for (ObjectRef ref :
         {&UiManager::PickUpHand, &UiManager::DropOffHand, &UiManager::DropOffHandforCustomer,
          &UiManager::pickHandOutLine, &UiManager::dropHandOutLine, &UiManager::dropHandCustomerOutLine})
        EXPECT_FALSE(On(hub->*ref));
    for (ObjectRef hand :
         {&UiManager::PickUpHand, &UiManager::DropOffHand, &UiManager::DropOffHandforCustomer})
        EXPECT_FALSE((hub->*hand)->GetComponent<platform::Animator>()->enabled);
}

TEST_F(HudTest, GetInOutlineReplacesTheHandHints) {
    Build();
    // An enlarged scale stands in for a hand caught in the middle of its pulse. Turning the
    // animator off alone would freeze it at 1.3, so the scale has to be put back to one as well.
    hub->PickUpHand->transform().localScale = {1.3f, 1.3f, 1.3f};
    hub->PlayPickhandAnim();
    hub->PlayGetinVehicleButtonAnim(true);
    EXPECT_TRUE(On(hub->enterBtnOutLine));
    EXPECT_FALSE(On(hub->pickHandOutLine));
    EXPECT_FALSE(hub->PickUpHand->GetComponent<platform::Animator>()->enabled);
    EXPECT_EQ(hub->PickUpHand->transform().localScale, platform::Vec3::One());

    // The drop hint is started after the outline was switched on, so it is running when the
    // outline goes off. Only the call with true clears the hand hints.
    hub->PlayDrophandAnim();
    hub->PlayGetinVehicleButtonAnim(false);
    EXPECT_FALSE(On(hub->enterBtnOutLine));
    EXPECT_TRUE(On(hub->dropHandOutLine)) << "switching the outline off touches nothing else";
}

TEST_F(HudTest, PhoneAnimationStopsUprightWithItsOutlinesOff) {
    Build();
    hub->PlayMobileAnim();
    EXPECT_TRUE(hub->mobile_anim->isPlaying());
    EXPECT_TRUE(On(hub->mobile_outline));
    EXPECT_TRUE(On(hub->mobile_outlineGreen));
    // Gives the animation time to turn the phone, so that the upright rotation checked below comes
    // from the stop and not from the starting pose.
    world->Seconds(0.1f);
    hub->StopMobileAnim();
    EXPECT_FALSE(hub->mobile_anim->isPlaying());
    EXPECT_EQ(hub->mobileButton->transform().localRotation, platform::Quat::Identity());
    EXPECT_FALSE(On(hub->mobile_outline));
    EXPECT_FALSE(On(hub->mobile_outlineGreen));
}

TEST_F(HudTest, LowFuelAndLowStaminaShareOnePanel) {
    Build();
    // Each panel is opened through one name and closed through the other, which works only if both
    // pairs act on the same object.
    hub->ShowLowStaminaPanel();
    EXPECT_TRUE(On(hub->LowFuelPanel));
    hub->HideLowFuelPanel();
    EXPECT_FALSE(On(hub->LowFuelPanel));
    hub->ShowLowFuelPanel();
    hub->HideLowStaminaPanel();
    EXPECT_FALSE(On(hub->LowFuelPanel));
}

TEST_F(HudTest, PointerOperationsSwitchAndTintTheDetectionPointer) {
    Build();
    hub->PointerActivation(false);
    EXPECT_FALSE(hub->detection_pointer->gameObject()->activeSelf());
    // The tint is applied while the pointer is switched off and must still be stored.
    hub->UpdatePointerColor(platform::Color::Red());
    EXPECT_EQ(hub->detection_pointer->color, platform::Color::Red());
}

TEST_F(HudTest, MissingReferencesSkipTheirStep) {
    Build();
    platform::Destroy(hub->PickUpHand.get());
    platform::Destroy(hub->mobile_anim->gameObject());
    platform::Destroy(hub->IncreaseTime_Panel.get());
    // A frame passes after the Destroy calls so that the hub meets references whose objects are
    // gone.
    world->Step();
    GlobalConstant::isItemInHand = true;
    hub->ShowDropOffHand();
    hub->HideAllHands();
    // The drop hand comes after the missing pick hand in the clean-up, and must still be hidden: a
    // lost reference skips its own step and does not end the whole call.
    EXPECT_FALSE(On(hub->DropOffHand));
    hub->ShowPickUpHand();
    hub->PlayGetinVehicleButtonAnim(true);
    hub->StopMobileAnim();
    hub->PlayMobileAnim();
    // From here on there is nothing left to compare for the destroyed objects; these calls pass by
    // returning normally, and the final wait lets the toast's timed part finish too.
    hub->ShowTimePanel();
    hub->HideTimeup();
    hub->ShowToast(courier::ToastType::slowDownVehicle);
    world->Seconds(1.1f);
}

// ---------------------------------------------------------------------------------------------------------
// Toasts and fades (real time: they run on while paused)

TEST_F(HudTest, EachToastTypeShowsItsOwnObjectForOneSecondOfRealTime) {
    Build();
    const std::pair<courier::ToastType, ObjectRef> cases[] = {
        {courier::ToastType::slowDownVehicle, &UiManager::_slowDownToast},
        {courier::ToastType::_sitonVehicleFirst, &UiManager::_sitonVehicleFirst},
        {courier::ToastType::dropItemFirst, &UiManager::_dropItemFirst},
        {courier::ToastType::donthaveiteminhand, &UiManager::_donthaveItemInHand},
    };
    // Stopping game time shows that toasts count real time. A toast on game time would still be
    // visible at the end of each round.
    platform::Time::SetTimeScale(0.0f);
    for (const auto& [type, object] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        hub->ShowToast(type);
        EXPECT_TRUE(On(hub->*object));
        for (const auto& [otherType, other] : cases) {
            if (other != object) {
                EXPECT_FALSE(On(hub->*other));
            }
        }
        // The waits of 0.98 s and 0.04 s bracket the one second end. Each round lasts 1.02 s in
        // total, so the previous toast is gone before the next type is shown.
        world->Seconds(0.98f);
        EXPECT_TRUE(On(hub->*object));
        world->Seconds(0.04f);
        EXPECT_FALSE(On(hub->*object));
    }
}

TEST_F(HudTest, ToastsOfTwoTypesKeepTheirOwnSecond) {
    Build();
    hub->ShowToast(courier::ToastType::slowDownVehicle);
    world->Seconds(0.3f);
    hub->ShowToast(courier::ToastType::dropItemFirst);
    EXPECT_TRUE(On(hub->_slowDownToast));
    EXPECT_TRUE(On(hub->_dropItemFirst));
    // Separate timers are the point: if the second toast restarted a shared one, the first would
    // still be visible here, only 0.72 s after that restart.
    world->Seconds(0.72f);  // 1.02 s after the first
    EXPECT_FALSE(On(hub->_slowDownToast));
    EXPECT_TRUE(On(hub->_dropItemFirst));
    world->Seconds(0.3f);  // 1.02 s after the second
    EXPECT_FALSE(On(hub->_dropItemFirst));
}

TEST_F(HudTest, SameToastTwiceHidesWhenTheFirstSecondEnds) {
    Build();
    hub->ShowToast(courier::ToastType::donthaveiteminhand);
    world->Seconds(0.5f);
    // Showing a visible toast again does not extend it. The first run hides the shared object at 1
    // s, so the second call gives only about half a second of display.
    hub->ShowToast(courier::ToastType::donthaveiteminhand);
    world->Seconds(0.52f);  // 1.02 s after the first call, 0.52 s after the second
    EXPECT_FALSE(On(hub->_donthaveItemInHand));
    world->Seconds(0.5f);  // the second run ends and hides it again: still hidden
    EXPECT_FALSE(On(hub->_donthaveItemInHand));
}

TEST_F(HudTest, UnknownToastTypeIsReportedAndShowsNothing) {
    Build();
    platform::LogCapture log;
    // The cast makes a value outside the four known types. The error must carry the number, so
    // that the log tells which value came in.
    hub->ShowToast(static_cast<courier::ToastType>(9));
    EXPECT_TRUE(log.Contains("toast type 9", platform::LogLevel::Error));
}

TEST_F(HudTest, EnterExitFadeLastsThirteenHundredMillisecondsEvenWhilePaused) {
    Build();
    platform::Time::SetTimeScale(0.0f);
    hub->CarEnterExitFading();
    EXPECT_TRUE(On(hub->whiteEnterExitFading));
    // The fade is bracketed like the toasts, at 1.28 s and 1.32 s around its 1.3 s length, with
    // game time stopped throughout.
    world->Seconds(1.28f);
    EXPECT_TRUE(On(hub->whiteEnterExitFading));
    world->Seconds(0.04f);
    EXPECT_FALSE(On(hub->whiteEnterExitFading));
}

TEST_F(HudTest, EnergyParticlesPlayForOneSecond) {
    Build();
    // Disabled beforehand so that the enabled animator below can only be the result of
    // AddEnergyOrFuel, which must both show the object and start its animator.
    hub->energyParticles->GetComponent<platform::Animator>()->enabled = false;
    hub->AddEnergyOrFuel();
    EXPECT_TRUE(On(hub->energyParticles));
    EXPECT_TRUE(hub->energyParticles->GetComponent<platform::Animator>()->enabled);
    world->Seconds(0.98f);
    EXPECT_TRUE(On(hub->energyParticles));
    world->Seconds(0.04f);
    EXPECT_FALSE(On(hub->energyParticles));
}

TEST_F(HudTest, ToastWhoseObjectIsDestroyedMeanwhileEndsQuietly) {
    Build();
    hub->ShowToast(courier::ToastType::slowDownVehicle);
    // The toast is destroyed while its hide step is still waiting. When the second ends, that step
    // finds an empty reference and must finish without touching it.
    platform::Destroy(hub->_slowDownToast.get());
    world->Seconds(1.1f);
    EXPECT_FALSE(hub->_slowDownToast);
}

}  // namespace
}  // namespace hud_test
