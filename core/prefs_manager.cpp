/*
 * Reads and writes saved values in the platform's preference store, one key per call, and keeps no
 * copy of its own. Descriptor objects carry their key and default with them, while the named
 * accessors spell both out in their bodies. Cash and energy changes are a read followed by a
 * write, built on the plain getter and setter.
 */
#include "core/prefs_manager.h"

#include "platform/math.h"
#include "platform/engine.h"

namespace courier {

using platform::PlayerPrefs;

int IntPref::Get() const {
    return PlayerPrefs::GetInt(key, defaultValue);
}
// Const because it changes the store, not the descriptor; two descriptors with one key, such as
// LevelUpCustomer and CustomerLevelUp, therefore share a value.
void IntPref::Set(int value) const {
    PlayerPrefs::SetInt(key, value);
}
float FloatPref::Get() const {
    return PlayerPrefs::GetFloat(key, defaultValue);
}
void FloatPref::Set(float value) const {
    PlayerPrefs::SetFloat(key, value);
}
std::string StringPref::Get() const {
    return PlayerPrefs::GetString(key, defaultValue);
}
void StringPref::Set(std::string_view value) const {
    PlayerPrefs::SetString(key, value);
}

// The key is spelled out here as well as in the header's constants; changing it in the getter
// alone would split it from the setter.
int PrefsManager::GetCurrentLevel() {
    return PlayerPrefs::GetInt("LEVEL", 0);
}
void PrefsManager::SetCurrentLevel(int value) {
    PlayerPrefs::SetInt("LEVEL", value);
}
// Days count from 1, while levels start at 0.
int PrefsManager::CurrentDay() {
    return PlayerPrefs::GetInt("Day", 1);
}
void PrefsManager::CurrentDay(int value) {
    PlayerPrefs::SetInt("Day", value);
}
int PrefsManager::TaskNumber() {
    return PlayerPrefs::GetInt("taskStatus", 1);
}
void PrefsManager::TaskNumber(int value) {
    PlayerPrefs::SetInt("taskStatus", value);
}
// The autoplayer takes 0, the default, as the first run still going.
int PrefsManager::GetTutorialStatus() {
    return PlayerPrefs::GetInt("tutorial", 0);
}
void PrefsManager::SetTutorialStatus(int value) {
    PlayerPrefs::SetInt("tutorial", value);
}
int PrefsManager::FirstLevelComplete() {
    return PlayerPrefs::GetInt("FirstLevelComplete", 0);
}
void PrefsManager::FirstLevelComplete(int value) {
    PlayerPrefs::SetInt("FirstLevelComplete", value);
}
int PrefsManager::ActiveInterAdStatus() {
    return PlayerPrefs::GetInt("activeInterAds", 0);
}
void PrefsManager::ActiveInterAdStatus(int value) {
    PlayerPrefs::SetInt("activeInterAds", value);
}
int PrefsManager::IsDayEnd() {
    return PlayerPrefs::GetInt("dayendstatus", 0);
}
void PrefsManager::IsDayEnd(int value) {
    PlayerPrefs::SetInt("dayendstatus", value);
}
int PrefsManager::RemoveAdsPurchased() {
    return PlayerPrefs::GetInt("RemoveAdsPurchased", 0);
}
void PrefsManager::RemoveAdsPurchased(int value) {
    PlayerPrefs::SetInt("RemoveAdsPurchased", value);
}
int PrefsManager::storeCloseButtonStatus() {
    return PlayerPrefs::GetInt("storeCloseButtonStatus", 0);
}
void PrefsManager::storeCloseButtonStatus(int value) {
    PlayerPrefs::SetInt("storeCloseButtonStatus", value);
}
// An absent key reads as 100, but after ResetCash this returns 0.
int PrefsManager::GetCash() {
    return PlayerPrefs::GetInt("PlayerMoney", 100);
}
float PrefsManager::GetSoundVolume() {
    return PlayerPrefs::GetFloat("sounds", 1.0f);
}
void PrefsManager::SetSoundVolume(float value) {
    PlayerPrefs::SetFloat("sounds", value);
}
float PrefsManager::GetMusicVolume() {
    return PlayerPrefs::GetFloat("MusicKey", 1.0f);
}
void PrefsManager::SetMusicVolume(float value) {
    PlayerPrefs::SetFloat("MusicKey", value);
}
float PrefsManager::GetVibration() {
    return PlayerPrefs::GetFloat("VibrationKey", 1.0f);
}
void PrefsManager::SetVibration(float value) {
    PlayerPrefs::SetFloat("VibrationKey", value);
}
void PrefsManager::SetGameQuality(float value) {
    PlayerPrefs::SetFloat("Quality", value);
}
float PrefsManager::GetGameQuality() {
    return PlayerPrefs::GetFloat("Quality", 2.0f);
}
int PrefsManager::GetPrivacyPolicy() {
    return PlayerPrefs::GetInt("policy", 0);
}
void PrefsManager::SetPrivacyPolicy(int value) {
    PlayerPrefs::SetInt("policy", value);
}

void PrefsManager::SetCash(int value) {
    PlayerPrefs::SetInt("PlayerMoney", value);
}
void PrefsManager::AddCash(int amount) {
    SetCash(platform::SaturatingAdd(GetCash(), amount));
}
// Widens to long long before subtracting so the difference can't overflow an int, then saturates
// to the int range. Nothing stops at zero: 100 minus 150 saves -50.
void PrefsManager::SubtractCash(int amount) {
    SetCash(platform::SaturateToInt(static_cast<long long>(GetCash()) - amount));
}
void PrefsManager::ResetCash() {
    SetCash(0);
}

float PrefsManager::GetEnergy() {
    return PlayerPrefs::GetFloat("Energy", 100.0f);
}
void PrefsManager::SetEnergy(float value) {
    PlayerPrefs::SetFloat("Energy", value);
}
// Has no upper bound: from the default 100, adding 20 saves 120.
void PrefsManager::AddEnergy(float amount) {
    SetEnergy(GetEnergy() + amount);
}
void PrefsManager::SubtractEnergy(float amount) {
    SetEnergy(GetEnergy() - amount);
}
// Saves 0, not the 100 that an absent key reads as.
void PrefsManager::ResetEnergy() {
    SetEnergy(0.0f);
}

}  // namespace courier
