/*
 * Draws one store tile from its item and turns a press of its button into a store call. Initialize
 * stores the item and store, redraws everything and rewires the button. Drawing and pressing both
 * branch on the item's state, and the visible label also helps decide what a press does, so label
 * text and press logic must change together.
 */
#include "progression/store_item_ui.h"

#include <string>
#include <utility>

#include "platform/format.h"
#include "platform/log.h"
#include "progression/enhanced_store_manager.h"

namespace courier {

namespace {

void SetText(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

using platform::SetActive;

// The slider takes a 0..1 fraction while the text is passed in ready-made: a rating of 70 sets the
// slider to 0.7.
void SetStat(const platform::Ref<platform::Slider>& slider, const platform::Ref<platform::Text>& label,
             int value, const std::string& shown) {
    if (slider) slider->SetValue(static_cast<float>(value) / 100.0f);
    SetText(label, shown);
}

}  // namespace

std::string StoreItemUI::LabelFor(const StoreItem& item) {
    const bool bag = item.itemType == ItemType::Bag;
    switch (item.currentState) {
        case ItemState::Equipped:
            return bag ? kEquippedBagLabel : kRidingLabel;
        case ItemState::Owned:
            return bag ? kEquipLabel : kRideLabel;
        case ItemState::NotOwned:
            // The trial is tested first, so an unowned item that has both canTry and an ad
            // purchase type reads TRY, not GET.
            if (item.canTry) return kTryLabel;
            return item.RequiresAd() ? kGetLabel : kBuyLabel;
    }
    return kBuyLabel;  // a state from corrupt data reads as not owned
}

// With a null item SetupUI returns early, so the tile keeps its old drawing, and a press does
// nothing.
void StoreItemUI::Initialize(StoreItemPtr item, EnhancedStoreManager* manager) {
    currentItem = std::move(item);
    storeManager = manager;
    SetupUI();
    if (actionButton) {
        // A tile is re-initialised at every populate: one press must reach one handler, once.
        actionButton->onClick.Clear();
        actionButton->onClick.Add(this, [this] { OnActionButtonClicked(); });
    }
}

void StoreItemUI::SetupUI() {
    if (!currentItem) return;
    SetupCommonFields();
    // Each branch shows its own panel and hides the other, since a reused tile may have shown the
    // other item type before.
    if (currentItem->itemType == ItemType::Bag) {
        SetupBagStats();
        SetActive(vehicleStatsPanel, false);
    } else {
        SetupVehicleStats();
        SetActive(bagStatsPanel, false);
    }
    UpdateButtonState();
}

void StoreItemUI::SetupCommonFields() {
    const StoreItem& item = *currentItem;
    if (itemImage) itemImage->sprite = item.itemSprite;
    SetText(itemName, item.name);
    if (priceText) {
        // The order matters: ownership hides the price, and the free test precedes the ad test, so
        // an unowned ad item priced 0 shows FREE while one priced 100 shows an empty text.
        if (item.IsOwned() || item.IsEquipped())
            priceText->text = "OWNED";
        else if (item.IsFree())
            priceText->text = "FREE";
        else if (item.RequiresAd())
            priceText->text = "";
        else
            priceText->text = "$" + std::to_string(item.price);
    }
    if (engineSizeText) {
        const bool vehicle = item.itemType == ItemType::Vehicle;
        if (vehicle) engineSizeText->text = item.engineSize + " CC";
        // A bag leaves the old engine text in place but hides its object; the next vehicle
        // rewrites the text before showing it.
        engineSizeText->gameObject()->SetActive(vehicle);
    }
}

void StoreItemUI::SetupVehicleStats() {
    SetActive(vehicleStatsPanel, true);
    const ItemStats& s = currentItem->stats;
    SetStat(speedSlider, speedText, s.speed, std::to_string(s.speed));
    SetStat(accelerationSlider, accelerationText, s.acceleration, std::to_string(s.acceleration));
    SetStat(holdSlider, holdText, s.hold, std::to_string(s.hold));
}

void StoreItemUI::SetupBagStats() {
    SetActive(bagStatsPanel, true);
    const ItemStats& s = currentItem->stats;
    SetStat(insulationSlider, insulationText, s.insulation, std::to_string(s.insulation));
    // Capacity is rated 0..100 but read by players in litres: 50 is a 5.0 litre bag.
    SetStat(capacitySlider, capacityText, s.capacity,
            platform::Format("{0:F1}", static_cast<double>(s.capacity) / 10.0) + " LTR");
    SetStat(hardnessSlider, hardnessText, s.hardness, std::to_string(s.hardness));
}

void StoreItemUI::UpdateButtonState() {
    if (!currentItem) return;
    const StoreItem& item = *currentItem;
    const bool bag = item.itemType == ItemType::Bag;
    // The picture may be null, when there is no button or it has no Image; setPicture then does
    // nothing and the label and lock are still updated.
    platform::Image* picture = actionButton ? actionButton->GetComponent<platform::Image>() : nullptr;
    auto setPicture = [picture](const platform::Sprite& sprite) {
        if (picture) picture->sprite = sprite;
    };

    bool interactable = item.isActionButtonEnabled();
    switch (item.currentState) {
        case ItemState::Equipped:
            setPicture(bag ? EquippedBtnSprite : RidingBtnSprite);
            // Equipped overrides the item's flag, so an equipped item stays locked even when the
            // flag is on.
            interactable = false;
            break;
        case ItemState::Owned:
            setPicture(bag ? EquipBtnSprite : RideBtnSprite);
            break;
        case ItemState::NotOwned:
        default:
            // A trial keeps whatever picture the button had before.
            if (!item.canTry) setPicture(item.RequiresAd() ? GetBtnSprite : BuyBtnSprite);
            break;
    }
    if (actionButton) actionButton->interactable = interactable;
    if (actionButtonText) {
        actionButtonText->text = LabelFor(item);
        // Equipped items keep full alpha although their button is locked; an owned item with its
        // flag off drops to 0.6.
        actionButtonText->color.a =
            item.isActionButtonEnabled() || item.IsEquipped() ? 1.0f : kDisabledLabelAlpha;
    }
}

void StoreItemUI::SetActionButtonEnabled(bool enabled) {
    if (!currentItem) return;
    // The flag is written to the shared item, not the tile, so it survives a redraw and is seen by
    // every holder of that item.
    currentItem->SetButtonEnabled(enabled);
    UpdateButtonState();
}

void StoreItemUI::OnActionButtonClicked() {
    if (!currentItem) return;
    StoreItemPtr item = currentItem;  // the handlers repopulate, which may hand this tile another item
    // The flag is checked here as well as through interactable, so a direct call to this handler
    // is also refused.
    if (!item->isActionButtonEnabled()) {
        platform::Debug::LogWarning("Action button clicked for " + item->name + " but button is disabled!");
        return;
    }
    if (!storeManager) {
        platform::Log::Error("StoreItemUI: '" + item->name +
                             "' was pressed on a tile without a store; ignored");
        return;
    }
    switch (item->currentState) {
        case ItemState::Owned:
            storeManager->EquipItem(item->id);
            return;
        case ItemState::NotOwned: {
            // The label decides between trying and buying; without a label reference the tile goes by
            // the label it would show, so a trial item can never be bought through a tile.
            const std::string label = actionButtonText ? actionButtonText->text : LabelFor(*item);
            // Compares text content, so TRY must match exactly what LabelFor put on the button. An
            // unowned ad item without a trial goes on to ConfirmAdPurchase, and any other to
            // ConfirmPurchase.
            if (item->canTry && label == kTryLabel)
                storeManager->TryItem(item->id);
            else if (item->RequiresAd())
                storeManager->ConfirmAdPurchase(item);
            else
                storeManager->ConfirmPurchase(item);
            return;
        }
        // Nothing is left to do for an equipped item, and an unknown state is ignored here even
        // though its label reads BUY.
        case ItemState::Equipped:
        default:
            return;
    }
}

}  // namespace courier
