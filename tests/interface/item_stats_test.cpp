/*
 * Checks how the player's stat totals follow the equipped vehicle and bag, and how the bag model
 * takes on the texture and size of the current bag. The stats tests seed a save, build the store
 * scene with a PlayerStatsManager in it, then read the totals, or drive the store and read them
 * again. The bag tests need no store: they build one object in a world of their own and move its
 * clock by hand.
 */
#include <string>
#include <vector>

#include "progression/player_stats_manager.h"
#include "tests/interface/store_fixture.h"

namespace courier::store_test {
namespace {

/// The store scene with the stats totals; the Scooter is fast, the Insulated Bag well insulated.
class ItemStatsTest : public StoreTest {
protected:
    // The base SetUp has to run first, because these numbers are laid over the catalogue it
    // leaves. They must also be in place before BuildWithStats, since the tests read totals
    // straight after it.
    void SetUp() override {
        StoreTest::SetUp();
        catalogue.vehicles[1]->speed = 80;
        catalogue.vehicles[1]->acceleration = 20;
        catalogue.vehicles[1]->hold = 10;
        catalogue.vehicles[2]->speed = 95;  // the Motorbike, on trial below
        catalogue.bags[1]->insulation = 90;
        catalogue.bags[1]->capacity = 30;
        catalogue.bags[1]->hardness = 0;
    }
    // Adds the stats component through the hook that Build takes, so it joins the same scene as
    // the store.
    void BuildWithStats(const Save& save) {
        Build(save, [this] {
            platform::BuildScope scope(world->e());
            stats = world->e().CreateObject("Stats")->AddComponent<PlayerStatsManager>();
        });
    }
    PlayerStatsManager* stats = nullptr;
};

TEST_F(ItemStatsTest, TotalsAreTheBasesPlusTheEquippedVehicleAndBag) {
    BuildWithStats({{"EquippedVehicle", Str("Scooter")},
                    {"Item_Scooter_State", Int(2)},
                    {"EquippedBag", Str("Insulated Bag")},
                    {"Item_Insulated Bag_State", Int(2)}});
    // With a base of 50, the Scooter's 80 gives 130, and the multiplier is that total over 100. It
    // can fall below 1: acceleration is 50 + 20 = 70, so 0.7.
    EXPECT_EQ(stats->CurrentSpeed(), 130);
    EXPECT_FLOAT_EQ(stats->GetSpeedMultiplier(), 1.3f);
    EXPECT_EQ(stats->CurrentAcceleration(), 70);
    EXPECT_FLOAT_EQ(stats->GetAccelerationMultiplier(), 0.7f);
    EXPECT_EQ(stats->CurrentHold(), 60);
    EXPECT_EQ(stats->CurrentInsulation(), 140);
    EXPECT_FLOAT_EQ(stats->GetInsulationEfficiency(), 1.4f);
    EXPECT_EQ(stats->CurrentCapacity(), 80);
    EXPECT_EQ(stats->CurrentHardness(), 50);
    // The hold total (50 + 10) and the capacity total (50 + 30) are added, so both bases count.
    EXPECT_EQ(stats->GetCarryCapacity(), 60 + 80);
}

TEST_F(ItemStatsTest, WithNothingEquippedOrNoStoreTheBasesStand) {
    // The roster rides a vehicle the player does not own, and the bag index names no bag.
    BuildWithStats({{"SelectedVehicle", Int(3)}, {"CurrentBagIndex", Int(9)}});
    EXPECT_EQ(stats->GetCarryCapacity(), 100);
    EXPECT_EQ(stats->CurrentSpeed(), 50);
    // Without a store the recompute must still finish on the bases alone. The new base of 65
    // proves that the total was worked out again and is not the old 50.
    stats->storeManager = nullptr;
    stats->baseSpeed = 65;
    stats->CalculateStats();
    EXPECT_EQ(stats->CurrentSpeed(), 65);
}

TEST_F(ItemStatsTest, AnEquipRecomputesButATrialDoesNot) {
    BuildWithStats({{"Item_Scooter_State", Int(1)}, {"PlayerMoney", Int(1000)}});
    EXPECT_EQ(stats->CurrentSpeed(), 100);  // the Bicycle's default 50
    store->TryItem("Motorbike");
    EXPECT_EQ(stats->CurrentSpeed(), 100);
    ASSERT_TRUE(store->EquipItem("Scooter"));  // ends the trial and raises the equip event
    EXPECT_EQ(stats->CurrentSpeed(), 130);
    // Buying also equips: insulation goes from 50 to 50 + 90 with no EquipItem call.
    ASSERT_TRUE(store->PurchaseItem("Insulated Bag"));
    EXPECT_EQ(stats->CurrentInsulation(), 140);
    // A day-gift unlock raises no equip event: the totals stay as they were.
    ASSERT_TRUE(store->UnlockVehicleByIndex(4, true));
    EXPECT_EQ(stats->CurrentSpeed(), 130);
}

// ---------------------------------------------------------------------------------------------------------
// The bag look

class BagLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::BuildScope scope(world.e());
        GameObject* bag = world.e().CreateObject("Bag");
        look = bag->AddComponent<BagManager>();
        look->_bag = bag;
        look->_bagMaterial = bag->AddComponent<platform::Renderer>();
        look->_bagTextures = {"red", "green", "blue"};
        look->_bagSize = {1.0f, 1.5f};  // no size for "blue"
        look->currentBag = 1;
    }
    std::string Texture() const { return look->_bagMaterial->material.GetTexture(BagManager::kMainTexture); }
    float Size() const { return look->_bag->transform().localScale.x; }
    World world;
    BagManager* look = nullptr;
};

TEST_F(BagLookTest, BeingEnabledShowsTheCurrentBagOneSecondLater) {
    // 0.95 s is just short of the delay and 1.05 s just past it, so the two checks bracket the
    // one-second mark.
    world.Seconds(0.95f);
    EXPECT_EQ(Texture(), "");
    world.Seconds(0.1f);
    EXPECT_EQ(Texture(), "green");
    EXPECT_FLOAT_EQ(Size(), 1.5f);
    EXPECT_FLOAT_EQ(look->_bag->transform().localScale.y, 1.5f);
}

TEST_F(BagLookTest, SwitchesLandInTheirOrderAlsoWhilePaused) {
    world.Seconds(1.1f);
    // Scaled time stands still from here, so the switches can land only if their delay runs on
    // unscaled time.
    world.e().SetTimeScale(0);
    look->ActiveNewBag(0);
    world.Seconds(0.5f);
    look->ActiveNewBag(2);
    world.Seconds(0.6f);
    // The first request is now 1.1 s old and the second 0.6 s: only the first is due, and the
    // later one has not cancelled it.
    EXPECT_EQ(Texture(), "red");
    EXPECT_FLOAT_EQ(Size(), 1.0f);
    world.Seconds(0.5f);
    EXPECT_EQ(Texture(), "blue");  // no size for it: the size stays
    EXPECT_FLOAT_EQ(Size(), 1.0f);
}

TEST_F(BagLookTest, AnIndexOutsideTheTexturesChangesNothing) {
    world.Seconds(1.1f);
    // With three textures, 3 is the first index past the end. The wait below outlasts the delay,
    // so a late change would show.
    for (int index : {-1, 3, 1000}) look->ActiveNewBag(index);
    world.Seconds(1.1f);
    EXPECT_EQ(Texture(), "green");
    EXPECT_FLOAT_EQ(Size(), 1.5f);
}

}  // namespace
}  // namespace courier::store_test
