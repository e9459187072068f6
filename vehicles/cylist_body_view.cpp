#include "vehicles/cylist_body_view.h"

#include "core/global_constant.h"

namespace courier {

void CylistBodyView::Start() {
    Apply(GlobalConstant::isFrontCameraView);
}

void CylistBodyView::Update() {
    if (GlobalConstant::isFrontCameraView != previousIsFrontView) Apply(GlobalConstant::isFrontCameraView);
}

void CylistBodyView::Apply(bool frontView) {
    if (cap) cap->SetActive(!frontView);
    if (platform::Renderer* r = body.get()) {
        // Slot 1 is the first material after the main one; a body drawn with one material gets it.
        if (r->extraMaterials.empty()) r->extraMaterials.resize(1);
        r->extraMaterials[0] = frontView ? transparentMat : origionalMat;
    }
    previousIsFrontView = frontView;
}

}  // namespace courier
