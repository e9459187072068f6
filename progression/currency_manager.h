#pragma once

#include "platform/event.h"
#include "platform/object.h"

namespace courier {

/// An older cash holder with its own balance under "Currency", kept across scene loads (the first copy
/// wins; later copies destroy their object). Its balance never reaches the wallet, and nothing in the
/// game subscribes to its events.
class CurrencyManager : public platform::Behaviour {
public:
    static constexpr const char* kKey = "Currency";

    static inline platform::Ref<CurrencyManager> Instance;
    /// The new balance, after every change and after loading.
    static inline platform::Event<int> OnMoneyChanged;
    /// The amount asked for by an accepted `EarnMoney` (even when the cap cut it).
    static inline platform::Event<int> OnMoneyEarned;
    /// The amount taken by an accepted `SpendMoney`.
    static inline platform::Event<int> OnMoneySpent;

    int startingMoney = 45;  // the balance of a fresh install
    int maxMoney = 999999;
    int currentMoney = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    int GetMoney() const { return currentMoney; }
    bool HasMoney(int amount) const { return currentMoney >= amount; }
    /// Refuses (false, nothing changes) an amount of 0 or less or above the balance; otherwise takes it,
    /// saves and announces it.
    bool SpendMoney(int amount);
    /// Ignores an amount of 0 or less; otherwise adds it up to `maxMoney`, saves and announces it.
    void EarnMoney(int amount);
    /// "Currency" = balance, flushed.
    void SaveMoney();
    /// Balance from "Currency" (default `startingMoney`), then `OnMoneyChanged`.
    void LoadMoney();

private:
    bool duplicate_ = false;
};

}  // namespace courier
