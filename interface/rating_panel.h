#pragma once

#include <optional>
#include <vector>

#include "platform/object.h"
#include "platform/sdk/store_review.h"

namespace courier {

/// The star-rating panel: asks once per install (a rating saves "RATEUSCONTER" = 1) and reports what the
/// player chose.
class Rateus : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::GameObject>> stars;
    platform::Ref<platform::GameObject> rateUsPopup;  // the thanks shown after a high rating
    platform::Ref<platform::GameObject> hand;         // the pointing-hand hint

    /// A player who already rated never sees the panel again: it hides itself (and the hand) at once.
    /// Otherwise "rateuspanel_opened" is reported.
    void OnEnable() override;
    /// A star button: the rating clamped to 1 .. number of stars shows that many stars, is saved and
    /// reported; above 3 the popup opens.
    void RateUsButton(int rating);
    void RateUsClicked();
    void MayBeLaterClicked();
    void HideSelf() {}
};

/// The platform's in-app review prompt, requested once when its object starts.
class rmanger : public platform::Behaviour {
public:
    int count = 0;

    void Start() override;

private:
    std::optional<platform::sdk::ReviewInfo> reviewInfo_;
};

}  // namespace courier
