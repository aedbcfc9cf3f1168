#include "engine/platform/Heap.h"

#include <sys/resource.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ww::heap {

namespace {

// Measured on Mesa's llvmpipe drawing the play area and the peers' 10,000 particles: a frame's
// scratch is about 3 MB in blocks of up to about 1 MB. The heap keeps up to kTrim free at its top;
// blocks under kMmap come from the heap, larger ones (decoded pictures) still from their own
// mappings, which go back to the kernel as soon as they are freed.
constexpr int kTrim = 32 << 20;
constexpr int kMmap = 4 << 20;

}  // namespace

void keepForFrames() {
#if defined(__GLIBC__)
    static const bool done = [] {
        // WW_HEAP_TRIM and WW_HEAP_MMAP (bytes; -1 keeps glibc's own) are for measuring the difference.
        int trim = kTrim, mmap = kMmap;
        if (const char* t = std::getenv("WW_HEAP_TRIM")) trim = std::atoi(t);
        if (const char* m = std::getenv("WW_HEAP_MMAP")) mmap = std::atoi(m);
        if (trim >= 0) mallopt(M_TRIM_THRESHOLD, trim);
        if (mmap >= 0) mallopt(M_MMAP_THRESHOLD, mmap);
        return true;
    }();
    (void)done;
#endif
}

long minorFaults() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    return u.ru_minflt;
}

}  // namespace ww::heap
