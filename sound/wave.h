// RIFF/WAVE reading: the strict walk the DirectSound driver loads with, and
// the recognition of WAV file images kept in memory by the Miles driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct WaveInfo {
  int32_t formatTag = 0;
  int32_t channels = 0;
  int32_t sampleRate = 0;
  int32_t bitsPerSample = 0;
  int32_t dataSize = 0;  // bytes of sample data
};

// Largest sample block the parser allocates; a header may claim 4 GiB.
constexpr uint32_t kMaxWaveDataBytes = 256u << 20;

// What the parser reads from: a file or a memory image.
class WaveSource {
 public:
  virtual ~WaveSource() = default;
  // Reads up to size bytes; returns how many came.
  virtual size_t Read(void* buffer, size_t size) = 0;
  // Moves n bytes forward; false when that would pass the end.
  virtual bool Skip(uint32_t n) = 0;
  virtual bool Seek(uint32_t position) = 0;
  // Bytes left after the current position.
  virtual uint64_t Remaining() = 0;
};

class MemoryWaveSource : public WaveSource {
 public:
  MemoryWaveSource(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  size_t Read(void* buffer, size_t size) override;
  bool Skip(uint32_t n) override;
  bool Seek(uint32_t position) override;
  uint64_t Remaining() override { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Parses a PCM WAV file: "RIFF" size "WAVE", then chunks taken one after the
// other without pad bytes ("fmt " with format tag 1, "data"; others skipped).
// When that walk finds no sample data and an odd-sized chunk was passed, the
// walk is tried once more with the standard pad byte after odd chunks.
// Returns the last "data" block (info->dataSize bytes, the bytes really
// present), or null: not RIFF/WAVE, not PCM, a "fmt " chunk shorter than 16
// bytes, no "fmt " chunk, or no sample data.
std::unique_ptr<uint8_t[]> ParseWaveSource(WaveSource& source, WaveInfo* info);

// A WAV file image recognised in memory, whatever its codec.
struct WaveImageInfo {
  int32_t formatTag = 0;
  int32_t channels = 0;
  int32_t sampleRate = 0;
  int32_t bitsPerSample = 0;
  int32_t blockAlign = 0;
  size_t dataOffset = 0;  // of the sample data in the image
  size_t dataSize = 0;    // bytes present (cut to the image)
  uint32_t Samples() const;  // sample frames
};

// True when image is RIFF/WAVE with a "fmt " chunk (at least 16 bytes) and a
// "data" chunk, walked with standard padding (then without, as the strict
// parser does).
bool GetWaveImageInfo(const uint8_t* image, size_t size, WaveImageInfo* info);
