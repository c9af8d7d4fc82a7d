#pragma once
// Hands the game's scope (the dynamic scope of the ballistics package) to the renderer's scope view
// every frame, when a scene has one. Scenes without a scope leave the view to whoever fills it.

#include "platform/engine/world.h"

namespace lw {

class ScopeBridge : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Render;
    explicit ScopeBridge(World& world) : m_world(world) {}
    void lateFrame() override;

  private:
    World& m_world;
};

}  // namespace lw
