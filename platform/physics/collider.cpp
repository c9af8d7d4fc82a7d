/*
 * Connects collider components to the physics service and holds their shape settings. Enabling
 * registers a collider with PhysicsImpl and disabling removes it; a non-null m_native->physics is
 * what the code takes as live. Setters store their value first and then call shapeChanged(), which
 * passes the change on only for a live collider. Queries on a live collider flush the service
 * before they read native state, and otherwise answer from the transforms.
 */
#include "platform/physics/collider.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_impl.h"

namespace lw {

Collider::Collider() : m_native(std::make_unique<detail::ColliderNative>()) {}

Collider::~Collider() {
    // The runtime always disables a live collider before freeing it; this only guards against a
    // collider freed behind its back, so that Bullet never keeps pointing at it.
    if (m_native->physics) m_native->physics->removeCollider(*this);
}

void Collider::onEnable() {
    detail::PhysicsImpl::of(world().system<PhysicsWorld>()).addCollider(*this);
}

void Collider::onDisable() {
    if (m_native->physics) m_native->physics->removeCollider(*this);
}

// Before the collider is enabled this does nothing, which lets the constructors use the ordinary
// setters.
void Collider::shapeChanged() {
    if (m_native->physics) m_native->physics->colliderChanged(*this);
}

void Collider::setCenter(Vec3 center) {
    m_center = center;
    shapeChanged();
}

void Collider::setTrigger(bool trigger) {
    // Setting the same value again costs no rebuild; the centre and size setters have no such
    // check.
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    shapeChanged();
}

void Collider::setIs2D(bool is2D) {
    if (m_is2D == is2D) return;
    m_is2D = is2D;
    shapeChanged();
}

void Collider::refreshShape() {
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (m_native->physics) {
        m_native->physics->flush();
        return m_native->body;
    }
    // While not live, the owner is found by walking up from the collider's own object. Disabled
    // bodies are passed over, so an enabled one further up can be the answer.
    for (Transform* t = &transform(); t; t = t->parent()) {
        for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>()) {
            if (rb->enabled()) return rb;
        }
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    Bounds out;
    detail::ColliderNative& n = *m_native;
    // Without a live shape the box shrinks to a single point at the collider's centre.
    if (!n.physics) {
        out.min = out.max = transform().transformPoint(m_center);
        return out;
    }
    n.physics->flush();
    if (!n.shape) {
        out.min = out.max = transform().transformPoint(m_center);
        return out;
    }
    btTransform pose;
    // A shape inside a compound has no pose of its own: it is the body's pose times the child's
    // local transform, found by this collider's index in the body's children.
    if (n.inCompound && n.body) {
        detail::BodyNative& bn = detail::native(*n.body);
        int index = -1;
        for (std::size_t i = 0; i < bn.children.size(); ++i) {
            if (bn.children[i] == this) index = static_cast<int>(i);
        }
        if (!bn.body || index < 0) return out;
        // A held body must be posed before its world transform is read, or the box would be taken
        // from an earlier pose.
        if (bn.held) n.physics->poseHeld(*n.body);
        pose = bn.body->getWorldTransform() * bn.childTransform(index);
    } else if (n.object) {
        pose = n.object->getWorldTransform();
    } else {
        return out;
    }
    btVector3 lo, hi;
    // The box is aligned to the world axes, so it grows with rotation: a unit cube turned 45
    // degrees about Y measures about 1.41 along X and Z.
    n.shape->getAabb(pose, lo, hi);
    out.min = detail::fromBt(lo);
    out.max = detail::fromBt(hi);
    return out;
}

// Needs `collider` to be set; a default-built Collision holds null there.
GameObject& Collision::gameObject() const {
    return collider->gameObject();
}

Transform& Collision::transform() const {
    return collider->transform();
}

// The size is initialized before the body runs, so it is in place when setCenter() reports a
// change.
BoxCollider::BoxCollider(Vec3 size, Vec3 center) : m_size(size) {
    setCenter(center);
}

void BoxCollider::setSize(Vec3 size) {
    m_size = size;
    shapeChanged();
}

SphereCollider::SphereCollider(float radius, Vec3 center) : m_radius(radius) {
    setCenter(center);
}

void SphereCollider::setRadius(float radius) {
    m_radius = radius;
    shapeChanged();
}

CapsuleCollider::CapsuleCollider(float radius, float height, Vec3 center)
    : m_radius(radius), m_height(height) {
    setCenter(center);
}

void CapsuleCollider::setRadius(float radius) {
    m_radius = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    m_height = height;
    shapeChanged();
}

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    setMesh(std::move(vertices), std::move(indices));
}

// Both lists are replaced before the single shapeChanged(), so no rebuild pairs new vertices with
// old indices.
void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    shapeChanged();
}

}  // namespace lw
