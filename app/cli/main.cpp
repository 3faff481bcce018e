#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#include "cli/command_line.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A frame's large blocks (the effect's maps, the picture, the encoder's buffers: each under
// 32 MB at 1920x1080) would go back to the system when freed and fault in again, page by
// page, in the next frame: an eighth of a sequence's time with one job. Kept in the heap, the
// next frame of the same job takes them again; a job holds no more than its largest frame.
void keepFreedFrameMemory() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  keepFreedFrameMemory();
  return inkhost::runCommandLine(argc, argv);
}
