#pragma once
// The demonstration scene's own controls, standing in for the player's rig until the aim camera and
// the weapon controller exist: look around, fire at the figures (bullets drop as the ballistics
// solver says), zoom the scope with the button, the keys or the wheel, reload, pause.

#include <string>
#include <vector>

#include "platform/ballistics/trajectory.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace lw {
class Text;
class Image;
class Slider;
class CanvasGroup;
class GameObject;
}  // namespace lw

namespace lw::app {

// Turns the rig left and right and the camera up and down from "Mouse X" and "Mouse Y".
class DemoLook : public Component {
  public:
    Ref<GameObject> rig;
    float sensitivity = 0.3f;  // degrees per axis unit, at the wide view
    float yaw() const { return m_yaw; }
    float pitch() const { return m_pitch; }
    // Points the view at once (degrees; positive pitch looks down).
    void aim(float yaw, float pitch);

  protected:
    void start() override;
    void lateUpdate() override;

  private:
    float m_yaw = 0.f, m_pitch = 0.f;
};

// The HUD pieces the rifle drives; set when the scene is built.
struct DemoHud {
    Ref<Text> ammo, targets, message;
    Ref<CanvasGroup> messageGroup;
    Ref<Slider> zoom;
    Ref<GameObject> zoomPanel, pausePanel, reloadDial;
    Ref<Image> reloadFill;
};

class DemoRifle : public Component {
  public:
    DemoHud hud;
    Ref<GameObject> camera;
    int magazine = 5;
    int spare = 20;
    int targetsLeft = 0;
    int targetsTotal = 0;

    int ammo() const { return m_ammo; }
    bool scoped() const;
    bool paused() const { return m_paused; }
    // What the last shot did, for the HUD and the tests.
    const std::string& lastShot() const { return m_lastShot; }

    void fire();
    void reload();
    void toggleScope();
    void togglePause();
    void setZoom(float magnification);

  protected:
    void awake() override;
    void update() override;

  private:
    void refreshAmmo();
    void refreshMarks();
    void say(std::string text);
    Routine reloading();

    int m_ammo = 0;
    bool m_reloading = false;
    bool m_paused = false;
    float m_messageAge = 10.f;
    std::string m_lastShot;
    ballistics::DropCurve m_drop;
};

}  // namespace lw::app
