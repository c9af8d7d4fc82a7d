/*
 * Moves a marker across the screen for each registered target. EnemyPointer collects the markers,
 * and they stay where they are until its wiring routine hands them a player and a camera. From
 * then on WayPoint::fixedUpdate works out the place, the distance and isHide, while update reads
 * these to fade the marker and to choose the arrow's angle. Both rely on the screen bounds taken
 * in start.
 */
#include "actors/enemy_pointer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/cameras/camera.h"
#include "platform/device/device.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace lw {

// ---- EnemyPointer ----

void EnemyPointer::awake() {
    _instance = this;
}

void EnemyPointer::AddWayPointToList(GameObject& WayPointObject) {
    WayPointUi.push_back(&WayPointObject);
    if (RectTransform* canvas = IndicatorCanvasContainer.get()) {
        WayPointObject.transform().setParent(&canvas->transform(), true);
    }
}

void EnemyPointer::SetWayPointRef() {
    startRoutine(wireReferences());
}

// Waits so that the player's rig and camera, switched on when play begins, exist by then.
Routine EnemyPointer::wireReferences() {
    co_await WaitForSeconds(2.f);
    // References that are already set are kept; only missing ones are searched for.
    if (!_MainCam) {
        GameObject* tagged = World::current().findWithTag("MainCamera");
        _MainCam = tagged ? tagged->getComponent<Camera>() : nullptr;
    }
    if (!_Player) _Player = World::current().findWithTag("Player");
    // Each run covers the whole list, so markers wired earlier simply receive the current
    // references again.
    for (const Ref<GameObject>& marker : WayPointUi) {
        WayPoint* wayPoint = marker ? marker->getComponent<WayPoint>() : nullptr;
        if (!wayPoint) continue;
        wayPoint->Player = _Player;
        wayPoint->cam = _MainCam;
        wayPoint->setEnabled(true);
    }
}

// ---- WayPoint ----

namespace {

constexpr float kEdgeMargin = 2.f;  // pinned markers sit just outside the free area
constexpr float kFollowRate = 40.f;
constexpr float kFadeOutRate = 8.f;
constexpr float kFadeInRate = 3.f;
constexpr float kFadeInCeiling = 0.9f;

float lerpClamped(float from, float to, float t) {
    return from + (to - from) * std::clamp(t, 0.f, 1.f);
}

}  // namespace

// The bounds are taken once; a later change of the screen size is not followed.
void WayPoint::start() {
    const Rect rect = UIWayPoint->rectTransform()->screenRect();
    const Device& screen = device();
    // The inset is the marker's full size: one 100 pixels wide on a 1920 pixel screen gets bounds
    // of 100 and 1820.
    minX = rect.width();
    maxX = static_cast<float>(screen.screenWidth()) - minX;
    minY = rect.height();
    maxY = static_cast<float>(screen.screenHeight()) - minY;
}

void WayPoint::fixedUpdate() {
    GameObject* player = Player.get();
    GameObject* enemy = target.get();
    Camera* camera = cam.get();
    if (!player || !enemy || !camera) return;

    const Vec3 targetPosition = enemy->transform().position();
    const Vec3 playerPosition = player->transform().position();
    isHide = glm::distance(targetPosition, playerPosition) <= Hide_Range;

    pos = camera->worldToScreenPoint(targetPosition + offset);
    // A point behind the camera projects mirrored; put it on the opposite side edge instead.
    if (glm::dot(targetPosition - playerPosition, player->transform().forward()) < 0.f) {
        const int halfWidth = device().screenWidth() / 2;
        // With those bounds, a mirrored x of 400 goes to 1822 and one of 1500 goes to 98.
        pos.x = pos.x < static_cast<float>(halfWidth) ? maxX + kEdgeMargin : minX - kEdgeMargin;
    }
    // The margin lets a pinned marker come to rest just past the bounds, where CheckClamp sees it
    // as off screen; clamped to the bounds themselves it would count as on screen.
    const Vec2 goal{std::clamp(pos.x, minX - kEdgeMargin, maxX + kEdgeMargin),
                    std::clamp(pos.y, minY - kEdgeMargin, maxY + kEdgeMargin)};

    RectTransform& marker = *UIWayPoint->rectTransform();
    // A 0.02 s step covers 80% of the remaining way. The cap stops steps longer than 0.025 s from
    // overshooting.
    const float t = std::min(Time::fixedDeltaTime() * kFollowRate, 1.f);
    // The unshifted place is what gets eased; starting from the shifted one would add the shift
    // again at each step.
    m_followed = glm::mix(followed(), goal, t);
    m_following = true;
    marker.setScreenPosition(m_followed + shift);

    Distance = glm::distance(targetPosition, playerPosition);
    DistanceTxt->text = std::to_string(std::lround(Distance)) + "m";
}

void WayPoint::update() {
    CanvasGroup& group = *Group;
    if (isHide) {
        group.alpha = lerpClamped(group.alpha, 0.f, Time::deltaTime() * kFadeOutRate);
        // A hidden marker skips the edge test, so its arrow angle stays as it was and onClamp is
        // not raised.
        return;
    }
    // Easing towards 1 slows down near the end, so it stops once 0.9 is reached.
    if (group.alpha < kFadeInCeiling) {
        group.alpha = lerpClamped(group.alpha, 1.f, Time::deltaTime() * kFadeInRate);
    }
    CheckClamp();
}

// Before the first step the shift is taken off the marker's own position, as fixedUpdate adds it
// back.
Vec2 WayPoint::followed() const {
    if (m_following) return m_followed;
    const Image* image = UIWayPoint.get();
    return image ? image->rectTransform()->screenPosition() - shift : Vec2(0.f);
}

void WayPoint::CheckClamp() {
    const Vec2 at = followed();
    // The sides are tested before top and bottom, so in a corner the arrow points sideways.
    if (at.x < minX) {
        ClampDirection = 180.f;
    } else if (at.x > maxX) {
        ClampDirection = 0.f;
    } else if (at.y < minY) {
        ClampDirection = 270.f;
    } else if (at.y > maxY) {
        ClampDirection = 90.f;
    } else {
        ClampDirection = -1.f;
    }
    onClamp.invoke();
}

void WayPoint::Clamping() {
    // An exact comparison works because CheckClamp assigns this very value.
    const bool onScreen = ClampDirection == -1.f;
    if (GameObject* arrow = Arrow.get()) {
        arrow->setActive(!onScreen);
        if (!onScreen) arrow->transform().setRotation(fromEuler(Vec3(0.f, 0.f, ClampDirection)));
    }
    if (GameObject* hide = HideOnClamp.get()) hide->setActive(onScreen);
}

}  // namespace lw
