#pragma once
// Seeded random numbers. The same seed gives the same sequence on every machine.

#include <cstdint>

#include "platform/engine/math.h"

namespace lw {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5eed) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    // Uniform integer in [low, high); low when high <= low.
    int range(int low, int high);
    // Uniform float in [low, high].
    float range(float low, float high);
    // Uniform float in [0, 1].
    float value();
    // Uniform point inside the ball of radius 1.
    Vec3 insideUnitSphere();
    // Uniform point inside the disc of radius 1.
    Vec2 insideUnitCircle();

    std::uint64_t next();

  private:
    std::uint64_t m_state[4];
};

// The current world's generator.
Random& random();

}  // namespace lw
