#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "progression/level.h"

namespace courier {

struct OrderData;

/// The gameplay scene's level sequence: owns the one live level, keeps the saved level index "LEVEL",
/// moves the order through its phases (waiting for the accept, picking up, delivering) and replaces the
/// level after a delivery (the next one; the first again after the last) or a failure (the same one).
class LevelSequenceManager : public platform::Behaviour {
public:
    static inline platform::Ref<LevelSequenceManager> instance;

    // ---- scene data ----
    std::vector<LevelData> levelData;
    platform::Ref<platform::GameObject> levelSpawnPoint;  // not used: each template keeps its own pose

    // ---- state ----
    int currentLevelIndex = 0;
    /// Pick points remain; the HUD's deliver button reads it.
    bool isPickPhase = true;
    bool waitingForOrderAccept = true;
    /// The live level's root component (null while there is none, or when the template has none).
    platform::Ref<Level> currentLevel;
    /// The level just delivered, destroyed 4 s after its delivery.
    platform::Ref<platform::GameObject> previousLevelToDestroy;
    bool isProcessingDelivery = false;
    bool firstAddshowed = false;

    static constexpr float kNewOrderDelay = 4.0f;
    static constexpr float kRestartDelay = 3.0f;
    static constexpr float kRebuildDelay = 2.0f;
    static constexpr float kBusDriveOffDelay = 10.0f;
    static constexpr float kAfterDeliveryDelay = 4.0f;  // store hand, interstitial, rating prompt

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    /// The phone's accept. Taken only while waiting for the accept with a live level; returns whether it
    /// was taken, so the caller can undo its own order-accepted flag when it was not.
    bool OnOrderAccepted();
    /// A delivery boy handed the parcel over.
    void OnItemPickedUp();
    /// The customer took the parcel: completes the order and moves to the next level.
    void OnItemDelivered();
    /// The order manager's failure: the same level is built again (2 s, or 12 s for a bus level).
    void OrderNotComplete(OrderData* record);
    /// Builds the level of the saved "LEVEL" (0 when the save is not an index of the list). A live level
    /// other than the one just delivered is destroyed first, so a rebuild never leaves two.
    void InstantiateCurrentLevel();
    /// Destroys the live level's object if there is one.
    void DestroyLevelOnRestart();

    // ---- helpers nothing in the game calls ----
    void DeliverToCurrentCustomer();
    Level* GetCurrentLevel() const { return currentLevel.get(); }
    std::string GetCurrentLevelInfo() const;
    /// The live level's root object (it may carry no Level component).
    platform::GameObject* liveLevelObject() const { return liveLevel_.get(); }

private:
    void MoveToNextLevel();
    void RestartFromFirstLevel();
    void ShowInterstitialAfterDelivery();
    platform::Routine StartNewOrderAfterDelay();
    platform::Routine RebuildLevelAfterDelay(float extraDelay);
    void StartPhoneOffers();
    /// The saved "LEVEL" when it indexes the list, else 0 (logged).
    int SavedLevelIndex() const;

    platform::Ref<platform::GameObject> liveLevel_;
};

}  // namespace courier
