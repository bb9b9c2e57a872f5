#include "graphics/tiles/tile_set.h"

#include <new>

#include "core/file.h"
#include "core/le_fields.h"

namespace {

// The smallest frame record: the two values and the has-picture byte.
constexpr int64_t kMinFrameRecord = 4;

}  // namespace

TileSet::TileSet() = default;

TileSet::~TileSet() = default;

void TileSet::Update(int, VideoDriver*, SoundDriver*) {}

TileFrame* TileSet::GetTileFrame(int tile, int frame) const {
  if (tile < 0 || tile >= kTileCount || frame < 0) return nullptr;
  const Array<TileFrame>& list = frames[tile];
  if (frame >= list.Count()) return nullptr;
  return &list[frame];
}

int TileSet::GetFrameCount(int tile) const {
  if (tile < 0 || tile >= kTileCount) return 0;
  return frames[tile].Count();
}

bool TileSet::LoadFromFile(const char* path, File* stream) {
  return WithOpenFile(path, "rb", stream, false, [&](File* f) { return Read(f); });
}

bool TileSet::ReadFrame(TileFrame* frame, File* stream, int format) {
  if (!frame || !stream) return false;
  frame->picture.Release();
  if (!le::U16(stream, &frame->value16) || !le::U8(stream, &frame->value8)) return false;
  const int hasPicture = stream->ReadByte();
  if (hasPicture <= 0) return true;  // -1: the file ended here, which counts as none
  SharedRef<Animation> picture(new (std::nothrow) Animation());
  if (!picture || !picture->ReadCompact(stream)) return false;
  picture->ConvertPixelFormat(format);
  frame->picture = picture;
  return true;
}

bool TileSet::Read(File* stream) {
  for (Array<TileFrame>& list : frames) list.SetCapacity(0, 8);
  if (!stream) return false;
  for (int tile = 0; tile < kTileCount; ++tile) {
    int32_t n = 0;
    if (!le::I32(stream, &n)) return false;
    if (n <= 0) continue;
    // A count the rest of the file cannot hold is damage: no more frames
    // are made than could be read (the last record may lack its
    // has-picture byte).
    const int64_t room = (le::Remaining(stream) + 1) / kMinFrameRecord;
    const bool damaged = n > room;
    if (damaged) n = static_cast<int32_t>(room);
    Array<TileFrame>& list = frames[tile];
    if (n > 0 && !list.SetCapacity(n, 8)) return false;
    for (int32_t i = 0; i < n; ++i) {
      TileFrame frame;
      // A short or damaged record ends the read; the frames before it stay.
      if (!ReadFrame(&frame, stream, colourFormat)) return false;
      list.SetAt(i, frame);
    }
    if (damaged) return false;
  }
  return true;
}
