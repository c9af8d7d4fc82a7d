#pragma once
// The weapon shop as the rewarded-ad panels see it: one more watched video for the shown weapon.
// The shop implements this, so the panels can hold it although the shop sits above them (it
// shows ads itself).

#include <type_traits>

#include "platform/engine/handle.h"

namespace lw {

class WatchedAdTarget {
  public:
    virtual ~WatchedAdTarget() = default;
    virtual void CheckWatchedAdofSpecificWeapon() = 0;
};

// A weak handle to a component, seen through one of the interfaces above.
template <class I>
class TargetRef {
  public:
    TargetRef() = default;
    template <class T>
    requires std::is_base_of_v<Object, T> && std::is_base_of_v<I, T> TargetRef(
        T* target)  // NOLINT(google-explicit-constructor): stands in for a pointer
        : m_object(target), m_target(target) {}

    I* get() const { return m_object ? m_target : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

  private:
    Ref<Object> m_object;
    I* m_target = nullptr;
};

}  // namespace lw
