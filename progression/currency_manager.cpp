#include "progression/currency_manager.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"

namespace courier {

void CurrencyManager::Awake() {
    if (Instance && Instance.get() != this) {
        duplicate_ = true;
        platform::Destroy(gameObject());
        return;
    }
    Instance = this;
    platform::DontDestroyOnLoad(gameObject());
}

void CurrencyManager::Start() {
    if (duplicate_) return;
    LoadMoney();
}

void CurrencyManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void CurrencyManager::LoadMoney() {
    const int saved = platform::PlayerPrefs::GetInt(kKey, startingMoney);
    // A balance this holder could never have written: keep the save as it is, use the nearest sane value.
    currentMoney = std::clamp(saved, 0, std::max(0, maxMoney));
    if (currentMoney != saved)
        platform::Log::Error("CurrencyManager: saved \"Currency\" " + std::to_string(saved) +
                             " is outside 0.." + std::to_string(maxMoney) + "; using " +
                             std::to_string(currentMoney));
    OnMoneyChanged.Invoke(currentMoney);
}

void CurrencyManager::SaveMoney() {
    platform::PlayerPrefs::SetInt(kKey, currentMoney);
    platform::PlayerPrefs::Save();
}

bool CurrencyManager::SpendMoney(int amount) {
    if (amount <= 0 || amount > currentMoney) return false;
    currentMoney = std::max(0, currentMoney - amount);
    SaveMoney();
    OnMoneySpent.Invoke(amount);
    OnMoneyChanged.Invoke(currentMoney);
    return true;
}

void CurrencyManager::EarnMoney(int amount) {
    if (amount <= 0) return;
    // Saturated: near the int range the plain sum would overflow before the cap is applied.
    currentMoney = std::min(maxMoney, platform::SaturatingAdd(currentMoney, amount));
    SaveMoney();
    OnMoneyEarned.Invoke(amount);
    OnMoneyChanged.Invoke(currentMoney);
}

}  // namespace courier
