// The contact table: pairs touching after each step, their enter and exit notifications, and the
// pairs that must never meet.

#include <algorithm>

#include "platform/physics/physics_impl.h"

namespace lw::detail {

namespace {

// Solid contacts count as touching up to this gap, so resting bodies do not flicker.
constexpr float kContactSlop = 0.01f;

// The colliders a Bullet object stands for.
template <class F>
bool anyCollider(const ObjectInfo& info, F&& f) {
    if (info.collider) return f(*info.collider);
    if (info.body) {
        for (Collider* c : native(*info.body).children) {
            if (f(*c)) return true;
        }
    }
    return false;
}

std::uint64_t pairKey(const Collider& a, const Collider& b) {
    return (static_cast<std::uint64_t>(a.handleIndex()) << 32) | b.handleIndex();
}

Vec3 velocityOf(const Collider& c) {
    const ColliderNative& n = native(c);
    if (!n.body) return Vec3(0.f);
    const BodyNative& bn = native(*n.body);
    return bn.body ? fromBt(bn.body->getLinearVelocity()) : Vec3(0.f);
}

// Every component of the collider's object hears it, and those of its body's object.
template <class F>
void toSide(Collider& side, F&& call) {
    GameObject* first = &side.gameObject();
    Rigidbody* body = native(side).body;
    GameObject* second = body ? &body->gameObject() : nullptr;
    if (second == first) second = nullptr;
    for (GameObject* target : {first, second}) {
        if (!target || !target->activeInHierarchy()) continue;
        std::vector<Ref<Component>> list;
        list.reserve(target->components().size());
        for (const auto& comp : target->components()) list.emplace_back(comp.get());
        for (auto& ref : list) {
            Component* comp = ref.get();
            if (!comp || !target->activeInHierarchy()) continue;
            call(*comp);
        }
    }
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
        return false;
    }
    const ObjectInfo* a = infoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ObjectInfo* b = infoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    if (a->is2D != b->is2D) return false;
    if (a->body && a->body == b->body) return false;  // a body never meets its own triggers
    // The parts of one figure pass through each other: its joints keep it in shape, and the
    // contacts between its own limbs would cost a falling body as much as all the rest.
    if (a->body && b->body) {
        const BodyProxy* figure = native(*a->body).proxy;
        if (figure && figure == native(*b->body).proxy) return false;
    }
    return !anyCollider(*a, [&](const Collider& ca) {
        return anyCollider(*b, [&](const Collider& cb) { return ignoring(ca, cb); });
    });
}

void PhysicsImpl::processContacts() {
    ++stamp;
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const ObjectInfo* i0 = infoOf(m->getBody0());
        const ObjectInfo* i1 = infoOf(m->getBody1());
        if (!i0 || !i1) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            Collider* c0 = resolveCollider(*i0, pt.m_index0);
            Collider* c1 = resolveCollider(*i1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->isTrigger() || c1->isTrigger();
            const float distance = pt.getDistance();
            if (distance > (trigger ? 0.f : kContactSlop)) continue;
            Vec3 normal = fromBt(pt.m_normalWorldOnB);  // towards body 0
            if (c1->handleIndex() < c0->handleIndex()) {
                std::swap(c0, c1);
                normal = -normal;
            }
            auto [it, inserted] = pairs.try_emplace(pairKey(*c0, *c1));
            Pair& p = it->second;
            if (inserted) {
                p.a = c0;
                p.b = c1;
                p.trigger = trigger;
                ++native(*c0).pairs;
                ++native(*c1).pairs;
            }
            if (p.stamp != stamp) {
                p.stamp = stamp;
                p.contacts.clear();
                p.relativeVelocity = velocityOf(*c1) - velocityOf(*c0);
            }
            if (!trigger && p.contacts.size() < 4) {
                const Vec3 point =
                    (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f;
                p.contacts.push_back({point, normal, distance});
            }
        }
    }

    std::vector<Notice> exits, enters;
    for (auto it = pairs.begin(); it != pairs.end();) {
        Pair& p = it->second;
        if (p.stamp != stamp) {
            exits.push_back(endPair(it->first, p));
            it = pairs.erase(it);
            continue;
        }
        if (p.fresh) {
            p.fresh = false;
            enters.push_back({p.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, it->first, p.a,
                              p.b, p.relativeVelocity, p.contacts});
        }
        ++it;
    }
    // Deterministic order whatever the table's layout.
    auto byKey = [](const Notice& x, const Notice& y) { return x.key < y.key; };
    std::sort(exits.begin(), exits.end(), byKey);
    std::sort(enters.begin(), enters.end(), byKey);
    for (Notice& e : exits) deliver(e);
    for (Notice& e : enters) {
        // An earlier handler may have ended this contact already (and reported its exit).
        if (!pairs.contains(e.key)) continue;
        deliver(e);
    }
}

// A pair leaving the table: its colliders count one pair fewer, and its exit is to be told.
PhysicsImpl::Notice PhysicsImpl::endPair(std::uint64_t key, const Pair& p) {
    if (Collider* a = p.a.get()) --native(*a).pairs;
    if (Collider* b = p.b.get()) --native(*b).pairs;
    return {
        p.trigger ? Kind::TriggerExit : Kind::CollisionExit, key, p.a, p.b, p.relativeVelocity, {}};
}

// The pair of a collider that stops taking part ends now, with its exit.
void PhysicsImpl::dropPairs(Collider& c) {
    if (native(c).pairs == 0) return;
    std::vector<Notice> exits;
    for (auto it = pairs.begin(); it != pairs.end();) {
        Pair& p = it->second;
        if (p.a.get() != &c && p.b.get() != &c) {
            ++it;
            continue;
        }
        exits.push_back(endPair(it->first, p));
        it = pairs.erase(it);
    }
    native(c).pairs = 0;
    if (unloading) return;  // a scene going away tells nobody
    std::sort(exits.begin(), exits.end(),
              [](const Notice& x, const Notice& y) { return x.key < y.key; });
    for (Notice& e : exits) deliver(e);
}

void PhysicsImpl::deliver(const Notice& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    switch (e.kind) {
        case Kind::TriggerEnter:
            toSide(*a, [&](Component& c) {
                if (Collider* other = e.b.get()) c.onTriggerEnter(*other);
            });
            toSide(*b, [&](Component& c) {
                if (Collider* other = e.a.get()) c.onTriggerEnter(*other);
            });
            break;
        case Kind::TriggerExit:
            toSide(*a, [&](Component& c) {
                if (Collider* other = e.b.get()) c.onTriggerExit(*other);
            });
            toSide(*b, [&](Component& c) {
                if (Collider* other = e.a.get()) c.onTriggerExit(*other);
            });
            break;
        case Kind::CollisionEnter:
        case Kind::CollisionExit: {
            const bool enter = e.kind == Kind::CollisionEnter;
            Collision forA{b, a, native(*b).body, e.relativeVelocity, e.contacts};
            Collision forB{a, b, native(*a).body, -e.relativeVelocity, e.contacts};
            for (ContactPoint& p : forB.contacts) p.normal = -p.normal;
            toSide(*a, [&](Component& c) {
                if (!e.b.get()) return;
                enter ? c.onCollisionEnter(forA) : c.onCollisionExit(forA);
            });
            toSide(*b, [&](Component& c) {
                if (!e.a.get()) return;
                enter ? c.onCollisionEnter(forB) : c.onCollisionExit(forB);
            });
            break;
        }
    }
}

void PhysicsImpl::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    for (const auto& [x, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        Collider* y = other;  // a lambda may not capture a structured binding before clang 16
        auto& list = native(*x).ignored;
        std::erase_if(list, [&](const Ref<Collider>& r) { return !r || r.get() == y; });
        if (ignore) list.emplace_back(y);
    }
    flush();
    auto objectOf = [](Collider& c) -> btCollisionObject* {
        ColliderNative& n = native(c);
        if (n.inWorld) return n.object.get();
        if (n.inCompound && n.body && native(*n.body).inWorld) return native(*n.body).body.get();
        return nullptr;
    };
    btCollisionObject* oa = objectOf(a);
    btCollisionObject* ob = objectOf(b);
    if (!oa || !ob || oa == ob) return;
    if (ignore) {
        if (oa->getBroadphaseHandle() && ob->getBroadphaseHandle()) {
            dynamics->getPairCache()->removeOverlappingPair(
                oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), dispatcher.get());
        }
    } else {
        // The broadphase only pairs new overlaps: make this one new again.
        dynamics->refreshBroadphaseProxy(oa);
    }
}

}  // namespace lw::detail
