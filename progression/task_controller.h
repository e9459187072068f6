#pragma once

#include "platform/object.h"

namespace courier {

/// The scene's one navigation target: setting it points the route line, the minimap route and the
/// minimap highlight at the same object.
class TaskController : public platform::Behaviour {
public:
    static inline platform::Ref<TaskController> instance;

    platform::Ref<platform::GameObject> currentTarget;

    void Awake() override;

    /// Makes `target` the current target of every guidance display (null clears the highlight).
    void SetCurrentTarget(platform::GameObject* target);
    platform::GameObject* GetCurrentTarget() const { return currentTarget.get(); }
};

}  // namespace courier
