/*
 * Leads one order from its pick points to the customer. currentPickupIndex drives it: below
 * orderCount it names the active pick point, and on reaching orderCount the drop point takes over.
 * Awake settles the count and the references, Start hides the points, ActivateFirstPickPoint
 * begins the order and each OnPickupCompleted moves it one step on. Every step hands the new
 * target to the task controller and the new text to the HUD.
 */
#include "progression/level.h"

#include <algorithm>
#include <string>

#include "core/hud.h"
#include "platform/format.h"
#include "platform/log.h"
#include "progression/customer.h"
#include "progression/task_controller.h"

namespace courier {

using platform::Format;
using platform::GameObject;

namespace {
using platform::SetActive;
void ShowOrderText(const std::string& text) {
    if (Hud::instance) Hud::instance->UpdateOrderText(text);
}
}  // namespace

void Level::Awake() {
    const int pickCount = static_cast<int>(pickPoints.size());
    // Keeps orderCount between 1 and the number of pick points where there are any: 2 points for 3
    // orders give 2. No points, or a count of 0, give 1, and ValidateLevel then reports a level
    // without points.
    const int m = std::min(pickCount, orderCount);
    if (pickCount < orderCount || m <= 0) orderCount = m > 0 ? m : 1;

    // The drop point is the customer's spot in most templates, so an unset pair is filled from the children.
    if (!customer) customer = gameObject()->GetComponentInChildren<Customer>(true);
    // Must follow the customer lookup, since a customer found there can supply the drop point.
    if (!dropPoint && customer) dropPoint = customer->gameObject();
}

void Level::Start() {
    InitializeLevel();
}

// Logs the first problem found and returns false. The count is checked before the points are,
// because the range up to orderCount would otherwise run past the end of the list.
bool Level::ValidateLevel() const {
    std::string problem;
    const int pickCount = static_cast<int>(pickPoints.size());
    if (pickCount == 0 || pickCount < orderCount) {
        problem = Format("{0} pick points for {1} pick-ups", pickCount, orderCount);
    } else if (!std::all_of(pickPoints.begin(), pickPoints.begin() + orderCount,
                            [](const platform::Ref<GameObject>& p) { return static_cast<bool>(p); })) {
        problem = "a pick point is not set";
    } else if (!dropPoint) {
        problem = "no drop point";
    } else if (!customer) {
        problem = "no customer";
    }
    if (problem.empty()) return true;
    platform::Log::Error(
        Format("Level \"{0}\" ({1}) is incomplete: {2}", levelName, gameObject()->name, problem));
    return false;
}

// Hides every point, so ActivateFirstPickPoint has to come after Start; a point lit earlier would
// be switched off again.
void Level::InitializeLevel() {
    currentPickupIndex = 0;
    for (auto& pickPoint : pickPoints) SetActive(pickPoint, false);
    SetActive(dropPoint, false);
    if (isBusLevel) SetActive(Bus, true);
}

void Level::ActivateFirstPickPoint() {
    currentPickupIndex = 0;
    ActivateCurrentPickPoint();
}

void Level::ActivateCurrentPickPoint() {
    // An index outside the orders or the list lights nothing, so the call does nothing once all
    // pick-ups are done.
    if (currentPickupIndex < 0 || currentPickupIndex >= orderCount ||
        currentPickupIndex >= static_cast<int>(pickPoints.size()))
        return;
    GameObject* pickPoint = pickPoints[static_cast<std::size_t>(currentPickupIndex)].get();
    if (!pickPoint) return;
    pickPoint->SetActive(true);
    if (TaskController::instance) TaskController::instance->SetCurrentTarget(pickPoint);
    ShowOrderText("Pick order from restaurant");
}

void Level::OnPickupCompleted() {
    // Calls after the last pick-up are ignored. With orderCount 2, the first call moves the index
    // from 0 to 1 and lights the second point, the next moves it to 2 and turns to the drop point.
    if (currentPickupIndex >= orderCount) return;
    // Remembered before the index moves on, because afterwards the index names the next point.
    platform::Ref<GameObject> visited;
    if (currentPickupIndex >= 0 && currentPickupIndex < static_cast<int>(pickPoints.size()))
        visited = pickPoints[static_cast<std::size_t>(currentPickupIndex)];
    ++currentPickupIndex;
    if (currentPickupIndex < orderCount) {
        ActivateCurrentPickPoint();
    } else {
        ActivateDropPointAsTarget();
        ShowOrderText("Deliver Order to Customer");
    }
    // The visited point stays lit a moment so the hand-over does not pop out under the player.
    if (visited) StartCoroutine(DeactivatePickPointAfterDelay(visited));
}

// Takes its own copy of the reference, as the caller's local is gone by the time the wait ends.
platform::Routine Level::DeactivatePickPointAfterDelay(platform::Ref<GameObject> pickPoint) {
    co_await platform::WaitForSeconds{pickPointDeactivationDelay};
    SetActive(pickPoint, false);
}

void Level::ActivateDropPointAsTarget() {
    if (!dropPoint) return;
    // The drop point is switched on even when the route goes by the detour, so it is ready when
    // the target changes.
    dropPoint->SetActive(true);
    if (!TaskController::instance) return;
    // The detour leads the route past a point first; a trigger near it retargets to the drop point.
    if (ChangeWay && !fakePosition)
        platform::Log::Error(
            Format("Level \"{0}\": ChangeWay without a fakePosition; routing to the drop point", levelName));
    GameObject* target = ChangeWay && fakePosition ? fakePosition.get() : dropPoint.get();
    TaskController::instance->SetCurrentTarget(target);
}

GameObject* Level::GetCurrentPickPoint() const {
    // Gives null once the index reaches orderCount, so callers must expect it during delivery.
    if (currentPickupIndex < 0 || currentPickupIndex >= orderCount ||
        currentPickupIndex >= static_cast<int>(pickPoints.size()))
        return nullptr;
    return pickPoints[static_cast<std::size_t>(currentPickupIndex)].get();
}

void Level::DeactivateAllPickPoints() {
    // Cancels the delayed switch-offs first; one left running could later hide a point that had
    // been lit again.
    StopAllCoroutines();
    for (auto& pickPoint : pickPoints) SetActive(pickPoint, false);
}

void Level::DeactivateDropPoint() {
    SetActive(dropPoint, false);
}

Customer* Level::GetCustomer() const {
    return customer.get();
}

std::string Level::GetLevelStatus() const {
    // The first number counts finished pick-ups: after one of two it reads "Orders 1/2".
    return Format("{0}: Orders {1}/{2}, ", levelName, currentPickupIndex, orderCount) +
           "Phase: " + (IsPickupPhaseActive() ? "Pickup" : "Delivery") + ", " +
           Format("Completed: {0}", std::string(isCompleted ? "True" : "False"));
}

}  // namespace courier
