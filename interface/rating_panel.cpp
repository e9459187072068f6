/*
 * Runs the star-rating panel and the platform's own review prompt, which work independently of
 * each other. The saved rated flag links the panel's two main steps: a star press sets it, and the
 * next enable reads it and hides the panel. The review prompt is a chain of two callbacks, request
 * and then launch.
 */
#include "interface/rating_panel.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/sdk/sdk_registry.h"
#include "services/analytics_manager.h"
#include "services/remote_config.h"

namespace courier {

namespace {

constexpr const char* kRatedKey = "RATEUSCONTER";

void Design(const std::string& name) {
    if (AnalyticsManager::instance) AnalyticsManager::instance->SentNewDesignEvent(name);
}

}  // namespace

void Rateus::OnEnable() {
    if (platform::PlayerPrefs::GetInt(kRatedKey, 0) == 1) {
        // The panel never opened for this player, so no "opened" is reported for it.
        platform::SetActive(gameObject(), false);
        platform::SetActive(hand, false);
        return;
    }
    Design("rateuspanel_opened");
}

void Rateus::RateUsButton(int rating) {
    // The inner max keeps the upper bound at 1 or more, since `std::clamp` needs low <= high even
    // with no stars. With five stars, 7 becomes 5 and 0 becomes 1.
    const int r = std::clamp(rating, 1, std::max(1, static_cast<int>(stars.size())));
    for (int i = 0; i < static_cast<int>(stars.size()); ++i)
        if (i < r) platform::SetActive(stars[static_cast<size_t>(i)], true);
    platform::SetActive(hand, false);
    platform::PlayerPrefs::SetInt(kRatedKey, 1);
    firebasecall::Event("RateUS_Count : " + std::to_string(r) +
                        " | GA_Value: " + std::to_string(GARemoteconfig::rating_number));
    AnalyticsManager::GameAnalyticsDesignEvent("Rating_" + std::to_string(r) + "_Star");
    if (r > 3) platform::SetActive(rateUsPopup, true);
}

void Rateus::RateUsClicked() {
    Design("rateus_clicked");
}
void Rateus::MayBeLaterClicked() {
    Design("maybelater_clicked");
}

void rmanger::Start() {
    auto& review = platform::sdk::SdkRegistry::review();
    platform::Ref<rmanger> self = this;
    // The answer may come after this object is gone, so the callbacks hold a `Ref` and test it
    // before touching any member.
    review.RequestReviewFlow([self, &review](bool ok, platform::sdk::ReviewInfo info, const std::string&) {
        if (!self || !ok) return;  // a failed request gives up quietly
        self->reviewInfo_ = info;
        review.LaunchReviewFlow(info, [self] {
            if (self) self->reviewInfo_.reset();
        });
    });
}

}  // namespace courier
