#pragma once
// The rifle scope: the overlay shown when the player aims, the zoom slider and its levels, the
// look-sensitivity multiplier of the current zoom and the bullet-drop marks of the reticle.
//
// The scope looks through the camera found in the selected weapon object, taken when the scope
// wakes together with that camera's field of view, which is the field of view of the unzoomed
// view. The overlay appears a moment after aiming starts (the weapon first comes up to the eye)
// and goes at once when aiming stops. While it is shown, the camera's field of view follows the
// slider; hiding it gives back the default field of view and a multiplier of 1.
//
// overlay() is what the scope shows, in fractions of the view (the circle in the middle of the
// screen, the marks as fractions of its radius), for the renderer's scope view; dropMarks() are
// the same marks in metres and degrees. The overlay is not drawn while a shot is shown in bullet
// time.

#include <functional>
#include <string>
#include <vector>

#include "platform/ballistics/bullet.h"
#include "platform/ballistics/bullet_catalog.h"
#include "platform/cameras/camera.h"
#include "platform/engine/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/visual/scope_view.h"

namespace lw {

struct ZoomLevel {
    std::string m_level;  // the zoom label, for example "8x"
    float m_cameraFOV = 0.f;
    float m_sensitivityMultiplier = 1.f;
};

// One mark of the reticle: where the bullet falls at a range.
struct DropMark {
    int range = 0;      // m
    float drop = 0.f;   // m relative to the line of sight (negative below)
    float angle = 0.f;  // degrees below the line of sight (negative above)
};

class DynamicScopeSystem : public Component {
  public:
    // The scope that woke last.
    static Ref<DynamicScopeSystem> Instance;
    // Multiplies the look sensitivity; the aim camera reads it every frame.
    static float s_sensitivityMultiplier;

    // ---- scene data ----
    Ref<Slider> _zoomBar;
    Ref<Text> m_zoomLevelText;
    std::vector<ZoomLevel> m_zoomLevels;
    // Activated and deactivated with the overlay, when set (the overlay's interface elements).
    Ref<GameObject> m_scopeOverlay;
    float markSpacing = 100.f;  // m between two drop marks
    float markRange = 1000.f;   // m of the furthest mark
    float maskScale = 0.95f;    // mask radius as a fraction of half the view's height
    // The narrowest screen whose height the mask follows; narrower ones keep its width.
    static constexpr float kPhoneAspect = 16.f / 9.f;

    // The selected weapon object, whose camera the scope looks through. Set it before the scope
    // wakes; set later, it takes the camera at once.
    void setWeaponObject(GameObject* weapon);
    Camera* scopeCamera() const { return m_camera.get(); }
    float defaultFieldOfView() const { return m_defaultFieldOfView; }

    // Runs first in ZoomIn: the game's tutorial hints.
    std::function<void()> zoomHints;

    // Shows the overlay after `delay` seconds of game time, for a rifle firing `properties`.
    void ShowScope(float delay, const ballistics::BulletProperties& properties);
    // Hides the overlay after `delay` seconds (at once for 0) and drops a pending show.
    void HideScope(float delay);
    bool isScopeShown() const { return m_shown; }

    // Applies the slider's value: zoom label, field of view, sensitivity multiplier, drop marks.
    void ZoomIn();
    // One vibration of the phone.
    void vibratephone();

    const ScopeModel& overlay();
    // Nearest first; only those inside the mask at the current zoom, matching overlay().marks.
    const std::vector<DropMark>& dropMarks();

  protected:
    void awake() override;

  private:
    void takeCamera();
    void showNow();
    void hideNow();
    void applyZoom();
    void recomputeDropMarks();
    int zoomIndex() const;

    Ref<GameObject> m_weaponObject;
    Ref<Camera> m_camera;
    float m_defaultFieldOfView = 60.f;
    bool m_awake = false;
    bool m_shown = false;
    bool m_hasBullet = false;
    ballistics::BulletProperties m_bullet;
    // Used only without a ballistics service in the scene.
    ballistics::BulletCatalog m_ownCatalog;
    ScopeModel m_overlay;
    std::vector<DropMark> m_dropMarks;
    float m_marksFieldOfView = -1.f;  // the camera's field of view the marks were placed for
};

}  // namespace lw
