#include "platform/ballistics/object_pool.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace lw {

void ObjectPool::awake() {
    for (int i = 0; i < initialSize; ++i) {
        if (!grow()) break;
    }
}

GameObject* ObjectPool::grow() {
    if (!objectTemplate) {
        log::warn("pool \"", name(), "\": no template to make objects from");
        return nullptr;
    }
    // Deactivated while it is built, so a pooled copy does not wake until it is handed out.
    const ObjectTemplate inactive{objectTemplate.name, [this](GameObject& root) {
                                      objectTemplate.build(root);
                                      root.setActive(false);
                                  }};
    GameObject& copy = world().instantiate(inactive, &transform());
    m_objects.emplace_back(copy);
    return &copy;
}

GameObject* ObjectPool::GetPooledObject() {
    // Copies destroyed by someone else are forgotten.
    std::erase_if(m_objects, [](const Ref<GameObject>& r) { return !r || r->pendingDestroy(); });
    for (const Ref<GameObject>& ref : m_objects) {
        if (!ref->activeSelf()) return ref.get();
    }
    return grow();
}

}  // namespace lw
