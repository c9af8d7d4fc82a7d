#pragma once
// The briefing typewriter on the objective panel.

#include "platform/engine/world.h"

namespace lw {

class TypeWriterEffect : public Component {
  public:
    // The briefing has been typed out once in this run. Never cleared: it outlives the scene, and
    // the parachutists read it to know that play has begun.
    static inline bool stoptime = false;
};

}  // namespace lw
