#include "game/scenes.h"

#include "platform/ui.h"
#include "progression/ads_ids.h"
#include "progression/order_manager.h"

namespace courier {

using platform::Engine;
using platform::GameObject;

namespace {

template <class T>
T* AddChild(Engine& engine, GameObject* parent, const char* name) {
    return engine.CreateObject(name, parent)->AddComponent<T>();
}

void BuildStartupScene(Engine& engine) {
    // The first-run defaults are written as soon as the game first starts.
    engine.CreateObject("AdsIds")->AddComponent<AdsIds>();
}

void BuildMenuScene(Engine& engine) { engine.CreateObject("MenuCanvas"); }

}  // namespace

void BuildGameplayScene(Engine& engine, const GameData& data) {
    engine.CreateObject("AdsIds")->AddComponent<AdsIds>();

    GameObject* phone = engine.CreateObject("PhoneCanvas");
    GameObject* card = engine.CreateObject("OrderCard", phone);
    auto* orders = engine.CreateObject("OrderManager")->AddComponent<OrderManager>();
    orders->foodImage = AddChild<platform::Image>(engine, card, "FoodImage");
    orders->foodImage2 = AddChild<platform::Image>(engine, card, "FoodImage2");
    orders->backgroundImage = AddChild<platform::Image>(engine, card, "Background");
    orders->foodNameText = AddChild<platform::Text>(engine, card, "FoodName");
    orders->priceText = AddChild<platform::Text>(engine, card, "Price");
    orders->distanceText = AddChild<platform::Text>(engine, card, "Distance");
    orders->timerText = AddChild<platform::Text>(engine, card, "Timer");
    orders->pointsText = AddChild<platform::Text>(engine, card, "Points");
    orders->orderDataList_Bike = data.orders;
}

void RegisterScenes(Engine& engine, std::shared_ptr<const GameData> data) {
    engine.AddScene("Startup", [](Engine& e) { BuildStartupScene(e); });
    engine.AddScene("MainMenu", [](Engine& e) { BuildMenuScene(e); });
    engine.AddScene("GamePlay", [data](Engine& e) { BuildGameplayScene(e, *data); });
}

}  // namespace courier
