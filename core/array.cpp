/*
 * Ends the program with a message when an array cannot grow.
 */
#include "core/array.h"

#include <cstdio>
#include <cstdlib>

namespace array_detail {
void OutOfMemory() {
  std::fputs("Out of memory while growing an array\n", stderr);
  std::abort();
}
}  // namespace array_detail
