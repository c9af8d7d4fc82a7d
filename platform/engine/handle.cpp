#include "platform/engine/handle.h"

#include <vector>

namespace lw {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Objects are created and destroyed on the main thread only, so the table needs no lock.
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeList;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

}  // namespace

Object::Object() {
    auto& t = table();
    if (!t.freeList.empty()) {
        m_handleIndex = t.freeList.back();
        t.freeList.pop_back();
    } else {
        m_handleIndex = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[m_handleIndex];
    slot.object = this;
    m_handleGeneration = slot.generation;
}

Object::~Object() {
    auto& t = table();
    Slot& slot = t.slots[m_handleIndex];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    t.freeList.push_back(m_handleIndex);
}

namespace detail {
Object* resolveHandle(std::uint32_t index, std::uint32_t generation) {
    auto& t = table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}
}  // namespace detail

}  // namespace lw
