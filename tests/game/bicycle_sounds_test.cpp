/*
 * Rides, drops and crashes the bicycle and checks what its audio sources do. Loops are judged by
 * their current volume and pitch, and single sounds by the list of plays each source records.
 * Those lists keep growing, so a later check in a test compares with a count taken just before the
 * event.
 */
#include <gtest/gtest.h>

#include "core/prefs_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "tests/game/bicycle_fixture.h"
#include "vehicles/bicycle_sounds.h"

namespace courier {
namespace {

using platform::AudioSource;
using platform::Vec3;

class BicycleSound : public BicycleRide {
protected:
    void SetUp() override {
        BicycleRide::SetUp();
        sounds = root->GetComponent<BicycleSounds>();
        // A fatal failure in SetUp keeps the test body from running, so the helpers below can use
        // the pointer unchecked.
        ASSERT_NE(sounds, nullptr);
    }
    AudioSource& Chain() { return *sounds->pedallingAudioSource; }
    AudioSource& FreeWheel() { return *sounds->freeWheelAudioSource; }
    std::size_t Knocks() {
        return sounds->tyreHitFAudioSource->plays.size() + sounds->tyreHitRAudioSource->plays.size();
    }
    // A bar across the road ahead at `z`, above the wheels and at the height of the frame.
    void Bar(float z, const char* tag = "Untagged") {
        platform::BuildScope scope(world.e());
        platform::GameObject* bar = world.e().CreateObject("Bar");
        bar->tag = tag;
        bar->transform().SetPosition({0, 1.1f, z});
        // 0.6 high around 1.1, so it spans heights 0.8 to 1.4; the near face is half a unit before
        // `z`.
        bar->AddComponent<platform::BoxCollider>()->size = {20, 0.6f, 1};
    }
    void Drop(float height) {
        root->transform().SetPosition({0, height, root->transform().position().z});
        // The frame and the two wheels are separate bodies, so all three must be stilled for the
        // drop to start from rest.
        for (platform::Rigidbody* body : {bike->rb.get(), bike->fWheelRb.get(), bike->rWheelRb.get()})
            body->velocity = Vec3::Zero();
    }

    BicycleSounds* sounds = nullptr;
};

TEST_F(BicycleSound, AtRestTheRollingLoopsAreSilentAndPedallingRaisesTheChainWithTheSpeed) {
    Ride(0.5f);
    EXPECT_TRUE(Chain().isPlaying() && FreeWheel().isPlaying()) << "both loop while the bicycle is out";
    EXPECT_NEAR(Chain().volume, 0, 0.01f);
    EXPECT_NEAR(FreeWheel().volume, 0, 0.01f);

    bike->SetAcceleration(1);
    Ride(6);
    ASSERT_GT(Speed(), 2.0f);
    EXPECT_NEAR(Chain().volume, 1, 1e-3f) << "axis 1 + 0.5, held to 1";
    EXPECT_NEAR(Chain().pitch, 1 + 0.05f * Speed(), 0.02f);
    EXPECT_NEAR(FreeWheel().volume, 0, 1e-3f) << "no free-wheel while the chain drives";

    bike->StopVehicle();
    // Half a second takes the chain from 1 down to 0.5 and is just enough for the free-wheel to
    // rise from 0 to 1.
    Ride(0.5f);
    EXPECT_NEAR(Chain().volume, 0.5f, 0.05f) << "the chain fades at 1 per second";
    EXPECT_NEAR(FreeWheel().volume, 1, 1e-3f) << "and the free-wheel rises at 2 per second";
}

TEST_F(BicycleSound, PedallingAgainStraightAfterBrakingTheChainComesInFromSilenceNotFromItsFloor) {
    bike->SetAcceleration(1);
    Ride(6);
    ASSERT_GT(Speed(), 4.0f);
    // The brake's reverse command has just run the axis down to -1; forward again, the axis turns back
    // at 2 per second while the bicycle still rolls fast.
    bike->customAccelerationAxis = -1;
    // One frame turns the axis from -1 to -0.96, and -0.96 + 0.5 is still negative. After the next
    // 0.5 s the axis is near 0.04 and the volume near 0.54.
    Ride(kFrame);
    ASSERT_GT(Speed(), 2.0f);
    EXPECT_LT(Chain().volume, 0.05f) << "axis + 0.5 is below 0: silent";
    Ride(0.5f);
    EXPECT_NEAR(Chain().volume, bike->customAccelerationAxis + 0.5f, 0.05f);
    EXPECT_LT(Chain().volume, 0.9f);
}

TEST_F(BicycleSound, AHardLandingKnocksTheTyresOnceAndAHopChargeKeepsThemQuiet) {
    Drop(2.5f);
    Ride(0.8f);
    EXPECT_GE(Knocks(), 1u) << "the landing jolts the wheels' joints";
    EXPECT_LE(Knocks(), 2u) << "one knock per tyre within its second of cool-down";
    // Either tyre may have knocked, so the record comes from the front one if it has any and
    // otherwise from the rear.
    const AudioSource::PlayRecord& knock = sounds->tyreHitFAudioSource->plays.empty()
                                               ? sounds->tyreHitRAudioSource->plays.back()
                                               : sounds->tyreHitFAudioSource->plays.back();
    EXPECT_LE(knock.volume, 0.2f);

    // Outlasts the tyres' cool-down, so the silence that follows can only come from the hop
    // charge.
    Ride(2);
    std::size_t before = Knocks();
    bike->SetBhopState(1);  // charging: the hop guard mutes the tyres
    Drop(2.5f);
    Ride(0.8f);
    EXPECT_EQ(Knocks(), before);
}

TEST_F(BicycleSound, TheCrashSoundsOnlyAtFullSoundAndNeverForTheCourier) {
    struct Case {
        const char* what;
        float sound;
        const char* tag;
        bool crash;
    };
    const Case cases[] = {
        {"full sound", 1.0f, "Untagged", true},
        {"sound turned down", 0.5f, "Untagged", false},
        {"into the courier", 1.0f, "Player", false},
    };
    float z = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsManager::SetSoundVolume(c.sound);
        // Counted anew for each case, because the plays of an earlier crash stay in the list.
        std::size_t before = bike->cycleSounds.lowCrash->plays.size();
        Bar(z, c.tag);
        bike->SetAcceleration(1);
        Ride(3);
        // Runs until the bicycle is within 1.5 of the bar's centre. The 400 rounds of 0.02 s cap
        // the wait at 8 s, so a bicycle that never arrives cannot hang the test.
        for (int i = 0; i < 400 && root->transform().position().z < z - 1.5f; ++i) Ride(0.02f);
        Ride(1);
        EXPECT_EQ(bike->cycleSounds.lowCrash->plays.size() > before, c.crash);
        z += 60;
        bike->StopVehicle();
        // Sets the bicycle down 3 units further on, to get it past the bar, which stays in the
        // world. The next bar is 60 beyond, which leaves room to pick up speed again.
        root->transform().SetPosition({0, tuning.wheelRadius, root->transform().position().z + 3});
    }
}

}  // namespace
}  // namespace courier
