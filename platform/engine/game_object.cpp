/*
 * Applies tag, active-flag and component changes to a scene object and passes them to its world
 * when it has one.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/world.h"

namespace lw {

GameObject::GameObject(World* world, std::string name) : m_world(world), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    if (tag == m_tag) return;
    std::string old = std::move(m_tag);
    m_tag = std::move(tag);
    if (m_world) m_world->onTagChanged(*this, old);
}

void GameObject::setActive(bool active) {
    if (m_world) {
        m_world->setActive(*this, active);
    } else {
        m_activeSelf = active;
    }
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // The owner link is set before the world is told, so the world receives a component that
    // already knows its object.
    component->m_gameObject = this;
    Component& c = *component;
    m_components.push_back(std::move(component));
    if (m_world) m_world->onComponentAttached(c);
}

}  // namespace lw
