#pragma once
// Colliders: the shapes the physics service knows, and what a contact reports.
//
// A collider belongs to the nearest enabled Rigidbody on its own object or above it. Without one it
// is static: it does not move by physics, but follows its transform when game code moves it.
// Solid contacts (onCollisionEnter/onCollisionExit) need a dynamic body on at least one side.
// Triggers report overlaps (onTriggerEnter/onTriggerExit) instead of pushing back; at least one
// side of a trigger contact must belong to a Rigidbody, kinematic or not. Reports go to every
// component of the collider's object, and of its body's object when that is another one.
// 2D colliders only ever meet other 2D colliders and are invisible to ray casts and overlaps.
//
// Shape sizes are world sizes times the object's scale at the time the shape is built (enable, a
// setter, or refreshShape()).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace lw {

class Rigidbody;
class GameObject;

namespace detail {
struct ColliderNative;
struct NativeAccess;
}  // namespace detail

struct Bounds {
    Vec3 min{0.f};
    Vec3 max{0.f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
  public:
    ~Collider() override;

    virtual ColliderShape shape() const = 0;

    // Offset of the shape from the object's origin, in the object's local space.
    Vec3 center() const { return m_center; }
    void setCenter(Vec3 center);
    bool isTrigger() const { return m_isTrigger; }
    void setTrigger(bool trigger);
    bool is2D() const { return m_is2D; }
    void setIs2D(bool is2D);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as the physics service sees it now.
    Bounds bounds() const;
    // Rebuilds the shape, for example after the object's scale changed.
    void refreshShape();

  protected:
    Collider();
    void onEnable() override;
    void onDisable() override;
    // A size changed: rebuild the shape if the collider is live.
    void shapeChanged();

  private:
    Vec3 m_center{0.f};
    bool m_isTrigger = false;
    bool m_is2D = false;
    friend struct detail::NativeAccess;
    std::unique_ptr<detail::ColliderNative> m_native;
};

class BoxCollider : public Collider {
  public:
    explicit BoxCollider(Vec3 size = Vec3(1.f), Vec3 center = Vec3(0.f));
    ColliderShape shape() const override { return ColliderShape::Box; }
    Vec3 size() const { return m_size; }
    void setSize(Vec3 size);

  private:
    Vec3 m_size;
};

class SphereCollider : public Collider {
  public:
    explicit SphereCollider(float radius = 0.5f, Vec3 center = Vec3(0.f));
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    float radius() const { return m_radius; }
    void setRadius(float radius);

  private:
    float m_radius;
};

// Capsule along the object's local Y axis; `height` is the full length, caps included.
class CapsuleCollider : public Collider {
  public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.f, Vec3 center = Vec3(0.f));
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    float radius() const { return m_radius; }
    float height() const { return m_height; }
    void setRadius(float radius);
    void setHeight(float height);

  private:
    float m_radius;
    float m_height;
};

// Triangle mesh in the object's local space (level geometry). It never moves by physics: on a
// Rigidbody it follows the body's object like a static collider follows its transform.
class MeshCollider : public Collider {
  public:
    MeshCollider() = default;
    MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    ColliderShape shape() const override { return ColliderShape::Mesh; }
    // Three indices per triangle. Indices past the vertex list drop the mesh with a log line.
    void setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }

  private:
    std::vector<Vec3> m_vertices;
    std::vector<std::uint32_t> m_indices;
};

struct ContactPoint {
    Vec3 point{0.f};
    Vec3 normal{0.f};  // points away from the other collider, towards the one receiving the report
    float separation = 0.f;  // negative when the shapes overlap
};

// What a solid contact reports to each side. The pointers are valid during the notification;
// keep a Ref to hold on to the other collider beyond it.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Collider* thisCollider = nullptr;  // the receiving side's collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
    Vec3 relativeVelocity{0.f};        // other body's velocity minus this one's
    std::vector<ContactPoint> contacts;

    GameObject& gameObject() const;
    Transform& transform() const;
};

}  // namespace lw
