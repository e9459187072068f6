#include "progression/enhanced_store_manager.h"

#include <climits>
#include <string>

#include "platform/engine.h"
#include "progression/prefs_manager.h"

namespace courier {

void EnhancedStoreManager::Awake() { instance = this; }

void EnhancedStoreManager::Start() {
    LoadPlayerData();
    UpdateMoneyDisplay();
}

void EnhancedStoreManager::LoadPlayerData() {
    playerMoney = PrefsManager::GetCash();
    loaded_ = true;
}

void EnhancedStoreManager::AddMoney(int amount) { ChangeMoney(amount); }

void EnhancedStoreManager::DeductMoney(int amount) { ChangeMoney(-static_cast<long long>(amount)); }

void EnhancedStoreManager::ChangeMoney(long long delta) {
    // A credit that arrives before the store started would otherwise add to the constructed 45 and
    // save that over the player's real balance.
    if (!loaded_) LoadPlayerData();
    long long next = static_cast<long long>(playerMoney) + delta;
    if (next > INT_MAX) next = INT_MAX;
    if (next < INT_MIN) next = INT_MIN;
    playerMoney = static_cast<int>(next);
    UpdateMoneyDisplay();
    SavePlayerData();
    OnMoneyChanged.Invoke(playerMoney);
}

void EnhancedStoreManager::UpdateMoneyDisplay() {
    std::string shown = std::to_string(playerMoney);
    if (moneyText) moneyText->text = shown;
    if (moneyText2) moneyText2->text = shown;
}

void EnhancedStoreManager::SavePlayerData() {
    PrefsManager::SetCash(playerMoney);
    platform::PlayerPrefs::Save();
}

}  // namespace courier
