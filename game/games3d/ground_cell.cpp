#include "game/games3d/ground_cell.h"

#include "core/file.h"
#include "graphics/scene3d/world_object.h"

bool GroundCell::Read(File* stream) {
  uint8_t record[kRecordBytes] = {};
  int got = 0;
  if (stream) stream->Read(record, kRecordBytes, &got);
  const uint32_t id = static_cast<uint32_t>(record[0]) | static_cast<uint32_t>(record[1]) << 8;
  const uint32_t rotation = record[2];
  // The value is a signed 16-bit number; its bits land in the top half as
  // they stand.
  const uint32_t value = static_cast<uint32_t>(record[3]) | static_cast<uint32_t>(record[4]) << 8;
  word = (value << 16) | ((rotation & 15u) << 12) | (id & 0xFFFu);
  return got == kRecordBytes;
}

bool GroundCell::Render(VideoDriver* driver, const Matrix4* placement) const {
  if (!object) return false;
  return object->RenderAt(driver, placement);
}
