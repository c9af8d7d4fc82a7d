#pragma once
// The game's two adaptations of the ballistics service, and its hint on the scope's zoom slider.
// Put it on the scene's BulletTimeSystem object (else it adapts the service that woke last):
//
// - when it starts, bullets leave from the camera of the selected weapon rig (the mission
//   controller's rig at the play selection's weapon index), which is also the camera bullet time
//   drives;
// - before a shot is shown in bullet time the HUD's in-play controls and the target indicators'
//   canvas are switched off, and after the shot those it switched off come back;
// - the scope's zoom slider runs the tutorial's zoom step first.

#include <vector>

#include "platform/engine/world.h"

namespace lw {

class Camera;

class BallisticsHooks : public Component {
  public:
    // The selected weapon rig; when empty, the mission controller's (scenes without one, such as
    // a shooting range, set it).
    Ref<GameObject> weaponObject;

    // The rig's camera, once started.
    Camera* aimCamera() const { return m_camera.get(); }

  protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    GameObject* selectedRig() const;
    void hideForBulletTime();
    void restoreAfterBulletTime();

    Ref<Camera> m_camera;
    std::vector<Ref<GameObject>> m_hidden;  // switched off for the shot being shown
};

}  // namespace lw
