/*
 * Prints part of a pixel buffer as a single page. PrintPixelBuffer opens a printer first, then
 * copies the area into a 24-bit picture, works out its place from the device's metrics and sends
 * it between the document and page calls. The picture's width and height are taken after any
 * quarter turn, so the placement needs no knowledge of rotation. The opened device is held by a
 * unique_ptr for the whole job.
 */
#include "graphics/print/print.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>

#include "graphics/pixel_buffer.h"

namespace {

constexpr size_t kMaxEntry = 4096;

// Returns the first printer that opens, in enumeration order; one that fails to open is simply
// passed over.
std::unique_ptr<platform::PrintDevice> FirstOpening(platform::PrintSystem* system, bool connections) {
  for (platform::PrinterInfo& p : system->Enumerate(connections)) {
    std::string& name = p.printerName;
    std::string lower = name;
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
    // which plain char can yield for non-ASCII names.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("fax") != std::string::npos) continue;
    if (auto device = system->Open(p.driverName, name)) return device;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<platform::PrintDevice> GetDefaultPrinterDC() {
  platform::PrintSystem* system = platform::GetPrintSystem();
  if (!system) return nullptr;
  // The entry is split at its commas: "A,B,C" gives device A and driver B, and "A,B" works too.
  // The fax filter does not apply here.
  std::string entry = system->DefaultPrinterEntry();
  if (entry.size() > kMaxEntry) entry.resize(kMaxEntry);
  const size_t comma = entry.find(',');
  if (comma != std::string::npos) {
    const std::string device = entry.substr(0, comma);
    const size_t next = entry.find(',', comma + 1);
    const std::string driver = entry.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    if (!device.empty() && !driver.empty()) {
      if (auto d = system->Open(driver, device)) return d;
    }
  }
  if (auto d = FirstOpening(system, false)) return d;
  return FirstOpening(system, true);
}

bool MakePrintBitmap(const PixelBuffer& buffer, const Rect& area, bool rotate, PrintBitmap* out) {
  // Widened to 64 bits so that extreme coordinates cannot overflow the subtraction.
  const int64_t aw = static_cast<int64_t>(area.right) - area.left;
  const int64_t ah = static_cast<int64_t>(area.bottom) - area.top;
  if (aw <= 0 || ah <= 0 || aw > 65536 || ah > 65536) return false;
  const int w = static_cast<int>(rotate ? ah : aw);
  const int h = static_cast<int>(rotate ? aw : ah);
  // Rounds the row up to 32 bits: 5 pixels are 120 bits, rounded to 128, so 16 bytes with one of
  // padding.
  const int stride = static_cast<int>(((static_cast<int64_t>(w) * 24 + 31) & ~int64_t{31}) / 8);
  try {
    out->bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  out->width = w;
  out->height = h;
  out->stride = stride;
  for (int r = 0; r < h; ++r) {
    // Row r = 0, the top, lands in the last stored row.
    uint8_t* row = out->bits.data() + static_cast<size_t>(h - 1 - r) * static_cast<size_t>(stride);
    for (int c = 0; c < w; ++c) {
      Colour colour;
      // Each output row walks one source column upwards, so the source's bottom-left pixel becomes
      // the top-left one.
      if (rotate) buffer.GetPixelColor(area.left + r, area.bottom - 1 - c, &colour);
      else buffer.GetPixelColor(area.left + c, area.top + r, &colour);
      row[3 * c] = colour.blue;
      row[3 * c + 1] = colour.green;
      row[3 * c + 2] = colour.red;
    }
  }
  return true;
}

PagePlacement PlaceOnPage(const platform::PageMetrics& page, int w, int h) {
  PagePlacement p;
  // Unusable input gives an all-zero placement.
  if (w <= 0 || h <= 0 || page.dpiX <= 0 || page.dpiY <= 0) return p;
  const double availW = static_cast<double>(page.physW) - 2.0 * page.dpiX;
  const double availH = static_cast<double>(page.physH) - 2.0 * page.dpiY;
  if (availW <= 0 || availH <= 0) return p;
  const double scaleX = availW / w;
  const double scaleY = availH / h;
  // One scale in device pixels across, the height corrected by the aspect
  // of the device's pixels, so that the picture is neither distorted nor
  // pushed past the border on printers whose two resolutions differ. With
  // square pixels this is the larger picture that fits.
  const double aspect = static_cast<double>(page.dpiY) / page.dpiX;
  double s;
  // With 600 by 300 dpi, 3900 by 2700 available and a 100 by 100 picture, 0.5 * 39 is below 27, so
  // s is 39 and the result 3900 by 1950, square on paper.
  if (aspect * scaleX < scaleY) s = scaleX;
  else s = scaleY / aspect;
  p.width = static_cast<int>(w * s);
  p.height = static_cast<int>(aspect == 1.0 ? h * s : h * s * aspect);
  // Centred on the physical sheet, then shifted by the offset into printable-area coordinates.
  p.x = (page.physW - p.width) / 2 - page.offX;
  p.y = (page.physH - p.height) / 2 - page.offY;
  return p;
}

bool PrintPixelBuffer(const PixelBuffer& buffer, const Rect& area, const char* docName, bool rotate) {
  std::unique_ptr<platform::PrintDevice> device = GetDefaultPrinterDC();
  if (!device) return false;
  PrintBitmap bitmap;
  if (!MakePrintBitmap(buffer, area, rotate, &bitmap)) return true;
  const PagePlacement place = PlaceOnPage(device->Metrics(), bitmap.width, bitmap.height);
  if (device->StartDoc(docName ? docName : "")) {
    if (device->StartPage()) {
      device->StretchBits(bitmap.bits.data(), bitmap.width, bitmap.height, bitmap.stride, place.x, place.y,
                          place.width, place.height);
      device->EndPage();
    }
    // Ends the document even when its page could not be started.
    device->EndDoc();
  }
  return true;
}

bool PixelBuffer::Print(const Rect& area, const char* docName, bool rotate) const {
  return PrintPixelBuffer(*this, area, docName, rotate);
}
