#pragma once
// Scene objects: a name, a tag, an active flag, a transform and an ordered list of components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/transform.h"

namespace lw {

class World;

class GameObject : public Object {
  public:
    GameObject(World* world, std::string name);
    ~GameObject() override;

    World* world() const { return m_world; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    // Physics layer 0..31, for ray-cast masks.
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);

    // Adds a component. On an object that is active in a running scene its creation and enabling
    // steps run before this returns.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : m_components) {
            if (c->m_pendingDestroy) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components) {
            if (c->m_pendingDestroy) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : m_transform.children()) {
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    // This object first, then up the parent chain.
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &m_transform; t; t = t->parent()) {
            if (T* c = t->gameObject().getComponent<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    bool pendingDestroy() const { return m_pendingDestroy; }
    bool survivesSceneLoad() const { return m_survivesLoad; }

  private:
    friend class World;
    friend class Component;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* c : m_transform.children()) {
            c->gameObject().collectInChildren(out, includeInactive);
        }
    }
    void attach(std::unique_ptr<Component> component);

    World* m_world;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;  // set by the world once the object is part of a live scene
    bool m_pendingDestroy = false;
    bool m_survivesLoad = false;
    std::size_t m_worldIndex = 0;
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace lw
