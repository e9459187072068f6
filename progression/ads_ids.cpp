/*
 * Seeds the saved settings once: the stored FirstTime mark keeps later wakes from overwriting the
 * player's choices, while choice_type is reset on each wake.
 */
#include "progression/ads_ids.h"

#include "platform/engine.h"

namespace courier {

void AdsIds::Awake() {
    using platform::PlayerPrefs;
    if (PlayerPrefs::GetInt("FirstTime", 0) == 0) {
        PlayerPrefs::SetInt("FirstTime", 1);
        PlayerPrefs::SetInt("Controls", 1);
        PlayerPrefs::SetFloat("sound", 1.0f);
        PlayerPrefs::SetInt("Quality", 1);
    }
    choice_type = 0;
}

}  // namespace courier
