/*
 * Returns the static state of the progression classes to its starting values in one call. It first
 * delegates to the services and vehicles resets, then nulls the shared instances, empties the
 * static events and restores plain flags. A new static in these classes needs its own line here,
 * or its value survives the reset.
 */
#include "progression/statics.h"

#include "progression/ads_ids.h"
#include "progression/coins_generator.h"
#include "progression/currency_manager.h"
#include "progression/customer.h"
#include "progression/data_gp.h"
#include "progression/delivery_boy.h"
#include "progression/enhanced_store_manager.h"
#include "progression/game_manager.h"
#include "progression/level_sequence_manager.h"
#include "progression/order_manager.h"
#include "progression/player_pickup_controller.h"
#include "progression/task_controller.h"
#include "progression/tutorial_manager.h"
#include "services/statics.h"
#include "vehicles/statics.h"

namespace courier {

void ResetProgressionStatics() {
    ResetServicesStatics();
    ResetVehiclesStatics();
    OrderManager::instance = nullptr;
    TaskController::instance = nullptr;
    CurrencyManager::Instance = nullptr;
    // Clearing drops every listener at once, whoever added it.
    CurrencyManager::OnMoneyChanged.Clear();
    CurrencyManager::OnMoneyEarned.Clear();
    CurrencyManager::OnMoneySpent.Clear();
    Customer::activeCustomer = nullptr;
    EnhancedStoreManager::instance = nullptr;
    EnhancedStoreManager::OnMoneyChanged.Clear();
    EnhancedStoreManager::OnMoneyMoved.Clear();
    EnhancedStoreManager::OnItemPurchased.Clear();
    // PlayerStatsManager subscribes here only in Start, so an instance that lives through the
    // reset stops hearing equips; the same holds for SimpleAdManager and OnAdRequested.
    EnhancedStoreManager::OnItemEquipped.Clear();
    EnhancedStoreManager::OnItemTried.Clear();
    EnhancedStoreManager::OnAdRequested.Clear();
    LevelSequenceManager::instance = nullptr;
    PlayerPickupController::instance = nullptr;
    Data_GP::ResetStatics();
    CoinsGenerator::instance = nullptr;
    GameManager::instance = nullptr;
    // These are plain values, so they get explicit defaults instead of null.
    GameManager::activeClockTime = false;
    GameManager::timeOfDay = TimeOfDayGame::day;
    TutorialManager::instance = nullptr;
    DeliveryBoy::canPickItem = false;
    AdsIds::choice_type = 0;
}

}  // namespace courier
