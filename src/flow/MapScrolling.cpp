// The level controller's link to the map camera: it scrolls only while the map shows.
#include "flow/LevelManager.h"
#include "map/MapCamera.h"
#include "platform/Engine.h"

namespace mb {

void LevelManager::SetMapScrolling(bool enabled) {
    Camera* cam = camera ? camera : engine().mainCamera();
    MapCamera* mapCamera = cam ? cam->gameObject().GetComponent<MapCamera>() : nullptr;
    if (!mapCamera) return;
    mapCamera->SetEnabled(enabled);
    // Shown again, the map starts at its centre line, clamped into its bounds.
    if (enabled) mapCamera->SetPosition({0, cam->gameObject().localPosition.y});
}

} // namespace mb
