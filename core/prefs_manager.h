#pragma once

#include <string>
#include <string_view>

namespace courier {

/// A saved int under a fixed key with its read default, for the accessors nothing in the game calls.
struct IntPref {
    std::string_view key;
    int defaultValue;
    int Get() const;
    void Set(int value) const;
};
struct FloatPref {
    std::string_view key;
    float defaultValue;
    float Get() const;
    void Set(float value) const;
};
struct StringPref {
    std::string_view key;
    std::string_view defaultValue;
    std::string Get() const;
    void Set(std::string_view value) const;
};

/// Typed accessors over the preference store. Each is one read or one write of one key; a read returns
/// the default when the key is absent or holds another type. No accessor flushes: durability rests on
/// the next commit (every frame that wrote something ends with one).
class PrefsManager {
public:
    static constexpr std::string_view level = "LEVEL";
    static constexpr std::string_view cash = "PlayerMoney";
    static constexpr std::string_view Day_key = "Day";
    static constexpr std::string_view taskStatus_Key = "taskStatus";
    static constexpr std::string_view Tutorial = "tutorial";
    static constexpr std::string_view FirstLevelComplete_key = "FirstLevelComplete";
    static constexpr std::string_view activeInterAds = "activeInterAds";
    static constexpr std::string_view dayEndStatus_key = "dayendstatus";
    static constexpr std::string_view RemoveAdsPurchased_key = "RemoveAdsPurchased";
    static constexpr std::string_view storeCloseButtonStatus_Key = "storeCloseButtonStatus";
    static constexpr std::string_view PrivacyPolicy = "policy";
    static constexpr std::string_view Sounds = "sounds";
    static constexpr std::string_view SoundKey = "sounds";
    static constexpr std::string_view MusicKey = "MusicKey";
    static constexpr std::string_view VibrationKey = "VibrationKey";
    static constexpr std::string_view gameQuality = "Quality";
    static constexpr std::string_view controlls = "Controls";
    // Constants without accessors.
    static constexpr std::string_view Diamond = "Diamond";
    static constexpr std::string_view ShopLvlNumber = "ShopLvlNumber";
    static constexpr std::string_view TutorialState = "TutorialState";
    static constexpr std::string_view bikeTest = "bikeTest";

    // ---- accessors the game calls ----
    static int GetCurrentLevel();
    static void SetCurrentLevel(int value);
    static int CurrentDay();
    static void CurrentDay(int value);
    static int TaskNumber();
    static void TaskNumber(int value);
    static int GetTutorialStatus();
    static void SetTutorialStatus(int value);
    static int tutorialStatus() { return GetTutorialStatus(); }
    static void tutorialStatus(int value) { SetTutorialStatus(value); }
    static int FirstLevelComplete();
    static void FirstLevelComplete(int value);
    static int ActiveInterAdStatus();
    static void ActiveInterAdStatus(int value);
    static int IsDayEnd();
    static void IsDayEnd(int value);
    static int RemoveAdsPurchased();
    static void RemoveAdsPurchased(int value);
    static int storeCloseButtonStatus();
    static void storeCloseButtonStatus(int value);
    static int GetCash();
    static float GetSoundVolume();
    static void SetSoundVolume(float value);
    static float GetMusicVolume();
    static void SetMusicVolume(float value);
    static float GetVibration();
    static void SetVibration(float value);
    static void SetGameQuality(float value);
    static float GetGameQuality();
    static int GetPrivacyPolicy();
    static void SetPrivacyPolicy(int value);

    // ---- wallet arithmetic nothing calls (the store owns the wallet) ----
    static void SetCash(int value);
    /// Adds to the stored balance, saturating at the int range instead of overflowing.
    static void AddCash(int amount);
    static void SubtractCash(int amount);
    static void ResetCash();

    // ---- energy, nothing calls ----
    static float GetEnergy();
    static void SetEnergy(float value);
    static void AddEnergy(float amount);
    static void SubtractEnergy(float amount);
    static void ResetEnergy();

    // ---- further saved values nothing in the game acts on; kept so tooling reads the same keys ----
    static constexpr FloatPref fillvalue{"fillvalue", 0.0f};
    static constexpr FloatPref CameraSensitivityValue{"CameraSemditivityKey", 3.0f};
    static constexpr IntPref Controls{"Controls", 0};
    static constexpr IntPref ShowAds{"ShowAds", 0};
    static constexpr IntPref FirstTimeGame{"FirstTimeGame", 0};
    static constexpr IntPref RateUs{"RateUs", 0};
    static constexpr IntPref GameOpenCount{"GameOpenCount", 1};
    static constexpr IntPref SELECTEDPlayer{"SELECTEDPlayer", 0};
    static constexpr FloatPref FPSKey{"FPSKey", 1.0f};
    static constexpr FloatPref ShadowKey{"ShadowKey", 0.0f};
    static constexpr StringPref storeStatus{"storeStatus", "Close"};
    static constexpr IntPref LevelUpCustomer{"LevelUpCustomer", 5};
    static constexpr IntPref CustomerLevelUp{"LevelUpCustomer", 5};  // the second accessor pair, same key
    static constexpr IntPref getRewardfirstLevel{"getRewardfirstLevel", 0};
    static constexpr IntPref checkout_tutorial_cash{"checkout_tutorial_cash", 0};
    static constexpr IntPref checkout_tutorial_card{"checkout_tutorial_card", 0};
    static constexpr IntPref GirlsEnterToShopOnStart{"GirlsEnterToShopOnStart", 0};
    static constexpr IntPref TutorialStepNumber{"TutorialStepNumber", 0};
    static constexpr IntPref EnergyforEmptyBoxes{"EnergyforEmptyBoxes", 0};
    static constexpr IntPref EmptyBoxesCount{"EmptyBoxesCount", 0};
    static constexpr IntPref SatisfiedcustomerCount{"SatisfiedcustomerCount", 0};
    static constexpr IntPref totalcustomerServedCount{"totalcustomerServedCount", 0};
    static constexpr IntPref customerServedCount_Event{"customerServedCount_Event", 0};
    static constexpr IntPref CountCustomerText{"CountCustomerText", 0};
    static constexpr IntPref objectCounter{"objectCounter", 0};
    static constexpr IntPref CashierNumber{"CashierNumber", -1};
    static constexpr IntPref MaxCustomerAllowedToEnter{"MaxCustomerAllowedToEnter", 4};
    static constexpr IntPref LicenceNumber{"LicenceNumber", 1};
    static constexpr IntPref LicencePurchasedNumber{"LicencePurchasedNumber", 1};
    static constexpr IntPref CountCustomernum{"CountCustomernum", 1};
    static constexpr IntPref ItemIndex{"ItemIndex", 1};
    static constexpr IntPref RackIndex{"RackIndex", 1};
    static constexpr FloatPref cash_recievedfromCustomer{"cash_recievedfromCustomer", 0.0f};
    static constexpr FloatPref total_ItemsCost{"total_ItemsCost", 0.0f};
    static constexpr FloatPref total_OtherCost{"total_OtherCost", 0.0f};
    static constexpr StringPref TutorialTitle{"TutorialTitle", "Tutorial"};
};

}  // namespace courier
