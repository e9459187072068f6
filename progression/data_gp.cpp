#include "progression/data_gp.h"

#include "platform/math.h"
#include "platform/engine.h"
#include "core/prefs_manager.h"

namespace courier {

void Data_GP::Awake() {
    if (instance && instance.get() != this) {
        duplicate_ = true;
        platform::Destroy(gameObject());
        return;
    }
    instance = this;
}

void Data_GP::Start() {
    if (duplicate_) return;
    // Only a root can be kept; a nested copy stays with its scene (the engine logs it).
    platform::DontDestroyOnLoad(gameObject());
}

void Data_GP::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void Data_GP::AddCash(int amount) {
    const int cash = platform::PlayerPrefs::GetInt(kCashKey, 0);
    platform::PlayerPrefs::SetInt(kCashKey, platform::SaturatingAdd(cash, amount));
    _updateCashText.Invoke();
}

void Data_GP::RewardedAdWatched(const std::string& /*sdkName*/) {
    if (_adstype == AdsType::cash) AddCash(newCash);
}

void Data_GP::ResetStatics() {
    instance = nullptr;
    _updateCashText.Clear();
    _adstype = AdsType::cash;
    newCash = 0;
}

}  // namespace courier
