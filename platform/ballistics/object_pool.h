#pragma once
// A pool of copies of one template (muzzle flashes, spent shells): made inactive up front, handed
// out one at a time, and free again as soon as they are inactive. An empty pool grows.

#include <vector>

#include "platform/engine/world.h"

namespace lw {

class ObjectPool : public Component {
  public:
    // ---- scene data ----
    ObjectTemplate objectTemplate;
    int initialSize = 5;

    // An inactive copy for the caller to place and activate; a new one when all are in use.
    // Null only without a template.
    GameObject* GetPooledObject();

    int size() const { return static_cast<int>(m_objects.size()); }

  protected:
    void awake() override;

  private:
    GameObject* grow();

    std::vector<Ref<GameObject>> m_objects;
};

}  // namespace lw
