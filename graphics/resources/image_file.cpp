// The File forms of the image readers.
#include <limits>

#include "core/file.h"
#include "graphics/resources/image.h"
#include "graphics/resources/image_source.h"

bool FileImageSource::Read(void* out, size_t n) {
  if (!file_ || n > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  int got = 0;
  return file_->Read(out, static_cast<int>(n), &got) && got == static_cast<int>(n);
}

bool FileImageSource::Skip(size_t n) {
  // Seeking may pass the end of a file without complaint, so the bytes
  // must be there first.
  if (!file_ || static_cast<int64_t>(n) > Remaining()) return false;
  return file_->Skip(static_cast<int>(n));
}

int64_t FileImageSource::Remaining() {
  if (!file_) return 0;
  // The length is asked once: finding it seeks, which drops the stream's
  // read buffer.
  if (size_ == -2) size_ = file_->GetSize();
  const int64_t at = file_->Tell();
  if (size_ < 0 || at < 0 || at > size_) return 0;
  return size_ - at;
}

bool Image::Read(File* stream) {
  FileImageSource source(stream);
  return ReadSigned(source, Form::kWithPalette);
}

bool Image::ReadSkipPalette(File* stream) {
  FileImageSource source(stream);
  return ReadSigned(source, Form::kSkipPalette);
}

bool Image::ReadBodyWithPalette(File* stream) {
  FileImageSource source(stream);
  return ReadBody(source, Form::kWithPalette);
}

bool Image::ReadBodySkipPalette(File* stream) {
  FileImageSource source(stream);
  return ReadBody(source, Form::kSkipPalette);
}

bool Image::ReadRaw(File* stream) {
  FileImageSource source(stream);
  return ReadBody(source, Form::kRaw);
}

namespace {

bool LoadWith(Image& image, const char* path, File* stream, bool (Image::*read)(File*)) {
  return WithOpenFile(path, "rb", stream, false, [&](File* f) { return (image.*read)(f); });
}

}  // namespace

bool Image::LoadFromPath(const char* path, File* stream) {
  return LoadWith(*this, path, stream, &Image::Read);
}

bool Image::LoadFromPathSkipPalette(const char* path, File* stream) {
  return LoadWith(*this, path, stream, &Image::ReadSkipPalette);
}
