#pragma once
// The pose of a scene object and its place in the hierarchy. World values are derived from the
// parent chain and cached until something above changes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace lw {

class GameObject;

enum class Space { Self, World };

// Something that owes transforms their local pose and writes it only once someone needs it: an
// animator whose latest frame nobody has looked at yet. `settle` writes the pose (and forgets the
// debt on every transform it owed).
class DeferredPose {
  public:
    virtual ~DeferredPose() = default;
    virtual void settle() = 0;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }

    // Local pose, relative to the parent.
    Vec3 localPosition() const {
        settle();
        return m_localPosition;
    }
    Quat localRotation() const {
        settle();
        return m_localRotation;
    }
    Vec3 localScale() const {
        settle();
        return m_localScale;
    }
    Vec3 localEulerAngles() const { return toEuler(localRotation()); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(fromEuler(degrees)); }

    // World pose.
    Vec3 position() const { return Vec3(localToWorld()[3]); }
    Quat rotation() const {
        localToWorld();
        return m_worldRotation;
    }
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    void setForward(Vec3 direction) { setRotation(lookRotation(direction)); }

    const Mat4& localToWorld() const {
        if (m_dirty || m_deferred) [[unlikely]]
            return updateWorld();
        return m_world;
    }
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1.f)); }
    Vec3 inverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1.f)); }
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 worldTarget, Vec3 worldUp = kUp);
    void lookAt(const Transform& target, Vec3 worldUp = kUp) { lookAt(target.position(), worldUp); }

    // Hierarchy. Re-parenting keeps the world pose unless `keepWorldPose` is false, in which case
    // the local values stay and the object moves with its new parent.
    Transform* parent() const { return m_parent; }
    void setParent(Transform* parent, bool keepWorldPose = true);
    Transform& root();
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform& child(int index) const { return *m_children.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return m_children; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(static_cast<int>(1u << 30)); }
    // Direct child by name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

    // From now until `source` settles, this transform's local pose is owed by it: the first read
    // or write of the pose here or below asks it to settle first. The world values below are
    // dirtied at once. A debt to another source is settled before it is replaced. Null forgets the
    // debt without settling it.
    void deferPose(DeferredPose* source);
    bool posePending() const { return m_deferred != nullptr; }

    // Changes whenever the world pose may have changed: a local position, rotation or scale set
    // here or above, a new parent, a pose owed. Read after reading the pose, it says whether the
    // pose read then still holds: while the number stays the same, so do the world values, to
    // the bit. Never 0.
    std::uint64_t poseVersion() const { return m_version; }

  private:
    friend class World;
    void markDirty();
    const Mat4& updateWorld() const;
    void detachFromParent();
    void settle() const {
        if (m_deferred) [[unlikely]]
            m_deferred->settle();
    }

    GameObject& m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{0.f};
    Quat m_localRotation = identityRotation();
    Vec3 m_localScale{1.f};
    mutable Mat4 m_world{1.f};
    mutable Quat m_worldRotation = identityRotation();
    mutable bool m_dirty = true;
    // Counts the moments this node went from clean to dirty (it starts dirty).
    std::uint64_t m_version = 1;
    DeferredPose* m_deferred = nullptr;
};

}  // namespace lw
