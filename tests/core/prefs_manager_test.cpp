/*
 * Checks the typed accessors over the stored preferences, and the two partial resets of the global
 * flags. The preference tests each create a World, which supplies an empty store and a save that
 * can be inspected separately, so a value can be seen first as set and then as committed at the
 * end of a frame. The flag test needs no World and works on static variables directly.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/global_constant.h"
#include "core/prefs_manager.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using testing_support::World;

// Nothing has been written yet, so each value here is the accessor's own fallback. Changing a
// fallback changes what players without that key see.
TEST(PrefsManager, FreshInstallReadsTheDefaults) {
    World w;
    EXPECT_EQ(PrefsManager::GetCurrentLevel(), 0);
    EXPECT_EQ(PrefsManager::CurrentDay(), 1);
    EXPECT_EQ(PrefsManager::TaskNumber(), 1);
    EXPECT_EQ(PrefsManager::tutorialStatus(), 0);
    EXPECT_EQ(PrefsManager::GetCash(), 100);
    EXPECT_EQ(PrefsManager::GetSoundVolume(), 1.0f);
    EXPECT_EQ(PrefsManager::GetMusicVolume(), 1.0f);
    EXPECT_EQ(PrefsManager::GetVibration(), 1.0f);
    EXPECT_EQ(PrefsManager::GetPrivacyPolicy(), 0);
    EXPECT_EQ(PrefsManager::GetGameQuality(), 2.0f);
    EXPECT_EQ(PrefsManager::GetEnergy(), 100.0f);
    EXPECT_EQ(PrefsManager::CashierNumber.Get(), -1);
    EXPECT_EQ(PrefsManager::storeStatus.Get(), "Close");
    EXPECT_EQ(PrefsManager::CameraSensitivityValue.Get(), 3.0f);
}

// The overloaded accessors read without an argument and write with one. The expectations spell out
// the raw keys because other code reads them directly: TaskNumber, for instance, is stored under
// "taskStatus", and renaming a key would also cut off existing saves.
TEST(PrefsManager, AccessorsWriteTheKeysOthersReadDirectly) {
    World w;
    PrefsManager::SetCurrentLevel(3);
    PrefsManager::CurrentDay(4);
    PrefsManager::TaskNumber(7);
    PrefsManager::tutorialStatus(1);
    PrefsManager::FirstLevelComplete(1);
    PrefsManager::IsDayEnd(0);
    PrefsManager::SetSoundVolume(0.5f);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("LEVEL"), 3);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Day"), 4);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("taskStatus"), 7);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("tutorial"), 1);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("FirstLevelComplete"), 1);
    EXPECT_EQ(platform::PlayerPrefs::GetFloat("sounds"), 0.5f);
    // Accessors never commit by themselves; the frame's end does.
    EXPECT_FALSE(w.Saved("LEVEL"));
    // Ending the frame is what commits, so the same key that was absent from the save just above
    // is now there with 3.
    w.Step();
    EXPECT_EQ(w.SavedInt("LEVEL"), 3);
}

TEST(PrefsManager, AKeyOfAnotherTypeReadsAsTheDefault) {
    World w;
    // The stored type has to match the one asked for. A float 2.0 under an int key is not
    // converted to 2 but treated as missing, which gives the default 0.
    platform::PlayerPrefs::SetFloat("LEVEL", 2.0f);
    EXPECT_EQ(PrefsManager::GetCurrentLevel(), 0);
    // "Quality" is an int after the first run and a float after the settings write it; nothing reads it.
    platform::PlayerPrefs::SetInt("Quality", 1);
    // The int 1 is ignored by the float accessor, so the default 2.0 comes back; once the setter
    // has stored a float, the stored value is returned.
    EXPECT_EQ(PrefsManager::GetGameQuality(), 2.0f);
    PrefsManager::SetGameQuality(3.0f);
    EXPECT_EQ(PrefsManager::GetGameQuality(), 3.0f);
}

// Sums that leave the int range stop at its nearest end: INT_MAX - 1 plus 5 stays at INT_MAX.
// Plain int addition would overflow there, which is undefined in C++. The last case, 0 plus
// INT_MIN, fits exactly and must come through unchanged.
TEST(PrefsManager, CashArithmeticSaturatesInsteadOfOverflowing) {
    World w;
    struct Case {
        int start, add, expected;
    } cases[] = {
        {100, 50, 150}, {INT_MAX - 1, 5, INT_MAX}, {INT_MIN + 1, -5, INT_MIN}, {0, INT_MIN, INT_MIN}};
    for (const auto& c : cases) {
        PrefsManager::SetCash(c.start);
        PrefsManager::AddCash(c.add);
        EXPECT_EQ(PrefsManager::GetCash(), c.expected) << c.start << " + " << c.add;
    }
    PrefsManager::SetCash(10);
    // INT_MIN has no positive counterpart in int, so subtracting cannot be done by negating the
    // amount first. The true result, 10 + 2147483648, is above the range and is held at INT_MAX.
    PrefsManager::SubtractCash(INT_MIN);
    EXPECT_EQ(PrefsManager::GetCash(), INT_MAX);
    PrefsManager::ResetCash();
    // Resetting gives 0, not the 100 that a fresh install starts with.
    EXPECT_EQ(PrefsManager::GetCash(), 0);
}

// Each row expects the value a flag has after being flipped and then reset. A flag that a reset
// leaves alone keeps its flipped value: togglePhone starts false and is flipped to true, restart
// puts it back to false, and going home leaves it true.
TEST(GlobalConstant, RestartAndHomeResetTheirOwnFlags) {
    struct Flag {
        const char* name;
        bool* value;
        bool afterRestart;
        bool afterHome;  // for a board where every flag was flipped from its first value
    };
    GlobalConstant::ResetAll();
    Flag flags[] = {
        {"showDropoffHand", &GlobalConstant::showDropoffHand, true, false},
        {"showGetinVehicleButton", &GlobalConstant::showGetinVehicleButton, true, false},
        {"showPickupItemHand", &GlobalConstant::showPickupItemHand, true, false},
        {"playerOnDropPoint", &GlobalConstant::playerOnDropPoint, false, false},
        {"isPlayerOnVehicle", &GlobalConstant::isPlayerOnVehicle, false, false},
        {"isItemInHand", &GlobalConstant::isItemInHand, false, false},
        {"isAnythingInBag", &GlobalConstant::isAnythingInBag, false, false},
        {"orderAccpted", &GlobalConstant::orderAccpted, false, false},
        {"togglePhone", &GlobalConstant::togglePhone, false, true},
        {"isFrontCameraView", &GlobalConstant::isFrontCameraView, true, true},
        {"ShowGiftPanel", &GlobalConstant::ShowGiftPanel, true, true},
        {"canActiveTutorialLine", &GlobalConstant::canActiveTutorialLine, true, true},
    };
    // Every flag is moved off its first value, since otherwise a reset that skipped one would look
    // the same as one that handled it. The 240 coins serve the same purpose for the check that
    // going home keeps them.
    auto flipAll = [&] {
        for (auto& f : flags) *f.value = !*f.value;
        GlobalConstant::CoinsToAdd = 240;
    };
    flipAll();
    // The hint gates start true, so "flipped" means false; everything else starts false.
    GlobalConstant::ResetForRestart();
    for (auto& f : flags) EXPECT_EQ(*f.value, f.afterRestart) << "restart: " << f.name;
    // Restart leaves some flags flipped, and flipping those again would put them back to their
    // first value, so the board starts over before the second round.
    GlobalConstant::ResetAll();
    flipAll();
    GlobalConstant::ResetForHome();
    for (auto& f : flags) EXPECT_EQ(*f.value, f.afterHome) << "home: " << f.name;
    EXPECT_EQ(GlobalConstant::CoinsToAdd, 240);
    // These are statics and outlive the test, so the flipped values must not reach the next one.
    GlobalConstant::ResetAll();
}

}  // namespace
}  // namespace courier
