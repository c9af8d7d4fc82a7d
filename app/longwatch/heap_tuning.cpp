#include "app/longwatch/heap_tuning.h"

// <malloc.h> brings in <features.h>, which is what defines __GLIBC__: the test for glibc below
// means nothing before a C library header is in.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace lw::app {

bool keepHeapBetweenFrames() {
#ifdef __GLIBC__
    // A frame's driver memory is a few megabytes, well under the 8 MB kept. The threshold is also
    // the only thing that shrinks the heap of a thread other than the main one (malloc_trim
    // leaves their tops alone): left to glibc's own, which rises past 30 MB once the sprite
    // atlas's large blocks come and go, the heap the worker threads share (the sprite baker's,
    // then each level preparer's) kept 10 to 15 MB that nothing used again.
    const bool trim = mallopt(M_TRIM_THRESHOLD, 8 << 20) == 1;
    const bool mmap = mallopt(M_MMAP_THRESHOLD, 16 << 20) == 1;
    return trim && mmap;
#else
    return false;
#endif
}

}  // namespace lw::app
