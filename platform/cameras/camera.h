#pragma once
// A perspective camera: what the object it sits on sees, and the mapping between the world and the
// pixels of the screen it shows. The camera looks along its object's +Z with +Y up. Screen points
// are in pixels from the bottom-left corner; their z is the depth along the camera's forward axis
// (negative behind the camera).

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ray.h"

namespace lw {

struct ScreenSize {
    int width = 1280;
    int height = 720;
};

// Matrices for an OpenGL renderer. The game's axes (+Z forward, +X right) turn the other way to
// OpenGL's eye space (-Z forward), so the view matrix mirrors Z: triangles that face the camera in
// the game's convention arrive with the opposite winding to OpenGL's default front face.
Mat4 viewMatrixFor(Vec3 position, Quat rotation);
// Vertical field of view in degrees; clip depth -1..1.
Mat4 perspectiveMatrix(float fieldOfView, float aspect, float nearPlane, float farPlane);

class Camera : public Component {
  public:
    // The camera on the active object tagged "MainCamera", if it is enabled.
    static Camera* main();

    // The screen every camera shows unless given its own size; the device layer keeps it current.
    static ScreenSize defaultScreenSize();
    static void setDefaultScreenSize(ScreenSize size);

    // Vertical, in degrees (0, 180).
    float fieldOfView() const { return m_fieldOfView; }
    void setFieldOfView(float degrees);
    float nearClipPlane() const { return m_near; }
    float farClipPlane() const { return m_far; }
    void setClipPlanes(float nearPlane, float farPlane);

    int pixelWidth() const;
    int pixelHeight() const;
    // A screen of its own (a render target); useDefaultScreen() goes back to the shared one.
    void setPixelSize(ScreenSize size);
    void useDefaultScreen() { m_ownSize = false; }
    float aspect() const;

    Vec3 worldToScreenPoint(Vec3 world) const;
    // `screen.z` is the depth along the forward axis of the world point wanted.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // From the near plane through the screen point.
    Ray screenPointToRay(Vec2 screen) const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

  private:
    // Camera-space direction through a screen point, with z = 1.
    Vec3 throughScreen(Vec2 screen) const;

    float m_fieldOfView = 60.f;
    float m_near = 0.3f;
    float m_far = 1000.f;
    bool m_ownSize = false;
    ScreenSize m_size;
};

}  // namespace lw
