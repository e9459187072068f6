#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ui.h"
#include "progression/store_item.h"

namespace courier {

class EnhancedStoreManager;

/// One tile of the store screen: picture, name, price, the item's stat bars and its action button, whose
/// label and picture follow the item's state. The store re-initialises every tile from its item at each
/// populate; a missing reference skips only the field it would show.
class StoreItemUI : public platform::Behaviour {
public:
    // ---- scene references ----
    platform::Ref<platform::Image> itemImage;
    platform::Ref<platform::Text> itemName, priceText, engineSizeText;
    /// Its picture is the Image on the button's own object.
    platform::Ref<platform::Button> actionButton;
    platform::Ref<platform::Text> actionButtonText;

    platform::Ref<platform::GameObject> vehicleStatsPanel;
    platform::Ref<platform::Slider> speedSlider, accelerationSlider, holdSlider;
    platform::Ref<platform::Text> speedText, accelerationText, holdText;

    platform::Ref<platform::GameObject> bagStatsPanel;
    platform::Ref<platform::Slider> insulationSlider, capacitySlider, hardnessSlider;
    platform::Ref<platform::Text> insulationText, capacityText, hardnessText;

    /// Action-button pictures by state.
    platform::Sprite RideBtnSprite, RidingBtnSprite, BuyBtnSprite, GetBtnSprite, EquipBtnSprite,
        EquippedBtnSprite;

    // ---- state ----
    StoreItemPtr currentItem;  // the item shown; null until Initialize
    platform::Ref<EnhancedStoreManager> storeManager;

    // Action-button labels, as the player reads them.
    static constexpr const char* kEquippedBagLabel = "EQUIPED";
    static constexpr const char* kRidingLabel = "RIDING";
    static constexpr const char* kEquipLabel = "EQUIP";
    static constexpr const char* kRideLabel = "RIDE";
    static constexpr const char* kTryLabel = "TRY";
    static constexpr const char* kGetLabel = "GET";
    static constexpr const char* kBuyLabel = "BUY";
    /// Label alpha of an item whose button flag is off (and that is not equipped).
    static constexpr float kDisabledLabelAlpha = 0.6f;

    /// Shows `item` and routes the action button to this tile alone: every earlier listener of the
    /// button is removed first, scene-bound ones included.
    void Initialize(StoreItemPtr item, EnhancedStoreManager* manager);
    /// Redraws every field from the current item; nothing without one.
    void SetupUI();
    void RefreshUI() { SetupUI(); }
    /// Label, picture, lock and label alpha of the action button from the item's state and flag.
    void UpdateButtonState();
    /// Sets the item's button flag and redraws the button; nothing without an item.
    void SetActionButtonEnabled(bool enabled);
    void DisableActionButton() { SetActionButtonEnabled(false); }
    void EnableActionButton() { SetActionButtonEnabled(true); }

    /// The press: equips an owned item, tries a trial item, asks for the ad of an Ad item, buys the rest.
    void OnActionButtonClicked();

    /// The label the button shows for `item` now (see UpdateButtonState).
    static std::string LabelFor(const StoreItem& item);

private:
    void SetupCommonFields();
    void SetupVehicleStats();
    void SetupBagStats();
};

}  // namespace courier
