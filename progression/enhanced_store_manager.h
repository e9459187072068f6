#pragma once

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace courier {

/// The store and its wallet, the game's one money balance saved under "PlayerMoney". The store work
/// completes it (catalogue, purchases, equipped items).
class EnhancedStoreManager : public platform::Behaviour {
public:
    static constexpr int kConstructedMoney = 45;  // replaced by the saved balance at start
    static inline platform::Ref<EnhancedStoreManager> instance;
    /// The new balance, after every change.
    static inline platform::Event<int> OnMoneyChanged;

    platform::Ref<platform::Text> moneyText, moneyText2;
    int playerMoney = kConstructedMoney;

    void Awake() override;
    void Start() override;

    /// wallet += amount (saturating at the int range), display, save and flush, then `OnMoneyChanged`.
    void AddMoney(int amount);
    /// wallet -= amount, as `AddMoney`. Refuses nothing: callers check the balance first.
    void DeductMoney(int amount);
    bool HasMoney(int amount) const { return playerMoney >= amount; }
    void UpdateMoneyDisplay();
    /// Saves "PlayerMoney" and flushes the preference store.
    void SavePlayerData();

private:
    void LoadPlayerData();
    void ChangeMoney(long long delta);
    bool loaded_ = false;
};

}  // namespace courier
