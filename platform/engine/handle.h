#pragma once
// Weak handles to engine objects that may be destroyed: an index into a process-wide slot table
// plus the generation the slot had when the handle was taken. Destroying the target bumps the
// generation, so every outstanding handle reads as empty from then on.

#include <cassert>
#include <cstdint>
#include <type_traits>

namespace lw {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t handleIndex() const { return m_handleIndex; }
    std::uint32_t handleGeneration() const { return m_handleGeneration; }

  private:
    std::uint32_t m_handleIndex;
    std::uint32_t m_handleGeneration;
};

namespace detail {
struct HandleSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// The slot table (see handle.cpp), read inline: every handle access goes through here.
extern HandleSlot* g_handleSlots;
extern std::uint32_t g_handleSlotCount;

// The object living in `index` if its generation is still `generation`, else null.
inline Object* resolveHandle(std::uint32_t index, std::uint32_t generation) {
    if (index >= g_handleSlotCount) return nullptr;
    const HandleSlot& slot = g_handleSlots[index];
    return slot.generation == generation ? slot.object : nullptr;
}
}  // namespace detail

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT(google-explicit-constructor): a handle stands in for a pointer
        if (target) {
            m_index = target->handleIndex();
            m_generation = target->handleGeneration();
        }
    }
    Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT(google-explicit-constructor)

    T* get() const {
        if (m_generation == 0) return nullptr;
        return static_cast<T*>(detail::resolveHandle(m_index, m_generation));
    }
    // Reaching through an empty handle is a programming error: code that may find its target gone
    // tests the handle (or uses get()) first.
    T* operator->() const {
        T* target = get();
        assert(target && "member access through an empty handle");
        return target;
    }
    T& operator*() const {
        T* target = get();
        assert(target && "dereference of an empty handle");
        return *target;
    }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { m_generation = 0; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;  // 0 never names a live object
};

}  // namespace lw
