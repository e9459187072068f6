#pragma once

#include <optional>

#include "platform/sdk/ad_network.h"

namespace courier {

/// One network's full-screen ad from its show to its close. An SDK whose close never arrives would leave
/// `MaxAdsManager::IsInterPresent` set and nothing loading for the rest of the run, so a show still open
/// after `kLimitSeconds` of real time is given up as closed; a close that comes after that is dropped, so
/// it cannot clear the flag of a newer ad.
class FullScreenShow {
public:
    /// Longer than any rewarded ad with its end card; real time, so a paused game still gives up.
    static constexpr float kLimitSeconds = 90.0f;

    void Open(platform::sdk::AdFormat format);
    /// Closes the show of `format`; false when none of that format is open (given up, or never shown).
    bool Close(platform::sdk::AdFormat format);
    /// The format of a show open longer than the limit, closed by this call; nothing otherwise.
    std::optional<platform::sdk::AdFormat> TakeOverdue();
    bool open() const { return open_; }

private:
    bool open_ = false;
    platform::sdk::AdFormat format_ = platform::sdk::AdFormat::Interstitial;
    float since_ = 0.0f;
};

}  // namespace courier
