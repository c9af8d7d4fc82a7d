#pragma once
// The demonstration scene's own rules around the player's rig: the HUD's target count and shot
// messages, the pause, the mouse wheel on the zoom slider, the reload dial, and what a bullet does
// to the figures. The aiming, firing, reloading and zooming are the player's own components (the
// weapon rig of the selected rifle); this only watches them.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace lw {
class Text;
class Image;
class Slider;
class CanvasGroup;
class GameObject;
class PlayerWeaponController;
class BulletTimeSystem;
struct HitRecord;
}  // namespace lw

namespace lw::app {

// The HUD pieces the range drives; set when the scene is built.
struct DemoHud {
    Ref<Text> targets, message;
    Ref<CanvasGroup> messageGroup;
    Ref<Slider> zoom;
    Ref<GameObject> pausePanel, reloadDial;
    Ref<Image> reloadFill;
};

class DemoRange : public Component {
  public:
    DemoHud hud;
    Ref<PlayerWeaponController> weapon;
    Ref<BulletTimeSystem> ballistics;
    Ref<GameObject> rig;  // switched on at the first frame
    int targetsLeft = 0;
    int targetsTotal = 0;

    bool paused() const { return m_paused; }
    void togglePause();
    // What the last shot did, for the HUD and the tests: "miss", or the hit's message.
    const std::string& lastShot() const { return m_lastShot; }

  protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void onHit(const HitRecord& hit);
    void say(std::string text);
    void followTheShot();
    void followTheReload();

    bool m_rigSwitchedOn = false;
    bool m_paused = false;
    float m_messageAge = 10.f;
    std::string m_lastShot;
    int m_lastAmmo = -1;
    bool m_shotOut = false;  // a bullet left and has hit nothing yet
    bool m_wasReloading = false;
    float m_reloadStarted = 0.f;
};

}  // namespace lw::app
