#pragma once
// Leak checking in sanitizer builds. Mesa's software driver keeps a few allocations for the life of
// the process and is unloaded when the window closes; leak reports made after that cannot name
// it. Programs that open a window call this after their own objects are gone and before the
// window is, so the check runs while the driver is still mapped and its known allocations are
// suppressed by library name. Does nothing in other builds.

namespace lw {

void checkLeaksWhileDriverLoaded();

}  // namespace lw
