#pragma once

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "progression/store_item.h"

namespace courier {

/// Short fading notices for store events: an item bought, equipped or tried. Each notice is made from
/// the template under the parent, stays for `notificationDuration` seconds of game time, fades out over
/// half a second and is destroyed; notices stack, so a purchase that equips shows two.
class StoreNotificationManager : public platform::Behaviour {
public:
    /// Builds one notice under `parent` and returns its object: a text label somewhere inside and,
    /// optionally, a CanvasGroup on the object itself (without one the notice vanishes without fading).
    std::function<platform::GameObject*(platform::GameObject* parent)> notificationPrefab;
    platform::Ref<platform::GameObject> notificationParent;
    float notificationDuration = 3.0f;

    static constexpr float kFadeSeconds = 0.5f;
    static constexpr platform::Color kPurchasedColor{0, 1, 0, 1};
    static constexpr platform::Color kEquippedColor{0, 0, 1, 1};
    static constexpr platform::Color kTriedColor{0, 1, 1, 1};

    /// Subscribes to the store's purchased, equipped and tried events.
    void Start() override;
    void OnDestroy() override;

    /// Shows one notice in `color`; nothing without a template or a parent.
    void ShowNotification(const std::string& message, platform::Color color);

private:
    platform::Routine FadeAndDestroy(platform::Ref<platform::GameObject> notice);
};

}  // namespace courier
