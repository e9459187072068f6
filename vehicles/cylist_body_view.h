#pragma once

#include <memory>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/render.h"

namespace courier {

/// On the cyclist's model: in the fixed (phone) view, where the camera sits at the rider's head, the cap
/// is hidden and the body's second material turns see-through so the rider does not fill the screen; in
/// the follow view both come back. Applied when it starts and again whenever the view changes.
class CylistBodyView : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> cap;
    platform::Ref<platform::Renderer> body;
    std::shared_ptr<platform::Material> origionalMat;
    std::shared_ptr<platform::Material> transparentMat;
    bool previousIsFrontView = false;

    void Start() override;
    void Update() override;

private:
    void Apply(bool frontView);
};

}  // namespace courier
