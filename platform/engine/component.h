#pragma once
// Components: the behaviour attached to scene objects. The runtime calls the lifecycle steps below
// in the order the runtime contract fixes (see World).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace lw {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled, awake and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return m_live; }
    // Marked for destruction at the end of the frame; lookups no longer find it.
    bool pendingDestroy() const { return m_pendingDestroy; }

    // Timed routines hosted by this component. Starting one on an inactive object does nothing.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Delayed calls: `fn` runs once after `delay` seconds of game time, then every `repeat` seconds
    // if repeat > 0. They are cancelled when this component is destroyed or by cancelInvoke; the
    // name identifies them for isInvoking and cancelInvoke.
    void invoke(std::string name, float delay, std::function<void()> fn, float repeat = 0.f);
    template <class T>
    void invoke(std::string name, void (T::*member)(), float delay, float repeat = 0.f) {
        T* self = static_cast<T*>(this);
        invoke(
            std::move(name), delay, [self, member] { (self->*member)(); }, repeat);
    }
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;

  protected:
    // Lifecycle steps. The defaults of update, lateUpdate and fixedUpdate take the component off
    // the runtime's per-frame lists, so components that do not override them cost nothing per
    // frame.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() { m_skip |= kSkipUpdate; }
    virtual void lateUpdate() { m_skip |= kSkipLate; }
    virtual void fixedUpdate() { m_skip |= kSkipFixed; }
    virtual void onDestroy() {}

  public:
    // Contact notifications, delivered after each physics step by the physics service.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}

  private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;

    static constexpr std::uint8_t kSkipUpdate = 1, kSkipLate = 2, kSkipFixed = 4;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_live = false;
    bool m_started = false;
    bool m_destroyed = false;       // onDestroy has run
    bool m_pendingDestroy = false;  // marked, torn down at the end of the frame
    bool m_rostered = false;        // on a list of the world's kept by type (findObjectsOfType)
    std::uint8_t m_skip = 0;
    int m_updateIndex = -1, m_lateIndex = -1, m_fixedIndex = -1, m_startIndex = -1;
    std::vector<RoutineId> m_routines;
};

}  // namespace lw
