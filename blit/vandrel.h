// Public interface of the Vandrel sprite blitter library (libVandrel.so,
// which the program links against by name).
//
// Sprites are stored as run-length coded rows. Each run starts with one
// control byte c:
//   c == 0          end of the row;
//   c & 0x80        (c & 0x7F) transparent pixels, no data follows;
//   1 <= c <= 127   c opaque pixels follow, 1, 2 or 4 bytes each,
//                   least significant byte first.
//
// The caller fills the operand variables and then calls one function. The
// drawing and converting functions process g_blt_height rows, return the
// source address just after the last row's end byte, leave g_blt_height at 0
// and g_blt_dest where the next row would start. Nothing is checked: the
// caller guarantees that the coded data is well formed and that every pixel
// written lies inside the destination buffer. A height of 0 (or less) does
// nothing and returns g_blt_source unchanged.
#pragma once

#include <cstdint>

#if defined(VANDREL_BUILDING)
#define VANDREL_API __attribute__((visibility("default")))
#else
#define VANDREL_API
#endif

extern "C" {

// Operands of the next call. The caller sets them, then calls one function.
// First control byte of the first coded row to draw or convert.
VANDREL_API extern const uint8_t* g_blt_source;
// Where pixel 0 of the first coded row lands: its left-most pixel, or for
// the mirrored functions its right-most one. With clipping this may lie
// outside the visible area; it is never written there.
VANDREL_API extern uint8_t* g_blt_dest;
// Bytes added to the destination after each row (after its last run):
// pitch - width * bytes for unmirrored rows, pitch + width * bytes mirrored.
VANDREL_API extern int32_t g_blt_incr;
// Rows to process; counted down to 0.
VANDREL_API extern int32_t g_blt_height;
// Clipped functions: pixels drawn at most after the skipped ones.
VANDREL_API extern int32_t g_blt_width;
// Clipped functions: pixels of each row, in coded order, skipped unwritten.
VANDREL_API extern int32_t g_blt_left;
// Rows clipped at the top; recorded by the caller, read by no function.
VANDREL_API extern int32_t g_blt_top;

// Opaque copies. 8-, 16- (also 5-5-5) and 32-bit pixels; HFlip mirrors
// the row (drawn leftwards from g_blt_dest); Clip skips g_blt_left pixels
// and draws at most g_blt_width after them.
VANDREL_API const uint8_t* Blit8BitAsm(void);
VANDREL_API const uint8_t* Blit8BitClipAsm(void);
VANDREL_API const uint8_t* Blit8BitHFlipAsm(void);
VANDREL_API const uint8_t* Blit8BitHFlipClipAsm(void);
VANDREL_API const uint8_t* Blit16BitAsm(void);
VANDREL_API const uint8_t* Blit16BitClipAsm(void);
VANDREL_API const uint8_t* Blit16BitHFlipAsm(void);
VANDREL_API const uint8_t* Blit16BitHFlipClipAsm(void);
VANDREL_API const uint8_t* Blit32BitAsm(void);
VANDREL_API const uint8_t* Blit32BitClipAsm(void);
VANDREL_API const uint8_t* Blit32BitHFlipAsm(void);
VANDREL_API const uint8_t* Blit32BitHFlipClipAsm(void);

// See-through copies: TransN lets N % of the background show through.
// 15-bit means 5-5-5 pixels, 16-bit 5-6-5, 32-bit four 8-bit channels.
VANDREL_API const uint8_t* Blit15BitTrans25Asm(void);
VANDREL_API const uint8_t* Blit15BitClipTrans25Asm(void);
VANDREL_API const uint8_t* Blit15BitHFlipTrans25Asm(void);
VANDREL_API const uint8_t* Blit15BitHFlipClipTrans25Asm(void);
VANDREL_API const uint8_t* Blit15BitTrans50Asm(void);
VANDREL_API const uint8_t* Blit15BitClipTrans50Asm(void);
VANDREL_API const uint8_t* Blit15BitHFlipTrans50Asm(void);
VANDREL_API const uint8_t* Blit15BitHFlipClipTrans50Asm(void);
VANDREL_API const uint8_t* Blit15BitTrans75Asm(void);
VANDREL_API const uint8_t* Blit15BitClipTrans75Asm(void);
VANDREL_API const uint8_t* Blit15BitHFlipTrans75Asm(void);
VANDREL_API const uint8_t* Blit15BitHFlipClipTrans75Asm(void);

VANDREL_API const uint8_t* Blit16BitTrans25Asm(void);
VANDREL_API const uint8_t* Blit16BitClipTrans25Asm(void);
VANDREL_API const uint8_t* Blit16BitHFlipTrans25Asm(void);
VANDREL_API const uint8_t* Blit16BitHFlipClipTrans25Asm(void);
VANDREL_API const uint8_t* Blit16BitTrans50Asm(void);
VANDREL_API const uint8_t* Blit16BitClipTrans50Asm(void);
VANDREL_API const uint8_t* Blit16BitHFlipTrans50Asm(void);
VANDREL_API const uint8_t* Blit16BitHFlipClipTrans50Asm(void);
VANDREL_API const uint8_t* Blit16BitTrans75Asm(void);
VANDREL_API const uint8_t* Blit16BitClipTrans75Asm(void);
VANDREL_API const uint8_t* Blit16BitHFlipTrans75Asm(void);
VANDREL_API const uint8_t* Blit16BitHFlipClipTrans75Asm(void);

VANDREL_API const uint8_t* Blit32BitTrans25Asm(void);
VANDREL_API const uint8_t* Blit32BitClipTrans25Asm(void);
VANDREL_API const uint8_t* Blit32BitHFlipTrans25Asm(void);
VANDREL_API const uint8_t* Blit32BitHFlipClipTrans25Asm(void);
VANDREL_API const uint8_t* Blit32BitTrans50Asm(void);
VANDREL_API const uint8_t* Blit32BitClipTrans50Asm(void);
VANDREL_API const uint8_t* Blit32BitHFlipTrans50Asm(void);
VANDREL_API const uint8_t* Blit32BitHFlipClipTrans50Asm(void);
VANDREL_API const uint8_t* Blit32BitTrans75Asm(void);
VANDREL_API const uint8_t* Blit32BitClipTrans75Asm(void);
VANDREL_API const uint8_t* Blit32BitHFlipTrans75Asm(void);
VANDREL_API const uint8_t* Blit32BitHFlipClipTrans75Asm(void);

// Skip `rows` whole coded rows of 1-, 2- or 4-byte pixels and return the
// first control byte of the next row. Read no operand; rows <= 0 returns
// `data` unchanged.
VANDREL_API const uint8_t* ClipTop8Bit(const uint8_t* data, int32_t rows);
VANDREL_API const uint8_t* ClipTop16Bit(const uint8_t* data, int32_t rows);
VANDREL_API const uint8_t* ClipTop32Bit(const uint8_t* data, int32_t rows);

// In-place conversions of the opaque pixel values of g_blt_height coded rows
// at g_blt_source (control bytes stay). They step g_blt_dest by g_blt_incr
// per row without writing through it. The source is written despite its
// const-qualified operand: it must point at writable memory.
// 5-5-5 to 5-6-5; the new lowest green bit is 0.
VANDREL_API const uint8_t* Convert15To16BitAsm(void);
// 5-6-5 to 5-5-5; the lowest green bit is dropped.
VANDREL_API const uint8_t* Convert16To15BitAsm(void);
// Swaps bytes 0 and 2 of every 4-byte pixel.
VANDREL_API const uint8_t* Convert32ToBGRAsm(void);

}  // extern "C"
