#pragma once

namespace lw::app {

// The GL driver allocates and frees its per-frame command memory on the main thread; left alone,
// glibc hands the top of the heap back to the system after every frame and the next frame faults
// it in again, which costs a fifth of the frame on the software renderer. Keeps up to 8 MB free
// at the top of a heap, and blocks up to 16 MB in the heap rather than in mappings of their own,
// and hands back a free top larger than that: what a thread made for a while and let go (the
// sprites baked beside the frames, a level prepared ahead of its scene) does not stay with the
// process to the end. True when the allocator took the settings (glibc's does; the sanitizers'
// allocator takes none).
bool keepHeapBetweenFrames();

}  // namespace lw::app
