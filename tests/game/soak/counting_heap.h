// The live heap of the process as the C++ allocation functions see it: the
// soak program replaces the global operator new and delete with ones that
// count the bytes they hand out, so it can tell whether the game's memory
// stays flat over a long run. (What C libraries take with malloc is not
// counted.)
#pragma once

#include <cstddef>

namespace counting_heap {

// Bytes handed out by operator new and not yet given back.
std::size_t Live();
// The highest Live() since the start or the last ResetPeak.
std::size_t Peak();
void ResetPeak();

}  // namespace counting_heap
