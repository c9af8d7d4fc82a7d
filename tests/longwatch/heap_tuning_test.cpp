#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "app/longwatch/heap_tuning.h"

#if defined(__SANITIZE_ADDRESS__)
#define LW_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LW_SANITIZED_HEAP 1
#endif
#endif

namespace lw {
namespace {

#if defined(__GLIBC__) && !defined(LW_SANITIZED_HEAP)

// A block freed at the top of the main heap: whether glibc keeps it there for the next frame or
// hands it back. keepcost is the free top the heap could give back; hblks counts the blocks that
// live in mappings of their own.
struct AfterFree {
    std::size_t keptTop = 0;
    bool ownMapping = false;
};

AfterFree freeAtTop(std::size_t bytes) {
    malloc_trim(0);  // a top as small as the heap can have, whatever ran before
    const std::size_t mappedBefore = mallinfo2().hblks;
    auto* block = static_cast<unsigned char*>(std::malloc(bytes));
    EXPECT_NE(block, nullptr);
    std::memset(block, 1, bytes);
    asm volatile("" : : "r"(block) : "memory");  // the block is made and used, not elided
    AfterFree out;
    out.ownMapping = mallinfo2().hblks != mappedBefore;
    std::free(block);
    out.keptTop = mallinfo2().keepcost;
    return out;
}

TEST(HeapTuningTest, AFrameSizedTopIsKeptAndALargerOneHandedBack) {
    ASSERT_TRUE(app::keepHeapBetweenFrames()) << "glibc refused the settings";
    constexpr std::size_t MB = std::size_t{1} << 20;
    struct Case {
        std::size_t bytes;
        bool kept;
        const char* what;
    };
    const Case cases[] = {
        {2 * MB, true, "two megabytes, less than a frame of driver memory"},
        {6 * MB, true, "six megabytes, under the eight kept"},
        {12 * MB, false, "twelve megabytes, more than a frame needs"},
    };
    for (const Case& c : cases) {
        const AfterFree after = freeAtTop(c.bytes);
        EXPECT_FALSE(after.ownMapping) << c.what << ": blocks under 16 MB come from the heap";
        if (c.kept) {
            EXPECT_GE(after.keptTop, c.bytes) << c.what;
        } else {
            EXPECT_LT(after.keptTop, 8 * MB) << c.what;
        }
    }
}

#else

TEST(HeapTuningTest, AnotherAllocatorTakesNoSettings) {
    // The sanitizers' allocator (and any C library but glibc) has no such knobs: the program
    // runs on it as it is, and says so.
    EXPECT_FALSE(app::keepHeapBetweenFrames());
}

#endif

}  // namespace
}  // namespace lw
