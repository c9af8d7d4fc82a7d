#pragma once
// What the programs and benchmarks report about their own memory.

namespace lw::app {

// The process's resident set in megabytes (VmRSS); 0 where the system does not tell.
double residentMegabytes();

}  // namespace lw::app
