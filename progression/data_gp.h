#pragma once

#include <functional>
#include <string>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace courier {

/// The menu's older cash store under "Cash", kept across scene loads. Its balance never reaches the
/// wallet; the menu subscribes to `_updateCashText` and sets `_adstype` and `newCash`.
class Data_GP : public platform::Behaviour {
public:
    static constexpr const char* kCashKey = "Cash";

    /// What a rewarded ad watched from the menu was for.
    enum class AdsType { cash = 0, removeads = 1 };
    /// The delegate type of `_updateCashText`'s listeners.
    using UpdateCashText = std::function<void()>;

    /// Raised after every change of "Cash".
    static inline platform::Event<> _updateCashText;
    static inline AdsType _adstype = AdsType::cash;
    static inline int newCash = 0;

    /// The kept copy; the menu scene brings a new one each time it loads.
    static inline platform::Ref<Data_GP> instance;

    /// A copy made while a kept one exists removes its object: otherwise every return to the menu would
    /// add one more kept object for the rest of the run.
    void Awake() override;
    /// Keeps its object across scene loads.
    void Start() override;
    void OnDestroy() override;

    /// "Cash" += amount (saturating at the int range), then `_updateCashText`. Not flushed: the end of the
    /// frame commits it.
    static void AddCash(int amount);
    /// A rewarded ad paid: for a cash ad, `AddCash(newCash)`; otherwise nothing.
    static void RewardedAdWatched(const std::string& sdkName);

    /// The statics back to their first values; for tests.
    static void ResetStatics();

private:
    bool duplicate_ = false;
};

}  // namespace courier
