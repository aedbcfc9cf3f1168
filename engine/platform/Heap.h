// Keeping the C library's heap between frames. A GL driver takes a few megabytes of scratch memory
// every frame and frees it again; glibc by default hands the top of its heap back to the kernel on
// each free and serves large blocks by fresh mappings, so every frame pays those pages again as
// page faults. Called once at start-up by the hosts; a no-op where glibc is not the C library.
#pragma once

namespace ww::heap {

// Raises glibc's trim and mmap thresholds to what a drawn frame needs. Safe to call again.
void keepForFrames();

// Minor page faults of this process so far (0 where unknown): what the thresholds save, per frame.
long minorFaults();

}  // namespace ww::heap
