#pragma once
// What the rewarded-ad panels pay into besides coins and the mission prize: the prize wheel (an
// unpaid spin) and the weapon shop (one more watched video for the shown weapon). Those classes
// implement these, so the panels can hold them without the ads sitting above the menus and
// rewards that show ads themselves.

#include <type_traits>

#include "platform/engine/handle.h"

namespace lw {

class UnpaidSpinTarget {
  public:
    virtual ~UnpaidSpinTarget() = default;
    // `paid` false: a spin that charges nothing.
    virtual void Spin(bool paid) = 0;
};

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
