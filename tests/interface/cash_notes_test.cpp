// The cash-note flight: notes rest, fly one by one, return hidden to their places, and the object switches
// itself off once every note is back. The self-hiding object.

#include "interface/cash_notes.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "tests/support/world.h"

namespace courier {
namespace {

using platform::GameObject;

TEST(CashNotesTest, EveryNoteReturnsBeforeTheFlightSwitchesItselfOff) {
    testing_support::World world;
    auto& e = world.e();
    GameObject* go = e.CreateObject("Cash");
    // The object stays off while its parts are added, so the later activation starts the flight
    // with clip, target and notes in place.
    go->SetActive(false);
    auto* cash = go->AddComponent<CashCollectionControll>();
    auto* audio = go->AddComponent<platform::AudioSource>();
    audio->clip = "notes";
    GameObject* target = e.CreateObject("Target");
    target->transform().localPosition = {10, 0, 0};
    cash->TargetPosition = target;
    cash->TargetParent = target;
    std::vector<GameObject*> notes;
    for (int i = 0; i < 5; ++i) {
        GameObject* note = e.CreateObject("Note", go);
        // Distinct heights from 0 to 4 make a note that returns to another note's place fail the
        // final check.
        note->transform().localPosition = {0, static_cast<float>(i), 0};
        note->AddComponent<SaveCoinStartingPos>();
        note->SetActive(false);
        notes.push_back(note);
    }
    go->SetActive(true);
    audio->Play();
    // Note i arrives 1.35 + 0.05 i s after enabling; the fourth arrives at 1.5 s.
    world.Seconds(1.52f);
    // By 1.52 s notes 0 to 3 have arrived, the last of them at 1.50 s; note 4 is due at 1.55 s, so
    // index2 is 4 and the object has to be on.
    EXPECT_TRUE(go->activeSelf()) << "switched off with the last note still in flight";
    EXPECT_EQ(cash->index2, 4);
    EXPECT_TRUE(notes[4]->activeSelf());
    // Now 1.62 s, past the fifth arrival.
    world.Seconds(0.1f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(audio->isPlaying());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(notes[static_cast<size_t>(i)]->activeSelf());
        EXPECT_FLOAT_EQ(notes[static_cast<size_t>(i)]->transform().localPosition.y, static_cast<float>(i));
        EXPECT_FLOAT_EQ(notes[static_cast<size_t>(i)]->transform().localPosition.x, 0.0f);
    }
}

TEST(CashNotesTest, AShownObjectHidesItselfAfterItsTimeEachTime) {
    testing_support::World world;
    GameObject* go = world.e().CreateObject("Notice");
    go->SetActive(false);
    go->AddComponent<HideObjectAfterTime>()->HideTimer = 0.5f;
    // The second round shows that the timer starts again with each activation; 0.45 s and 0.55 s
    // lie on either side of the 0.5 s limit.
    for (int round = 0; round < 2; ++round) {
        go->SetActive(true);
        world.Seconds(0.45f);
        EXPECT_TRUE(go->activeSelf());
        world.Seconds(0.1f);
        EXPECT_FALSE(go->activeSelf());
    }
}

}  // namespace
}  // namespace courier
