#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace platform {
class Engine;
}  // namespace platform

namespace courier {

class Customer;

/// The customer's voice on a level: it picks the thank-you clip. Saved scene data may hold other values,
/// which play no clip.
enum class GenderType : std::int32_t { male = 0, female = 1 };

/// One entry of the level sequence: a name and the template that builds the level's object tree.
struct LevelData {
    /// Builds the template's root object (with its `Level` component and children) in `engine` and returns
    /// it; the factory places it at the pose the template was authored with. It runs inside a build scope,
    /// so the components get Awake after the factory has set their fields. Null means "no template".
    using Factory = std::function<platform::GameObject*(platform::Engine&)>;

    std::string levelName;
    Factory levelPrefab;
};

/// The authored layout of one order: pick points visited in order, the drop point with its customer, an
/// optional route detour, an optional bus that drives off on failure, the rain flag and the customer's
/// voice. The level sequence builds one at a time and drives it.
class Level : public platform::Behaviour {
public:
    std::string levelName = "Order 1";
    int levelIndex = 0;  // not used
    /// Pick-ups in this order; clamped to 1..pick point count when the template is created.
    int orderCount = 1;
    int currentPickupIndex = 0;
    std::vector<platform::Ref<platform::GameObject>> pickPoints;
    /// Defaults to the customer's object when unset.
    platform::Ref<platform::GameObject> dropPoint;
    /// Defaults to the first customer among the template's children when unset.
    platform::Ref<Customer> customer;
    platform::Ref<platform::GameObject> playerSpawnPoint;                  // not used
    std::vector<platform::Ref<platform::GameObject>> additionalWaypoints;  // not used
    bool isCompleted = false;
    float levelCompletionDelay = 2.0f;  // not used
    /// A visited pick point stays on this long (scaled seconds) after its pick-up.
    float pickPointDeactivationDelay = 2.0f;
    bool showDebugInfo = true;  // not used
    bool ActiveRain = false;
    /// The route first leads to `fakePosition` instead of the drop point.
    bool ChangeWay = false;
    platform::Ref<platform::GameObject> fakePosition;
    bool isBusLevel = false;
    platform::Ref<platform::GameObject> Bus;  // carries a MovingBus
    GenderType genderType = GenderType::male;

    /// Clamps `orderCount` and fills in the customer and drop point from the children.
    void Awake() override;
    /// The template initialises itself when it first runs (again, after the sequence did).
    void Start() override;

    /// Pick index 0, every pick point and the drop point off, the bus on for a bus template.
    void InitializeLevel();
    /// Enough pick points for `orderCount`, the first `orderCount` set, a drop point and a customer; logs
    /// what is missing.
    bool ValidateLevel() const;
    /// Switches on the pick point at the current index and makes it the task target.
    void ActivateCurrentPickPoint();
    /// One hand-over done: on to the next pick point, or to the drop point after the last.
    void OnPickupCompleted();
    /// The pick point at the current index, or null once the index reached the pick count or the array.
    platform::GameObject* GetCurrentPickPoint() const;

    // ---- members nothing in the game calls ----
    void ActivateFirstPickPoint();
    /// Stops this template's routines (pending pick point switch-offs) and switches every pick point off.
    void DeactivateAllPickPoints();
    void DeactivateDropPoint();
    void CompleteLevel() { isCompleted = true; }
    Customer* GetCustomer() const;
    int GetOrderCount() const { return orderCount; }
    int GetCurrentPickupIndex() const { return currentPickupIndex; }
    int GetRemainingPickups() const { return orderCount - currentPickupIndex; }
    bool IsAllPickupsCompleted() const { return currentPickupIndex >= orderCount; }
    bool IsPickupPhaseActive() const { return currentPickupIndex < orderCount; }
    std::string GetLevelStatus() const;

private:
    void ActivateDropPointAsTarget();
    platform::Routine DeactivatePickPointAfterDelay(platform::Ref<platform::GameObject> pickPoint);
};

}  // namespace courier
