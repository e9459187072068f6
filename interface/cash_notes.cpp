/*
 * Flies an object's child notes to a target one after another each time the object is enabled,
 * then puts them back and hides the object. Each note passes through three steps: OnEnable lets it
 * rest, SendNext launches it and Arrived returns it. The last two pick their note by the running
 * counters index1 and index2, not by the note that triggered them, so they rely on the notes
 * finishing in child order.
 */
#include "interface/cash_notes.h"

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace courier {

void CashCollectionControll::OnEnable() {
    index_ = index1 = index2 = 0;
    const int n = Notes();
    pricepercash = n > 0 ? totalCash / static_cast<float>(n) : 0.0f;
    for (int i = 0; i < n; ++i) {
        platform::Transform* note = transform().GetChild(i);
        note->gameObject()->SetActive(true);
        mySequence = platform::tweens::NewSequence(this);
        // A move to where the note already is, used as a 0.35 s rest. Note 4 starts 0.1 s late,
        // rests until 0.45, waits another 0.1 in SendNext and lands at about 1.55.
        mySequence->Append(platform::tweens::LocalMove(*note, note->localPosition, 0.35f));
        mySequence->SetDelay(0.025f * static_cast<float>(i)).SetEase(platform::Ease::InSine);
        mySequence->OnComplete([this] { SendNext(); });
        ++index_;
    }
}

void CashCollectionControll::SendNext() {
    if (index1 >= Notes()) return;
    if (!TargetPosition) {
        platform::Log::Error("CashCollectionControll: no target; the notes stay where they rest");
        return;
    }
    platform::Transform* note = transform().GetChild(index1);
    const float delay = 0.025f * static_cast<float>(index1);
    ++index1;
    mySequence = platform::tweens::NewSequence(this);
    auto move = platform::tweens::Move(*note, TargetPosition->transform().position(), 1.0f);
    move->SetEase(platform::Ease::InSine);
    mySequence->Append(move);
    mySequence->AppendCallback([this] { Arrived(); });
    mySequence->Append(platform::tweens::Scale(*note, platform::Vec3::One(), 1.0f));
    mySequence->SetDelay(delay);
}

void CashCollectionControll::Arrived() {
    if (TargetParent) {
        TargetParent->transform().localScale = platform::Vec3{1.1f, 1.1f, 1.1f};
        platform::tweens::Scale(TargetParent->transform(), platform::Vec3::One(), 0.02f);
    }
    const int n = Notes();
    if (index2 < n) {
        platform::Transform* note = transform().GetChild(index2);
        // Hidden and then set back to StaringPos, since SaveCoinStartingPos reads its place anew
        // on the next enable and would otherwise store the target's.
        note->gameObject()->SetActive(false);
        if (auto* start = note->gameObject()->GetComponent<SaveCoinStartingPos>())
            note->localPosition = start->StaringPos;
        ++index2;
    }
    // Off once every note is back: stopping at the last but one left that note in flight.
    if (index2 >= n) Deactive();
}

void CashCollectionControll::Deactive() {
    gameObject()->SetActive(false);
    if (auto* audio = gameObject()->GetComponent<platform::AudioSource>()) audio->Pause();
}

void HideObjectAfterTime::OnEnable() {
    Invoke("Hide", HideTimer, [this] { gameObject()->SetActive(false); });
}

}  // namespace courier
