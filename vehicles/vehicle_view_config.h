#pragma once

#include "platform/object.h"

namespace courier {

/// A vehicle's chase-camera and route-line settings.
class VehicleViewConfig : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Com;       // the point the chase camera follows
    platform::Ref<platform::GameObject> FixedPos;  // the fixed phone view's anchor
    float viewDistance = 10;
    float viewHeight = 3.5f;
    float viewHeight_Ratio = 3.5f;
    float viewDamping = 3;      // not read
    float viewMinDistance = 3.8f;  // not read
    float viewMinHeight = 0;    // not read
    float Vehicle_yValueforLine = 0;
};

}  // namespace courier
