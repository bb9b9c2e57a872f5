// Little-endian byte writer shared by every format writer of the builder.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wtbuild {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
 public:
  void U8(uint32_t v) { out_.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void I16(int32_t v) { U16(static_cast<uint32_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void Raw(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
  }
  void Append(const Bytes& b) { out_.insert(out_.end(), b.begin(), b.end()); }
  // Text without its terminator.
  void Text(std::string_view s) { Raw(s.data(), s.size()); }
  // A fixed-size, NUL-padded text field; longer text is cut to size - 1.
  void FixedText(std::string_view s, size_t size) {
    size_t n = s.size() < size ? s.size() : size - 1;
    Raw(s.data(), n);
    out_.insert(out_.end(), size - n, 0);
  }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  // Overwrites a 32-bit field written earlier (sizes and offsets known late).
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  size_t Size() const { return out_.size(); }
  const Bytes& Data() const { return out_; }
  Bytes Take() { return std::move(out_); }

 private:
  Bytes out_;
};

// A stable 32-bit hash of a text (FNV-1a): writers pick per-name pitches
// and colours with it, the same on every run.
uint32_t TextHash(std::string_view text);

// Writes bytes to root/relative, creating folders; returns false on failure.
bool WriteFile(const std::filesystem::path& root, const std::string& relative, const Bytes& data);

}  // namespace wtbuild
