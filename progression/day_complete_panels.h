#pragma once

#include <vector>

#include "platform/object.h"

namespace courier {

/// The seven day-gift panels. The progression work completes it (rewarded unlocks, cash gifts).
class DayCompletePanels : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::GameObject>> day_panels;  // panel n at position n - 1
    int temprewardNum = 0;

    /// Shows the gift panel of day `panelNum` (1..7); another number is logged and shows nothing.
    void ActiveGiftPanel(int panelNum);
    std::vector<int> shownPanels;  // for tests
};

}  // namespace courier
