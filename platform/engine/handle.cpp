#include "platform/engine/handle.h"

#include <vector>

namespace lw {

namespace detail {
HandleSlot* g_handleSlots = nullptr;
std::uint32_t g_handleSlotCount = 0;
}  // namespace detail

namespace {

// Objects are created and destroyed on the main thread only, so the table needs no lock.
struct SlotTable {
    std::vector<detail::HandleSlot> slots;
    std::vector<std::uint32_t> freeList;
};

// Never destroyed: handles may still be read while the program exits.
SlotTable& table() {
    static SlotTable* t = new SlotTable;
    return *t;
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
        detail::g_handleSlots = t.slots.data();
        detail::g_handleSlotCount = static_cast<std::uint32_t>(t.slots.size());
    }
    detail::HandleSlot& slot = t.slots[m_handleIndex];
    slot.object = this;
    m_handleGeneration = slot.generation;
}

Object::~Object() {
    auto& t = table();
    detail::HandleSlot& slot = t.slots[m_handleIndex];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    t.freeList.push_back(m_handleIndex);
}

}  // namespace lw
