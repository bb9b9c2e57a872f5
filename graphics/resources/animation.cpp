/*
 * Reads animations from a stream into frames of positioned cels, and draws a chosen frame by
 * blitting its cel pictures in stored order. Read checks the signature, decides where the pictures
 * come from and hands over to ReadBody; ReadCompact is a separate entry for records without a
 * signature. Both parse into a local frame array and store it in frames_ only after the last cel
 * is read, while header fields go straight into the members. Lookups and drawing go through
 * FrameAt, which turns a bad frame number into null.
 */
#include "graphics/resources/animation.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/file.h"
#include "graphics/pixel_buffer.h"
#include "graphics/resources/image.h"
#include "graphics/resources/resource_read.h"

namespace rr = resource_read;

namespace {

// Smallest sizes of the records, used to refuse counts the rest of the file
// cannot hold before anything is allocated for them.
constexpr int64_t kMinFrameRecord = 8;     // celCount + 4 spare bytes
constexpr int64_t kMinCelRecord = 18;      // x, y, flags, spare, name length
constexpr int64_t kMinCompactFrame = 4;    // celCount
constexpr int64_t kMinCompactCel = 12 + 24;  // x, y, flags + raw image header

// Allocation failure gives an empty handle instead of an exception, so callers test the result
// before using it.
SharedRef<Image> NewImage() {
  SharedRef<Image> ref;
  ref.Reset(new (std::nothrow) Image());
  return ref;
}

// The picture a cel names, loaded from the file next to `base`. A name that
// cannot be resolved inside the data tree, or a file that does not load,
// leaves an empty picture.
SharedRef<Image> LoadNamedImage(File* base, const char* name, File* imageStream) {
  SharedRef<Image> image = NewImage();
  if (!image) return image;
  char path[kMaxResourceName];
  if (!ResolveResourcePath(*base, path, sizeof path, name)) return image;
  // The image that failed to load is swapped for a new one, so the cel does not depend on what the
  // failed load left behind.
  if (!image->LoadFromPathSkipPalette(path, imageStream)) image = NewImage();
  return image;
}

}  // namespace

bool ResolveResourcePath(const File& base, char* out, int capacity, const char* name) {
  // Capacity is tested first because the next line writes a terminator into out.
  if (capacity <= 0) return false;
  out[0] = 0;
  if (!name) return false;
  return Path::Resolve(base, out, static_cast<size_t>(capacity), name, kMaxResourceName);
}

Animation::Animation() = default;

Animation::~Animation() = default;

// convertedFormat_ has to return to -1 here, or pictures read later would be taken as already
// converted. conversionCount_ is left alone and keeps counting across reloads.
void Animation::Clear() {
  frames_.Release();
  width_ = 0;
  height_ = 0;
  boundsLeft_ = 0;
  boundsTop_ = 0;
  frameDuration_ = kDefaultFrameDuration;
  frameCount_ = 0;
  playMode_ = 0;
  loopStart_ = 0;
  loopEnd_ = 0;
  convertedFormat_ = -1;
}

// Reads 24 bytes in file order. The chain stops at the first field that cannot be read, and the
// fields after it keep the values Clear gave them.
bool Animation::ReadHeader(File* stream) {
  return le::I32(stream, &width_) && le::I32(stream, &height_) && le::I16(stream, &boundsLeft_) &&
         le::I16(stream, &boundsTop_) && le::I32(stream, &frameDuration_) &&
         le::I32(stream, &frameCount_) && le::U16(stream, &playMode_) &&
         le::U8(stream, &loopStart_) && le::U8(stream, &loopEnd_);
}

bool Animation::Read(File* stream, File* imageStream) {
  char signature[6];
  bool ok = false;
  if (stream && le::Bytes(stream, signature, 6)) {
    if (std::memcmp(signature, "QVA99b", 6) == 0) {
      // The embedded form takes its pictures from the animation's own stream, and the caller's
      // imageStream is ignored.
      ok = ReadBody(stream, stream);
    } else if (std::memcmp(signature, "QWA99b", 6) == 0) {
      ok = ReadBody(stream, imageStream);
    }
  }
  // ReadBody may fail with header fields already stored, so they are wiped here. An unknown
  // signature also discards whatever the object held before.
  if (!ok) Clear();
  return ok;
}

// Called directly, this can return false with the size, timing and even frameCount_ of the header
// still set; frames_ is empty then. Read clears such leftovers.
bool Animation::ReadBody(File* stream, File* imageStream) {
  Clear();
  if (!stream || !ReadHeader(stream) || !le::Skip(stream, 4)) return false;
  const int32_t count = frameCount_;
  // The product is computed in 64 bits, so a huge count cannot wrap past the test. With 80 bytes
  // left, 10 frames pass (80 is not more than 80) and 11 are refused (88).
  if (count < 0 || count * kMinFrameRecord > le::Remaining(stream)) {
    frameCount_ = 0;
    return false;
  }
  // Kept local until the end: an early return drops the frames read so far and leaves frames_
  // empty.
  SharedRef<AnimationFrame[]> frames;
  if (count > 0) {
    frames.Reset(new (std::nothrow) AnimationFrame[count]);
    if (!frames) {
      frameCount_ = 0;
      return false;
    }
  }
  const bool imagesInline = imageStream && imageStream->IsOpen();
  for (int32_t f = 0; f < count; ++f) {
    AnimationFrame& frame = frames[f];
    int32_t cels = 0;
    if (!le::I32(stream, &cels) || !le::Skip(stream, 4)) return false;
    if (cels < 0 || cels * kMinCelRecord > le::Remaining(stream)) return false;
    if (cels > 0) {
      frame.cels.Reset(new (std::nothrow) AnimationCel[cels]);
      if (!frame.cels) return false;
    }
    frame.celCount = cels;
    for (int32_t c = 0; c < cels; ++c) {
      AnimationCel& cel = frame.cels[c];
      int16_t nameLength = 0;
      if (!le::I32(stream, &cel.x) || !le::I32(stream, &cel.y) || !le::I32(stream, &cel.flags) ||
          !le::Skip(stream, 4) || !le::I16(stream, &nameLength)) {
        return false;
      }
      char name[kMaxResourceName];
      rr::NameResult named = rr::Name(stream, nameLength, name, sizeof name);
      if (named == rr::NameResult::kBad) return false;
      // A cel without a name keeps its position and flags, and no picture record is read for it.
      if (named == rr::NameResult::kEmpty) continue;
      if (imagesInline) {
        // The record is read even under a name too long to use, so the
        // stream stays in step with the cels that follow.
        SharedRef<Image> image = NewImage();
        if (image && !image->ReadSkipPalette(imageStream)) {
          // A record cut off by the end of the animation's own file ends the
          // read; one that is merely unusable leaves an empty picture.
          if (imageStream == stream && stream->IsEof()) return false;
          image = NewImage();
        }
        if (named == rr::NameResult::kTooLong) image = NewImage();
        cel.image = image;
      } else if (named == rr::NameResult::kTooLong) {
        cel.image = NewImage();
      } else {
        // The name is resolved against the file behind stream, not the one behind imageStream.
        cel.image = LoadNamedImage(stream, name, imageStream);
      }
    }
  }
  frames_ = frames;
  return true;
}

bool Animation::LoadFromPath(const char* path, File* stream, File* imageStream) {
  return WithOpenFile(path, "rb", stream, false, [&](File* f) { return Read(f, imageStream); });
}

// Differs from ReadBody in layout: no spare bytes follow the header or the cel counts, cels carry
// no names, and a raw image follows each cel's fields. There is no wrapper to tidy up after it, so
// each failure path calls Clear itself.
bool Animation::ReadCompact(File* stream) {
  Clear();
  if (!stream || !ReadHeader(stream)) return false;
  const int32_t count = frameCount_;
  if (count < 0 || count * kMinCompactFrame > le::Remaining(stream)) {
    Clear();
    return false;
  }
  SharedRef<AnimationFrame[]> frames;
  if (count > 0) {
    frames.Reset(new (std::nothrow) AnimationFrame[count]);
    if (!frames) {
      Clear();
      return false;
    }
  }
  for (int32_t f = 0; f < count; ++f) {
    AnimationFrame& frame = frames[f];
    int32_t cels = 0;
    // A cel takes at least 36 bytes, so a count of 3 needs 108 bytes left in the stream.
    if (!le::I32(stream, &cels) || cels < 0 || cels * kMinCompactCel > le::Remaining(stream)) {
      Clear();
      return false;
    }
    if (cels > 0) {
      frame.cels.Reset(new (std::nothrow) AnimationCel[cels]);
      if (!frame.cels) {
        Clear();
        return false;
      }
    }
    frame.celCount = cels;
    for (int32_t c = 0; c < cels; ++c) {
      AnimationCel& cel = frame.cels[c];
      if (!le::I32(stream, &cel.x) || !le::I32(stream, &cel.y) || !le::I32(stream, &cel.flags)) {
        Clear();
        return false;
      }
      SharedRef<Image> image = NewImage();
      if (image && !image->ReadRaw(stream)) {
        // End of file means the following cels are lost too, so the whole read fails. Otherwise
        // only this picture is bad, and reading goes on with an empty one in its place.
        if (stream->IsEof()) {
          Clear();
          return false;
        }
        image = NewImage();
      }
      cel.image = image;
    }
  }
  frames_ = frames;
  return true;
}

// Pictures are changed in place, so other holders of a handle from GetCel see the new format. The
// format recorded is the one asked for; Image::SetFormat may leave a picture as it is when it has
// no conversion for it.
void Animation::ConvertPixelFormat(int colourFormat) {
  if (convertedFormat_ == colourFormat) return;
  for (int32_t f = 0; f < frameCount_ && frames_; ++f) {
    const AnimationFrame& frame = frames_[f];
    for (int32_t c = 0; c < frame.celCount; ++c) {
      Image* image = frame.cels[c].image.Get();
      if (image) image->SetFormat(colourFormat);
    }
  }
  convertedFormat_ = colourFormat;
  ++conversionCount_;
}

const AnimationFrame* Animation::FrameAt(int frame) const {
  // frames_ is tested as well as the range because a failed ReadBody can leave frameCount_ above
  // zero with no frames.
  if (frame < 0 || frame >= frameCount_ || !frames_) return nullptr;
  return &frames_[frame];
}

int32_t Animation::GetCelCount(int frame) const {
  const AnimationFrame* f = FrameAt(frame);
  return f ? f->celCount : 0;
}

SharedRef<Image> Animation::GetCel(int frame, int cel, int* x, int* y) const {
  const AnimationFrame* f = FrameAt(frame);
  if (!f || cel < 0 || cel >= f->celCount) return SharedRef<Image>();
  const AnimationCel& c = f->cels[cel];
  // The offset is reported even when the cel has no picture; either pointer may be null.
  if (x) *x = c.x;
  if (y) *y = c.y;
  return c.image;
}

namespace {

// Cel offsets are file data; the sums wrap instead of overflowing.
int OffsetBy(int a, int32_t b) {
  // Added as unsigned because signed overflow is undefined: 2147483647 plus 1 becomes -2147483648.
  return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// Later cels cover earlier ones. The cels' own flags are not applied here; DrawFrameEx is the
// variant that combines them with a mode.
bool Animation::DrawFrame(int frame, int x, int y, PixelBuffer* buffer, const Rect* clip) const {
  const AnimationFrame* f = FrameAt(frame);
  if (!f || !buffer) return true;
  for (int32_t c = 0; c < f->celCount; ++c) {
    const AnimationCel& cel = f->cels[c];
    if (Image* image = cel.image.Get()) {
      image->Blit(OffsetBy(x, cel.x), OffsetBy(y, cel.y), buffer, clip);
    }
  }
  return true;
}

bool Animation::DrawFrameEx(int frame, int x, int y, PixelBuffer* buffer, uint32_t mode,
                            const Rect* clip) const {
  const AnimationFrame* f = FrameAt(frame);
  if (!f || !buffer) return true;
  for (int32_t c = 0; c < f->celCount; ++c) {
    const AnimationCel& cel = f->cels[c];
    Image* image = cel.image.Get();
    if (!image) continue;
    const uint32_t flags = static_cast<uint32_t>(cel.flags);
    // The see-through levels of cel and caller add up and stop at the top level: 4 and 4 give 8, 8
    // and 8 would give 16 and are held at 12.
    uint32_t seeThrough = (flags & 12) + (mode & 12);
    if (seeThrough > 12) seeThrough = 12;
    // Mirroring twice cancels out, hence the exclusive or: a mirrored cel drawn with a mirroring
    // mode comes out unmirrored. Mode bits other than these two groups are not passed on.
    const uint32_t mirror = (flags ^ mode) & 2;
    image->BlitEx(OffsetBy(x, cel.x), OffsetBy(y, cel.y), buffer, seeThrough | mirror, clip);
  }
  return true;
}

namespace {

// offset * scale rounded to the nearest integer, halves away from zero,
// held to the int range.
int ScaledOffset(int32_t offset, float scale) {
  // An offset of 5 at scale 0.5 is 2.5 and becomes 3; -5 becomes -3. The limits below come before
  // the cast because casting a double outside the int range is undefined.
  double v = std::round(static_cast<double>(offset) * static_cast<double>(scale));
  if (v > 2147483647.0) v = 2147483647.0;
  if (v < -2147483648.0) v = -2147483648.0;
  return static_cast<int>(v);
}

}  // namespace

bool Animation::DrawFrameScaled(int frame, int x, int y, PixelBuffer* buffer, float scale,
                                const Rect* clip) const {
  const AnimationFrame* f = FrameAt(frame);
  // A NaN scale would slip through both limits in ScaledOffset, since its comparisons are false,
  // and reach the cast.
  if (!f || !buffer || !std::isfinite(scale)) return true;
  for (int32_t c = 0; c < f->celCount; ++c) {
    const AnimationCel& cel = f->cels[c];
    if (Image* image = cel.image.Get()) {
      image->BlitScaled(OffsetBy(x, ScaledOffset(cel.x, scale)),
                        OffsetBy(y, ScaledOffset(cel.y, scale)), buffer, scale, clip);
    }
  }
  return true;
}

SharedRef<Animation> ReadAnimationShared(File* stream, File* imageStream) {
  SharedRef<Animation> ref;
  ref.Reset(new (std::nothrow) Animation());
  // A failed read gives up the new animation, so callers need only test the handle.
  if (ref && !ref->Read(stream, imageStream)) ref.Release();
  return ref;
}

SharedRef<Animation> LoadAnimationFile(const char* path, File* stream, File* imageStream) {
  return WithOpenFile(path, "rb", stream, SharedRef<Animation>(),
                      [&](File* f) { return ReadAnimationShared(f, imageStream); });
}
