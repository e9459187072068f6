/*
 * Plays a burst in which a pile's coins pop up, fly to a target and shrink away. Start must have
 * run with the pile set, as it stores the poses that CountCoins puts back before it starts new
 * tweens. Each coin gets four tweens, staggered by its child index, while CountDollars waits apart
 * from them and hides the pile.
 */
#include "interface/coin_reward.h"

#include <string>

#include "core/sound_board.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace courier {

namespace tw = platform::tweens;

void coinReward::Start() {
    if (coinsAmount == 0) coinsAmount = 10;
    if (!pileOfCoins) {
        platform::Log::Error("coinReward: no coin pile; the burst shows nothing");
        return;
    }
    platform::Transform& pile = pileOfCoins->transform();
    const int coins = pile.childCount();
    // The poses are stored by child index, so there must be a slot for every child: a pile larger than
    // its stated amount would otherwise be written past the end.
    if (coins > coinsAmount)
        platform::Log::Error("coinReward: the pile holds " + std::to_string(coins) + " coins, more than its " +
                             std::to_string(coinsAmount) + "; every coin is kept");
    // For an amount of 10, a pile of 12 gets 12 slots and a pile of 8 gets 10, the last two
    // unused.
    const int slots = coins > coinsAmount ? coins : coinsAmount;
    initialPos.assign(static_cast<size_t>(slots), platform::Vec3{});
    initialRotation.assign(static_cast<size_t>(slots), platform::Quat::Identity());
    for (int i = 0; i < coins; ++i) {
        const platform::Transform* coin = pile.GetChild(i);
        initialPos[static_cast<size_t>(i)] = coin->localPosition;
        initialRotation[static_cast<size_t>(i)] = coin->localRotation;
    }
}

void coinReward::CountCoins() {
    if (!pileOfCoins) return;
    platform::Transform& pile = pileOfCoins->transform();
    const int coins = pile.childCount();
    // Bounded by the stored poses too: before Start has filled them, no coin is reset and nothing
    // is read past the end.
    for (int i = 0; i < coins && i < static_cast<int>(initialPos.size()); ++i) {
        platform::Transform* coin = pile.GetChild(i);
        coin->localPosition = initialPos[static_cast<size_t>(i)];
        coin->localRotation = initialRotation[static_cast<size_t>(i)];
    }
    pileOfCoins->SetActive(true);
    platform::Vec3 target = coinsTarget ? coinsTarget->transform().localPosition : platform::Vec3{};
    target.z = 0;
    for (int k = 0; k < coins; ++k) {
        platform::Transform& coin = *pile.GetChild(k);
        // Coin 3 has d = 0.3: it grows from 0.3 to 0.6 s, and with the default times flies from
        // 0.8 to 1.2 and shrinks from 1.8 to 2.1.
        const float d = 0.1f * static_cast<float>(k);
        tw::Scale(coin, platform::Vec3::One(), 0.3f)->SetDelay(d).SetEase(platform::Ease::OutBack);
        tw::LocalMove(coin, {target.x, target.y, coin.localPosition.z}, moveSpeed)
            ->SetDelay(d + 0.5f)
            .SetEase(platform::Ease::InBack)
            .OnComplete([this] {
                if (coinsParticles) coinsParticles->Play();
                PlayCashSound();
            });
        platform::Transform* c = &coin;
        tw::To(
            coin.gameObject(), [] { return 0.0f; },
            [c](float z) { c->localRotation = platform::Quat::Euler(0, 0, z); }, 56.45f, 0.5f)
            ->SetDelay(d + 0.5f);
        tw::Scale(coin, platform::Vec3{}, 0.3f)->SetDelay(d + scaleDown).SetEase(platform::Ease::OutBack);
    }
    StartCoroutine(CountDollars());
}

platform::Routine coinReward::CountDollars() {
    // Runs on real time, apart from the tweens. To show ten coins to the end with the default
    // scaleDown, timeToHide must be at least 0.9 + 1.5 + 0.3 = 2.7 s.
    co_await platform::WaitForSecondsRealtime{timeToHide};
    platform::SetActive(pileOfCoins, false);
}

void coinReward::PlayCashSound() {
    if (SoundBoard::EffectsOn() && SoundBoard::instance)
        SoundBoard::instance->PlaySfx(SoundBoard::instance->cashCounterSound, 0.5f);
}

}  // namespace courier
