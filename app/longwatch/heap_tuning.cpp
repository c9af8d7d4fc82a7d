#include "app/longwatch/heap_tuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace lw::app {

void keepHeapBetweenFrames() {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
#endif
}

}  // namespace lw::app
