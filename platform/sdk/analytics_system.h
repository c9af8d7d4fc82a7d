#pragma once
// Puts the analytics queue on disk when the program goes to the background or closes, the two
// moments after which a phone may end the process without warning.

#include "platform/engine/world.h"

namespace lw {

class AnalyticsSystem : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Game;
    explicit AnalyticsSystem(World& world);
    ~AnalyticsSystem() override;

  private:
    World& m_world;
    int m_suspended = 0;
    int m_quitting = 0;
};

}  // namespace lw
