/*
 * Holds local position, rotation and scale as the source and derives the world matrix and rotation
 * from them on demand. The local setters first collect an owed pose, then store the value and mark
 * this node and its descendants dirty; the next world read rebuilds what is stale, going up the
 * parent chain. World setters convert into the parent's space and end in the local setters.
 * Changes of parent or sibling order are also reported to the world, which keeps the roots and the
 * walk order.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace lw {

void Transform::markDirty() {
    // A dirty node's descendants are dirty too (a clean node always has clean ancestors), so the
    // walk can stop at the first node that is already dirty.
    // A clean node is one whose world values someone may have read: each time one turns dirty
    // its version moves on.
    if (m_dirty) return;
    m_dirty = true;
    ++m_version;
    for (Transform* c : m_children) c->markDirty();
}

void Transform::deferPose(DeferredPose* source) {
    if (m_deferred && m_deferred != source && source) m_deferred->settle();
    // Stored after the old source has settled, since settling may clear m_deferred on this
    // transform.
    m_deferred = source;
    if (source) markDirty();
}

void Transform::setLocalPosition(Vec3 p) {
    // An owed pose written after this one would overwrite p, so it is collected first; the other
    // local setters do the same.
    settle();
    m_localPosition = p;
    markDirty();
}

void Transform::setLocalRotation(Quat q) {
    settle();
    m_localRotation = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    settle();
    m_localScale = s;
    markDirty();
}

const Mat4& Transform::updateWorld() const {
    // Comes before the dirty test because settling may change the local values and dirty the node.
    settle();
    if (m_dirty) {
        // Translation * rotation * scale, written out: the rotation's columns scaled, the
        // position beside them.
        const glm::mat3 r = glm::mat3_cast(m_localRotation);
        const Mat4 local(Vec4(r[0] * m_localScale.x, 0.f), Vec4(r[1] * m_localScale.y, 0.f),
                         Vec4(r[2] * m_localScale.z, 0.f), Vec4(m_localPosition + 0.f, 1.f));
        if (m_parent) {
            // Asking the parent brings it up to date first, so a node never turns clean below a
            // dirty ancestor.
            m_world = m_parent->localToWorld() * local;
            // Composed from the rotations, because the matrix also holds the scale of the whole
            // chain.
            m_worldRotation = glm::normalize(m_parent->rotation() * m_localRotation);
        } else {
            m_world = local;
            m_worldRotation = m_localRotation;
        }
        m_dirty = false;
    }
    return m_world;
}

Vec3 Transform::lossyScale() const {
    const Mat4& m = localToWorld();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::setPosition(Vec3 p) {
    if (m_parent) {
        // With an unrotated parent at (10, 0, 0) and scale 2, world (14, 0, 0) becomes local (2,
        // 0, 0).
        setLocalPosition(Vec3(glm::inverse(m_parent->localToWorld()) * Vec4(p, 1.f)));
    } else {
        setLocalPosition(p);
    }
}

void Transform::setRotation(Quat q) {
    if (m_parent) {
        // World rotation is parent times local, so the parent's inverse goes on the left.
        setLocalRotation(glm::inverse(m_parent->rotation()) * q);
    } else {
        setLocalRotation(q);
    }
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::translate(Vec3 delta, Space space) {
    // The offset is turned into world space but not scaled.
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat q = fromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes, on the left, as below, about
        // the world's.
        setLocalRotation(localRotation() * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = angleAxis(degrees, axis);
    if (space == Space::Self) {
        setLocalRotation(localRotation() * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    // Around the origin, a half turn about the y axis takes (1, 0, 0) to (-1, 0, 0). Moving leaves
    // the rotation alone, so the next line still reads the old one.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 dir = worldTarget - position();
    // A target closer than 1e-6 gives no usable direction, and the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(lookRotation(dir, worldUp));
}

void Transform::detachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    m_parent = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == m_parent) return;
    if (parent && (parent == this || parent->isChildOf(*this))) return;  // would make a cycle
    // Read while the old parent is still linked; afterwards these world values could not be
    // recovered.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    World* world = m_owner.world();
    bool wasRoot = m_parent == nullptr;
    detachFromParent();
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    // markDirty returns at once on a dirty node; with the flag cleared it is sure to reach the
    // children and move the version on.
    m_dirty = false;
    markDirty();
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1.f);
        // World scale 3 under a parent of scale 2 becomes local 1.5. The lower bound keeps a
        // parent scale of zero from dividing by zero.
        setLocalScale(worldScale / glm::max(parentScale, Vec3(1e-6f)));
    }
    if (world) world->onParentChanged(m_owner, wasRoot);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

int Transform::siblingIndex() const {
    if (!m_parent) return 0;
    auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    s.erase(std::find(s.begin(), s.end(), this));
    // The index counts among the others, this one being out already: in A, B, C, moving A to 1
    // gives B, A, C. Negative values mean the front, and setAsLastSibling relies on large ones
    // being cut to the end.
    std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), s.size());
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), this);
    if (World* world = m_owner.world()) world->onTreeReordered();
}

// An empty path returns this transform. Each level follows the first child of the name, without
// trying a namesake if the rest of the path fails there.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->m_children) {
            if (c->m_owner.name() == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = m_parent; t; t = t->m_parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

}  // namespace lw
