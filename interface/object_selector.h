#pragma once

#include "platform/object.h"

namespace courier {

/// A tap on the phone model in the world toggles the phone, as the HUD's phone button does: only while
/// riding and while no toggle is already under way.
class ObjectSelector : public platform::Behaviour {
public:
    void Update() override;
};

}  // namespace courier
