#pragma once
// Scene objects: a name, a tag, an active flag, a transform and an ordered list of components.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/transform.h"

namespace lw {

class World;

namespace detail {

// What dynamic_cast to one type gave for each class of component: whether an object of that class
// is one, and where it sits inside the object, which is the same for every object of the class.
class CastMemo {
  public:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;  // not of the type
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN + 1;

    std::ptrdiff_t find(const std::type_info* type) const {
        for (std::size_t i = slotOf(type);; ++i) {
            const Entry& e = m_slots[i & (m_slots.size() - 1)];
            if (e.type == type) return e.offset;
            if (!e.type) return kUnknown;
        }
    }
    void add(const std::type_info* type, std::ptrdiff_t offset) {
        if (2 * (m_used + 1) > m_slots.size()) {
            std::vector<Entry> old(2 * m_slots.size());
            old.swap(m_slots);
            m_used = 0;
            for (const Entry& e : old) {
                if (e.type) place(e);
            }
        }
        place({type, offset});
    }

  private:
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = kNone;
    };
    std::size_t slotOf(const std::type_info* type) const {
        return static_cast<std::size_t>(
            (reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 32);
    }
    void place(const Entry& e) {
        std::size_t i = slotOf(e.type);
        while (m_slots[i & (m_slots.size() - 1)].type) ++i;
        m_slots[i & (m_slots.size() - 1)] = e;
        ++m_used;
    }
    std::vector<Entry> m_slots = std::vector<Entry>(16);
    std::size_t m_used = 0;
};

// dynamic_cast<T*> of a component, remembered per class. Lookups by type run many times a frame
// and ask about the same few classes; a dynamic_cast that fails walks the class tree comparing
// type names, a remembered answer is one look-up. One memo per thread, so that loading threads
// may look components up as well.
template <class T>
T* componentCast(Component* c) {
    static thread_local CastMemo memo;
    const std::type_info* type = &typeid(*c);
    const std::ptrdiff_t known = memo.find(type);
    if (known == CastMemo::kNone) return nullptr;
    if (known != CastMemo::kUnknown) {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + known);
    }
    T* t = dynamic_cast<T*>(c);
    memo.add(type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)
                     : CastMemo::kNone);
    return t;
}

}  // namespace detail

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
            if (auto* t = detail::componentCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components) {
            if (c->m_pendingDestroy) continue;
            if (auto* t = detail::componentCast<T>(c.get())) out.push_back(t);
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
        for (const auto& c : m_components) {
            if (c->m_pendingDestroy) continue;
            if (auto* t = detail::componentCast<T>(c.get())) out.push_back(t);
        }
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
    std::size_t m_worldIndex = 0;  // its place in the world's list, which destruction reorders
    std::uint64_t m_created = 0;   // how many objects the world made before it: creation order
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace lw
