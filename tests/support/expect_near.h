#pragma once
// Vectors compared component by component within a tolerance; a failure is reported at the
// caller's line with both vectors.

#include <source_location>

#include "platform/engine/math.h"

namespace lw::test {

void expectNear(Vec2 actual, Vec2 expected, float tolerance,
                std::source_location where = std::source_location::current());
void expectNear(Vec3 actual, Vec3 expected, float tolerance,
                std::source_location where = std::source_location::current());

}  // namespace lw::test
