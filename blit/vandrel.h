// Public interface of the Vandrel sprite blitter library.
#pragma once

#include <cstdint>

#if defined(VANDREL_BUILDING)
#define VANDREL_API __attribute__((visibility("default")))
#else
#define VANDREL_API
#endif

extern "C" {

// Operands of the next call. The caller sets them, then calls one function.
VANDREL_API extern const uint8_t* g_blt_source;
VANDREL_API extern uint8_t* g_blt_dest;
VANDREL_API extern int32_t g_blt_incr;
VANDREL_API extern int32_t g_blt_height;
VANDREL_API extern int32_t g_blt_width;
VANDREL_API extern int32_t g_blt_left;
VANDREL_API extern int32_t g_blt_top;

}  // extern "C"
