#pragma once
// On-screen target indicators. Each enemy gets a marker (a WayPoint on a copy of its indicator
// template) that follows it on screen with its distance in metres, sticks to the screen edge with
// an arrow when the enemy is off screen or behind the player, and fades out near the player. The
// scene's EnemyPointer keeps every marker under the indicator canvas and hands them the player
// and the camera once those exist.

#include <vector>

#include "platform/engine/world.h"

namespace lw {

class Camera;
class CanvasGroup;
class Image;
class RectTransform;
class Text;

class EnemyPointer : public Component {
  public:
    static inline Ref<EnemyPointer> _instance;

    std::vector<Ref<GameObject>> WayPointUi;  // every registered marker
    Ref<RectTransform> IndicatorCanvasContainer;
    Ref<GameObject> _Player;  // found by the tag "Player" when missing
    Ref<Camera> _MainCam;     // found by the tag "MainCamera" when missing

    // Registers a marker and places it under the indicator canvas, keeping its world position.
    void AddWayPointToList(GameObject& WayPointObject);
    // Begins the wiring routine: 2 s later every registered marker gets the player and the camera
    // and is enabled.
    void SetWayPointRef();

  protected:
    void awake() override;

  private:
    Routine wireReferences();
};

class WayPoint : public Component {
  public:
    struct OnClamp : Event<> {};

    float Hide_Range = 0.f;  // at or below this distance from the player the marker fades out
    Ref<Image> UIWayPoint;
    Ref<Text> DistanceTxt;
    Ref<Camera> cam;
    Ref<GameObject> Player;
    Ref<GameObject> target;  // the enemy
    Ref<GameObject> Arrow;
    Ref<GameObject> HideOnClamp;  // shown only while the target is on screen
    Ref<CanvasGroup> Group;
    Vec3 offset{0.f};             // added to the target's position (above the head)
    OnClamp onClamp;              // raised every frame after the edge test
    float ClampDirection = -1.f;  // -1 on screen, else the arrow's angle in degrees
    float Distance = 0.f;
    bool isHide = false;
    Vec3 pos{0.f};  // last screen position: pixels and depth
    float minX = 0.f, maxX = 0.f, minY = 0.f, maxY = 0.f;
    // Where the HUD's layout moves the marker from where it follows its target, in pixels: apart
    // from a neighbour's marker, or out of the scope's lens. Following and the edge test go on
    // from the unmoved place.
    Vec2 shift{0.f};

    // The place the marker follows its target to, before the shift; the marker's own until the
    // first step.
    Vec2 followed() const;

    const OnClamp& onClick() const { return onClamp; }
    void setOnClick(OnClamp value) { onClamp = std::move(value); }

    // Turns the arrow to ClampDirection, or hides it while the target is on screen.
    void Clamping();

  protected:
    void start() override;
    void fixedUpdate() override;
    void update() override;

  private:
    void CheckClamp();

    Vec2 m_followed{0.f};
    bool m_following = false;
};

}  // namespace lw
