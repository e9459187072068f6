#include "progression/day_complete_panels.h"

#include <string>

#include "platform/log.h"

namespace courier {

void DayCompletePanels::ActiveGiftPanel(int panelNum) {
    platform::Debug::Log("ActiveGiftPanel" + std::to_string(panelNum));
    if (panelNum < 1 || panelNum > static_cast<int>(day_panels.size())) {
        platform::Log::Error("DayCompletePanels: no gift panel for day " + std::to_string(panelNum));
        return;
    }
    shownPanels.push_back(panelNum);
    if (auto& panel = day_panels[static_cast<std::size_t>(panelNum - 1)]) panel->SetActive(true);
}

}  // namespace courier
