/*
 * Switches the view for whichever camera is enabled and edits the main camera's culling mask. On
 * foot the walker's camera is changed directly through its distance, height and first-person flag;
 * while riding, the request is passed on to the chase camera.
 */
#include "vehicles/camera_manager.h"

#include "platform/render.h"
#include "platform/walker.h"
#include "vehicles/vehicle_camera_controller.h"

namespace courier {

void CameraManager::Awake() {
    instance = this;
}

void CameraManager::ForceThirdPersonMode() {
    isCamChaned = false;
    if (!playerCamera) return;
    playerCamera->distance = thirdPersonCameraDistance;
    playerCamera->lookHeight = thirdPersonCameraheight;
    playerCamera->SetFirstPerson(false);
}

void CameraManager::ChangeCameraView() {
    if (playerCamera && playerCamera->enabled()) {
        isCamChaned = !isCamChaned;
        if (isCamChaned) {
            playerCamera->distance = 0;
            playerCamera->eyeHeight = 1.6f;
        } else {
            playerCamera->distance = thirdPersonCameraDistance;
            // The button's way back uses its own height, not the scene's: a dismount restores that one.
            playerCamera->lookHeight = 1.1f;
        }
        playerCamera->SetFirstPerson(isCamChaned);
        // Detaches the main camera but keeps its world pose, so the switch itself does not make it
        // jump.
        if (cam) cam->transform().SetParent(nullptr, true);
    } else if (vehicleCamera && vehicleCamera->enabled()) {
        vehicleCamera->ChangeCameraView();
    }
}

void CameraManager::Toggle() {
    const bool wasShowingAll = showingAll;
    showingAll = !showingAll;
    if (!cam) return;
    const bool layerOk = ignoreLayer >= 0 && ignoreLayer < 32;  // a bad layer hides nothing
    // Decided by the state before the flip: from showing all, layer 6 clears bit 6 (value 64) of
    // the mask, and the next press restores allLayers.
    cam->cullingMask = wasShowingAll && layerOk ? (allLayers & ~(1 << ignoreLayer)) : allLayers;
}

}  // namespace courier
