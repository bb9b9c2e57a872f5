#pragma once
// Printing a rectangle of a pixel buffer as one page on the default
// printer: the pixels go into a 24-bit bottom-up picture, optionally turned
// a quarter turn clockwise, and are stretched onto the page inside a
// one-inch border, as large as fits.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "platform/print/print_system.h"

class PixelBuffer;

// The 24-bit picture of an area, rows of blue, green, red bytes padded to 4
// bytes, the bottom row first.
struct PrintBitmap {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<uint8_t> bits;
};

// Where the picture lands on the page, in the printable area's coordinates.
struct PagePlacement {
  int x = 0, y = 0;
  int width = 0, height = 0;
};

// The default printer, opened: the default entry, then the local printers,
// then the printer connections (printers with "fax" in their names are
// passed over). Null when none opens.
std::unique_ptr<platform::PrintDevice> GetDefaultPrinterDC();
// False only when the picture cannot be had (empty area, no memory).
bool MakePrintBitmap(const PixelBuffer& buffer, const Rect& area, bool rotate, PrintBitmap* out);
PagePlacement PlaceOnPage(const platform::PageMetrics& page, int w, int h);
// Prints `area` of the buffer as one page named `docName`. False when there
// is no printer; true otherwise, also when the printer refuses the page.
bool PrintPixelBuffer(const PixelBuffer& buffer, const Rect& area, const char* docName, bool rotate);
