#pragma once
// The 3D scenes behind the menus, made of the renderer's shapes: a rooftop above a city at dusk,
// the skyline lit window by window. The shop stands a rifle stand on the roof, close to the
// camera; the level selection looks out over the city from the parapet, later in the evening.

#include "platform/engine/world.h"

namespace lw::scenes {

enum class Backdrop {
    Splash,          // wide view of the skyline at sunset
    MainMenu,        // the roof with its water tank and the city beyond
    WeaponShop,      // the stand in front of the camera
    LevelSelection,  // over the parapet, dusk turning to night
};

struct BackdropParts {
    GameObject* camera = nullptr;
    // The shop: where the shown rifle sits (it turns with the stand's turntable) and where the
    // unlock cut scene shows the new rifle.
    GameObject* stand = nullptr;
    GameObject* turntable = nullptr;
    GameObject* cutScenePoint = nullptr;
};

BackdropParts buildBackdrop(World& world, Backdrop kind);

}  // namespace lw::scenes
