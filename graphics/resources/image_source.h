// Where image records are read from: a File or a block of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ImageSource {
 public:
  virtual ~ImageSource() = default;
  // Reads exactly n bytes; false when fewer are there.
  virtual bool Read(void* out, size_t n) = 0;
  virtual bool Skip(size_t n) = 0;
  // Bytes left to read.
  virtual int64_t Remaining() = 0;
};

class MemoryImageSource : public ImageSource {
 public:
  MemoryImageSource(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(bytes ? size : 0) {}
  bool Read(void* out, size_t n) override {
    if (n > size_ - at_) return false;
    if (n) std::memcpy(out, bytes_ + at_, n);
    at_ += n;
    return true;
  }
  bool Skip(size_t n) override {
    if (n > size_ - at_) return false;
    at_ += n;
    return true;
  }
  int64_t Remaining() override { return static_cast<int64_t>(size_ - at_); }
  size_t Consumed() const { return at_; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

class File;

// Reads from the current position of an open File.
class FileImageSource : public ImageSource {
 public:
  explicit FileImageSource(File* file) : file_(file) {}
  bool Read(void* out, size_t n) override;
  bool Skip(size_t n) override;
  int64_t Remaining() override;

 private:
  File* file_;
  int64_t size_ = -2;  // the file's length once asked (-1: unknown)
};
