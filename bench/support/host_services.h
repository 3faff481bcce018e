// The host's services installed into the effect, as the test programs' main does, so that a
// benchmark can allocate: its render jobs and byte images take host memory.
#pragma once

namespace inkbench {

// Installs them once; later calls do nothing.
void installHostServices();

}  // namespace inkbench
