/*
 * Finds the format and sample data of RIFF/WAVE input in two ways. ParseWaveSource pulls chunks
 * through a WaveSource and copies the samples into a block the caller owns, while GetWaveImageInfo
 * inspects an image already in memory and records only where the samples lie. Both check the
 * 12-byte header, then may walk the chunks twice because of pad bytes: the first tries without
 * padding first, the second with it.
 */
#include "sound/wave.h"

#include <algorithm>
#include <cstring>

#include "core/le_fields.h"

namespace {

// NoData still allows the padded second walk; Refused ends the parse at once.
enum class Walk { Found, NoData, Refused };

// One walk over the chunks after the 12-byte header. oddSeen tells whether an
// odd-sized chunk was passed, which makes a padded second walk worth trying.
Walk WalkChunks(WaveSource& src, bool padded, WaveInfo* info, std::unique_ptr<uint8_t[]>* block,
                bool* oddSeen) {
  bool haveFmt = false;
  while (src.Remaining() > 0) {
    uint8_t header[8];
    if (src.Read(header, 8) < 8) break;
    const uint32_t size = le::GetU32(header + 4);
    const bool odd = (size & 1) != 0;
    if (odd) *oddSeen = true;
    const uint32_t pad = padded && odd ? 1 : 0;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (size < 16) return Walk::Refused;
      uint8_t f[16];
      if (src.Read(f, 16) < 16) break;
      info->formatTag = le::GetI16(f);
      info->channels = le::GetI16(f + 2);
      info->sampleRate = static_cast<int32_t>(le::GetU32(f + 4));
      info->bitsPerSample = le::GetI16(f + 14);
      if (info->formatTag != 1) return Walk::Refused;
      haveFmt = true;
      // Sizes are unsigned: a huge size can only move forward or end the walk.
      if (!src.Skip(size - 16) || (pad && !src.Skip(pad))) break;
    } else if (std::memcmp(header, "data", 4) == 0) {
      // A later "data" chunk replaces an earlier one, even when it is empty.
      block->reset();
      info->dataSize = 0;
      // A chunk claiming 100 bytes with 40 left gives a 40-byte block; the walk then ends below
      // because want < size, and the block still counts if "fmt " came before.
      const uint64_t want = std::min<uint64_t>(size, src.Remaining());
      if (want > kMaxWaveDataBytes) return Walk::Refused;
      if (want > 0) {
        std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[want]);
        if (data) {
          size_t got = src.Read(data.get(), static_cast<size_t>(want));
          if (got > 0) {
            info->dataSize = static_cast<int32_t>(got);
            *block = std::move(data);
          }
        }
      }
      if (want < size || (pad && !src.Skip(pad))) break;
    } else {
      if (!src.Skip(size) || (pad && !src.Skip(pad))) break;
    }
  }
  if (!haveFmt || !*block) return Walk::NoData;
  return Walk::Found;
}

}  // namespace

// pos_ never passes size_, so the subtraction cannot wrap; at the end this returns 0.
size_t MemoryWaveSource::Read(void* buffer, size_t size) {
  size_t n = std::min(size, size_ - pos_);
  if (n) std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return n;
}

bool MemoryWaveSource::Skip(uint32_t n) {
  if (n > size_ - pos_) {
    pos_ = size_;
    return false;
  }
  pos_ += n;
  return true;
}

bool MemoryWaveSource::Seek(uint32_t position) {
  if (position > size_) return false;
  pos_ = position;
  return true;
}

std::unique_ptr<uint8_t[]> ParseWaveSource(WaveSource& source, WaveInfo* info) {
  WaveInfo local;
  if (!info) info = &local;
  *info = WaveInfo{};
  uint8_t head[12];
  if (source.Read(head, 12) < 12 || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return nullptr;
  std::unique_ptr<uint8_t[]> block;
  bool oddSeen = false;
  Walk w = WalkChunks(source, false, info, &block, &oddSeen);
  // Offset 12 is the first chunk after the header. The info and block are cleared so that nothing
  // from the first walk mixes with the second.
  if (w == Walk::NoData && oddSeen && source.Seek(12)) {
    *info = WaveInfo{};
    block.reset();
    w = WalkChunks(source, true, info, &block, &oddSeen);
  }
  if (w != Walk::Found) {
    info->dataSize = 0;
    return nullptr;
  }
  return block;
}

// Without a block align the frame size comes from the format: 2 channels of 16 bits give 2 * (16 /
// 8) = 4 bytes. Below 8 bits that gives 0, and so does the result.
uint32_t WaveImageInfo::Samples() const {
  int32_t align = blockAlign > 0 ? blockAlign : channels * (bitsPerSample / 8);
  if (align <= 0) return 0;
  return static_cast<uint32_t>(dataSize / static_cast<size_t>(align));
}

namespace {

bool WalkImage(const uint8_t* image, size_t size, bool padded, WaveImageInfo* out) {
  WaveImageInfo info;
  bool haveFmt = false, haveData = false;
  size_t pos = 12;
  // pos stays at or below size, which keeps this unsigned subtraction from wrapping; the checks at
  // the loop's end preserve that.
  while (size - pos >= 8) {
    const uint32_t chunk = le::GetU32(image + pos + 4);
    const size_t body = pos + 8;
    const size_t avail = size - body;
    if (std::memcmp(image + pos, "fmt ", 4) == 0) {
      if (chunk < 16 || avail < 16) return false;
      const uint8_t* f = image + body;
      info.formatTag = le::GetI16(f) & 0xFFFF;
      info.channels = le::GetI16(f + 2);
      info.sampleRate = static_cast<int32_t>(le::GetU32(f + 4));
      info.blockAlign = le::GetI16(f + 12) & 0xFFFF;
      info.bitsPerSample = le::GetI16(f + 14);
      haveFmt = true;
    } else if (std::memcmp(image + pos, "data", 4) == 0) {
      info.dataOffset = body;
      info.dataSize = std::min<size_t>(chunk, avail);
      haveData = true;
    }
    if (chunk > avail) break;
    pos = body + chunk;
    if (padded && (chunk & 1)) {
      // An odd last chunk may lack its pad byte; stepping over it would put pos past size.
      if (pos == size) break;
      ++pos;
    }
  }
  if (!haveFmt || !haveData) return false;
  if (out) *out = info;
  return true;
}

}  // namespace

bool GetWaveImageInfo(const uint8_t* image, size_t size, WaveImageInfo* info) {
  if (!image || size < 12 || std::memcmp(image, "RIFF", 4) != 0 ||
      std::memcmp(image + 8, "WAVE", 4) != 0)
    return false;
  // info is written only by a walk that succeeds, so a failed padded walk leaves it untouched.
  return WalkImage(image, size, true, info) || WalkImage(image, size, false, info);
}
