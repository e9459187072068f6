#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/render.h"
#include "platform/routine.h"

namespace courier {

/// The look of the one delivery bag: the equipped bag's texture and size, applied 1 s (real time) after
/// each switch, in the order the switches came.
class BagManager : public platform::Behaviour {
public:
    static constexpr const char* kMainTexture = "_MainTex";

    platform::Ref<platform::GameObject> _bag;        // the bag model
    platform::Ref<platform::Renderer> _bagMaterial;  // the renderer whose material shows the texture
    std::vector<std::string> _bagTextures;           // by bag index
    std::vector<float> _bagSize;                     // uniform scale by bag index
    int currentBag = 0;                              // the bag index in force; set by the store

    void OnEnable() override;

    /// After 1000 ms of real time (also while paused): texture and size of bag `index`. An index outside
    /// the textures changes nothing; one outside the sizes changes the texture only.
    void ActiveNewBag(int index);

private:
    platform::Routine ActiveNewBagAsync(int index);
};

}  // namespace courier
