#pragma once
// What the ballistics calculator asks of the solver for its options: the bullet, the air and the
// rows of the table.

#include "app/longwatch-ballistics/calculator_options.h"
#include "platform/ballistics/trajectory.h"

namespace lw::calculator {

ballistics::Trajectory solveTable(const CalculatorOptions& options);

}  // namespace lw::calculator
