/*
 * Forwards a component's requests to its game object and that object's world, where routines and
 * delayed calls are scheduled. Most of these calls dereference both pointers, so the component
 * must already be attached to an object in a world. The destructor and setEnabled test the
 * pointers first and also work on a detached component.
 */
#include "platform/engine/component.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace lw {

Component::~Component() {
    if (m_rostered && m_gameObject && m_gameObject->world()) m_gameObject->world()->unroster(*this);
}

Transform& Component::transform() const {
    return m_gameObject->transform();
}

World& Component::world() const {
    return *m_gameObject->world();
}

const std::string& Component::name() const {
    return m_gameObject->name();
}

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_gameObject && m_gameObject->world()) m_gameObject->world()->refresh(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    return RoutineHandle(world().routines().start(*this, std::move(routine)));
}

void Component::stopRoutine(RoutineHandle handle) {
    world().routines().stop(handle.id());
}

void Component::stopAllRoutines() {
    world().routines().stopAll(*this);
}

void Component::invoke(std::string name, float delay, std::function<void()> fn, float repeat) {
    World& w = world();
    // The scheduler takes an absolute due time: a delay of 2.5 requested at game time 10 is passed
    // as 12.5.
    w.routines().invoke(*this, std::move(name), w.time() + delay, repeat, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) {
    world().routines().cancelInvoke(*this, &name);
}

void Component::cancelInvoke() {
    world().routines().cancelInvoke(*this, nullptr);
}

bool Component::isInvoking(const std::string& name) const {
    return world().routines().isInvoking(*this, name);
}

}  // namespace lw
