/*
 * Connects an open File to the sound code, either by copying its whole content into one shared
 * block or by presenting it to the WAV parser as a WaveSource. The adapter fixes the size when it
 * is built but asks the file for its position each time, so the file's own cursor is the only
 * reading state. It borrows the File, which must outlive it.
 */
#include "sound/sound_file_io.h"

#include <algorithm>
#include <new>

#include "sound/wave.h"

#include "core/file.h"

namespace sound_io {
namespace {

class FileWaveSource : public WaveSource {
 public:
  explicit FileWaveSource(File* f) : f_(f) {
    int32_t size = f_->GetSize();
    size_ = size > 0 ? static_cast<uint64_t>(size) : 0;
  }
  size_t Read(void* buffer, size_t size) override {
    size_t total = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (total < size) {
      int chunk = static_cast<int>(std::min<size_t>(size - total, 1u << 30));
      int got = 0;
      f_->Read(p + total, chunk, &got);
      if (got <= 0) break;
      total += static_cast<size_t>(got);
    }
    return total;
  }
  bool Skip(uint32_t n) override {
    uint64_t pos = Position();
    // A skip that is too long goes to the end, so that Remaining gives 0 and the chunk walk stops.
    if (n > size_ - std::min(pos, size_)) {
      f_->Seek(static_cast<int>(size_));
      return false;
    }
    return f_->Seek(static_cast<int>(pos + n));
  }
  bool Seek(uint32_t position) override {
    return position <= size_ && f_->Seek(static_cast<int>(position));
  }
  uint64_t Remaining() override {
    uint64_t pos = Position();
    return pos < size_ ? size_ - pos : 0;
  }

 private:
  uint64_t Position() {
    int32_t t = f_->Tell();
    return t > 0 ? static_cast<uint64_t>(t) : 0;
  }
  File* f_;
  uint64_t size_;
};

}  // namespace

bool ReadWholeFile(File* file, std::shared_ptr<uint8_t[]>* data, uint32_t* size) {
  int32_t n = file->GetSize();
  if (n <= 0) return false;
  std::shared_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(n)]);
  if (!block) return false;
  int got = 0;
  file->Seek(0);
  if (!file->Read(block.get(), n, &got) || got != n) return false;
  *data = std::move(block);
  *size = static_cast<uint32_t>(n);
  return true;
}

const char* Extension(File* file) {
  const char* e = file->GetExtension();
  return e ? e : "";
}

// The header is read at the file's current position, but a second walk seeks to absolute offset
// 12, so pass the file positioned at its start.
std::unique_ptr<uint8_t[]> ParseWaveFile(File* file, WaveInfo* info) {
  if (!file) return nullptr;
  FileWaveSource src(file);
  return ParseWaveSource(src, info);
}

}  // namespace sound_io

