#pragma once

namespace lw::app {

// The GL driver allocates and frees its per-frame command memory on the main thread; left alone,
// glibc hands the top of the heap back to the system after every frame and the next frame faults
// it in again, which costs a fifth of the frame on the software renderer. Keeps it instead.
void keepHeapBetweenFrames();

}  // namespace lw::app
