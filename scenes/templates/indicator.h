#pragma once
// The on-screen indicator every enemy creates for itself: a marker image with its distance in
// metres and an edge arrow, faded by a canvas group. Its WayPoint starts disabled; the scene's
// EnemyPointer enables it once the player and the camera are known.

#include "platform/engine/world.h"

namespace lw::templates {

struct IndicatorOptions {
    float hideRange = 25.f;       // metres: nearer than this the marker fades out
    Vec3 offset{0.f, 2.3f, 0.f};  // above the head
    float size = 28.f;            // of the marker image, in canvas units
};

ObjectTemplate enemyIndicator(const IndicatorOptions& options = {});

}  // namespace lw::templates
