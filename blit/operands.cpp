/*
 * Defines the one operand set shared by all threads, so draws and conversions must not overlap.
 */
#include "blit/vandrel.h"

extern "C" {
const uint8_t* g_blt_source = nullptr;
uint8_t* g_blt_dest = nullptr;
int32_t g_blt_incr = 0;
int32_t g_blt_height = 0;
int32_t g_blt_width = 0;
int32_t g_blt_left = 0;
int32_t g_blt_top = 0;
}
