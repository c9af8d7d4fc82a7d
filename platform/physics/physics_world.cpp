/*
 * Public face of the physics service: calls are passed to the PhysicsImpl behind m_impl, which
 * owns the Bullet world, while the solver's iteration count is read and written straight in
 * Bullet's solver info. What is decided here is small: clamping or rejecting settings, and the
 * order of work in a manual transform sync.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_impl.h"

namespace lw {

using detail::fromBt;

PhysicsWorld::PhysicsWorld(World& world) : m_impl(std::make_unique<detail::PhysicsImpl>(world)) {}

// Defaulted here because deleting the implementation needs PhysicsImpl as a complete type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) {
    m_impl->step(dt);
}

void PhysicsWorld::sceneUnloaded() {
    m_impl->unloading = false;
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(m_impl->dynamics->getGravity());
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    m_impl->setGravity(gravity);
}

int PhysicsWorld::solverIterations() const {
    return m_impl->dynamics->getSolverInfo().m_numIterations;
}

void PhysicsWorld::setSolverIterations(int iterations) {
    // Kept within 1 to 200: 0 becomes 1, 500 becomes 200.
    m_impl->dynamics->getSolverInfo().m_numIterations = std::clamp(iterations, 1, 200);
}

int PhysicsWorld::jointSolverIterations() const {
    // The initial -1 means joints have no count of their own, so the solver's general count is
    // reported.
    return m_impl->jointIterations > 0 ? m_impl->jointIterations : solverIterations();
}

void PhysicsWorld::setJointSolverIterations(int iterations) {
    m_impl->setJointIterations(iterations);
}

int PhysicsWorld::solverThreads() const {
    return m_impl->dynamics->solverThreads();
}

void PhysicsWorld::setSolverThreads(int threads) {
    m_impl->dynamics->setSolverThreads(threads);
}

float PhysicsWorld::sleepDelay() const {
    return m_impl->dynamics->sleepDelay();
}

void PhysicsWorld::setSleepDelay(float seconds) {
    // Zero, negative, NaN or infinite input keeps the previous delay; the comparison alone would
    // let infinity through.
    if (std::isfinite(seconds) && seconds > 0.f) m_impl->dynamics->setSleepDelay(seconds);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers) {
    return m_impl->raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggers triggers) {
    return m_impl->raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(Vec3 center, float radius,
                                                       std::uint32_t layerMask,
                                                       QueryTriggers triggers) {
    return m_impl->overlapSphere(center, radius, layerMask, triggers);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    m_impl->ignoreCollision(a, b, ignore);
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    // Searches both colliders' lists, so the argument order does not matter.
    return detail::ignoring(a, b);
}

void PhysicsWorld::syncTransforms() {
    // Pending builds come first, so the sync works on up-to-date bodies and shapes.
    m_impl->flush();
    m_impl->syncToBullet(true);
    // needsPose() takes a proxy box stamped with the current count as fresh; moving on makes older
    // boxes stale.
    ++m_impl->poseStamp;
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    return m_impl->stats();
}

}  // namespace lw
