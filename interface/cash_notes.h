#pragma once

#include <memory>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace courier {

/// A cash note's resting place, read each time the note is shown.
class SaveCoinStartingPos : public platform::Behaviour {
public:
    platform::Vec3 StaringPos;
    void OnEnable() override { StaringPos = transform().localPosition; }
};

/// The cash-note flight: each time the object is enabled its child notes rest in place, fly one by one
/// to the target (which pulses at each arrival) and go back to their places hidden. No money moves.
class CashCollectionControll : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> TargetPosition;  // where the notes fly to
    platform::Ref<platform::GameObject> TargetParent;    // pulsed at each arrival
    int index_ = 0;  // notes started
    int index1 = 0;  // notes sent to the target
    int index2 = 0;  // notes returned
    float totalCash = 0;
    float pricepercash = 0;
    std::shared_ptr<platform::tweens::Sequence> mySequence;

    void OnEnable() override;
    /// Off at once: the object hidden and its audio paused.
    void Deactive();

private:
    void SendNext();
    void Arrived();
    int Notes() const { return transform().childCount(); }
};

/// Hides its object `HideTimer` seconds (game time) after each time it is shown.
class HideObjectAfterTime : public platform::Behaviour {
public:
    float HideTimer = 1.0f;
    void OnEnable() override;
};

}  // namespace courier
