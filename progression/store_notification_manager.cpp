/*
 * Turns the store's purchase, equip and try-out events into short-lived messages on screen. Start
 * subscribes; each handler builds a text and picks a colour, and ShowNotification makes an object
 * from the template and hands it to the FadeAndDestroy coroutine, which ends its life. Notices
 * share no state, so several can run at once.
 */
#include "progression/store_notification_manager.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "progression/enhanced_store_manager.h"

namespace courier {

void StoreNotificationManager::Start() {
    EnhancedStoreManager::OnItemPurchased.Add(this, [this](const StoreItemPtr& item) {
        if (item) ShowNotification("Purchased " + item->name + "!", kPurchasedColor);
    });
    EnhancedStoreManager::OnItemEquipped.Add(this, [this](const StoreItemPtr& item) {
        if (item) ShowNotification("Equipped " + item->name + "!", kEquippedColor);
    });
    EnhancedStoreManager::OnItemTried.Add(this, [this](const StoreItemPtr& item) {
        if (item) ShowNotification("Trying " + item->name + " for 30 seconds!", kTriedColor);
    });
}

// The handlers capture `this`, so they must be gone before the object is; `this` is also the key
// Start added them under.
void StoreNotificationManager::OnDestroy() {
    EnhancedStoreManager::OnItemPurchased.Remove(this);
    EnhancedStoreManager::OnItemEquipped.Remove(this);
    EnhancedStoreManager::OnItemTried.Remove(this);
}

void StoreNotificationManager::ShowNotification(const std::string& message, platform::Color color) {
    if (!notificationPrefab || !notificationParent) return;
    platform::GameObject* notice = notificationPrefab(notificationParent.get());
    if (!notice) {
        platform::Log::Error("StoreNotificationManager: the notice template made nothing; \"" + message +
                             "\" not shown");
        return;
    }
    if (auto* label = notice->GetComponentInChildren<platform::Text>(true)) {
        label->text = message;
        label->color = color;
    }
    StartCoroutine(FadeAndDestroy(notice));
}

// Takes a Ref, not a raw pointer, because the object can disappear during a wait and has to be
// tested again afterwards.
platform::Routine StoreNotificationManager::FadeAndDestroy(platform::Ref<platform::GameObject> notice) {
    co_await platform::WaitForSeconds{notificationDuration};
    if (!notice || notice->destroyRequested()) co_return;
    auto* group = notice->GetComponent<platform::CanvasGroup>();
    if (group) {
        platform::Ref<platform::CanvasGroup> fading = group;
        float elapsed = 0;
        while (elapsed < kFadeSeconds) {
            elapsed += platform::Time::deltaTime();
            if (!fading) co_return;  // the notice went away while fading
            // Alpha falls linearly: 0.1 s in it is 0.8, and a long frame that brings `elapsed` to
            // 0.6 gives 0, not -0.2.
            fading->alpha = 1.0f - std::min(1.0f, elapsed / kFadeSeconds);
            co_await platform::NextFrame{};
        }
    }
    if (notice) platform::Destroy(notice.get());
}

}  // namespace courier
