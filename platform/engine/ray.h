#pragma once
// A half-line: where it starts and which way it goes (unit length).

#include "platform/engine/math.h"

namespace lw {

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};
    Vec3 at(float distance) const { return origin + direction * distance; }
};

}  // namespace lw
