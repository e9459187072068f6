#include "progression/data_gp.h"

#include "platform/math.h"
#include "platform/engine.h"
#include "core/prefs_manager.h"

namespace courier {

void Data_GP::Start() {
    // Only a root can be kept; a nested copy stays with its scene (the engine logs it).
    platform::DontDestroyOnLoad(gameObject());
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
    _updateCashText.Clear();
    _adstype = AdsType::cash;
    newCash = 0;
}

}  // namespace courier
