// A small PNG writer: RGB, 8 bits a channel, no filtering, the image data
// in stored (uncompressed) deflate blocks inside a zlib stream.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/print_system.h"

namespace platform {

namespace {

// The remainders of all byte values for the reflected CRC-32 that PNG uses, built once at the
// first call.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Inverting on entry and exit lets calls be chained: passing an earlier result as `crc` continues
// over the next bytes, and 0 starts afresh.
uint32_t Crc(uint32_t crc, const uint8_t* p, size_t n) {
  const auto& t = CrcTable();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = t[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

bool WriteChunk(FILE* f, const char type[4], const std::vector<uint8_t>& data) {
  std::vector<uint8_t> head;
  Put32(head, static_cast<uint32_t>(data.size()));
  head.insert(head.end(), type, type + 4);
  // The checksum covers the type and the data but not the length, hence the skipped 4 bytes. The
  // length field counts the data alone.
  uint32_t crc = Crc(0, head.data() + 4, 4);
  crc = Crc(crc, data.data(), data.size());
  std::vector<uint8_t> tail;
  Put32(tail, crc);
  return std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
         (data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size()) &&
         std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
}

}  // namespace

bool WritePng(const std::string& path, const uint8_t* rgb, int w, int h) {
  if (w <= 0 || h <= 0 || !rgb) return false;
  const size_t rowBytes = static_cast<size_t>(w) * 3;
  // The raw scan lines, each after its filter byte 0.
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgb + rowBytes * y, rgb + rowBytes * (y + 1));
  }
  std::vector<uint8_t> z;
  z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
  // The two zlib header bytes; read as one number, 0x7801 is a multiple of 31, as zlib requires.
  z.push_back(0x78);
  z.push_back(0x01);
  size_t pos = 0;
  do {
    // A stored block has a 16-bit length. A 100 x 300 picture has 301 * 300 = 90300 raw bytes and
    // makes blocks of 65535 and 24765, with only the second marked as last.
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    // The length again with its bits inverted, which deflate demands as a check: 24765 is stored
    // as BD 60 42 9F.
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // Adler-32, taken over the raw scan lines and not over the blocks around them. It closes the
  // zlib stream, high byte first.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);

  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(w));
  Put32(ihdr, static_cast<uint32_t>(h));
  // 8 bits a channel, color type 2 (RGB), then the standard compression and filter methods and no
  // interlacing.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bool ok = std::fwrite(kSignature, 1, 8, f) == 8 && WriteChunk(f, "IHDR", ihdr) && WriteChunk(f, "IDAT", z) &&
            WriteChunk(f, "IEND", {});
  // fclose comes first in the expression so that it runs even after a failed write. Buffered data
  // may reach the disk only here, so its result counts too.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace platform
