/*
 * Turns an animation held in memory, frames of placed cels with their picture records, into bytes.
 * The embedded and separate-file forms share one writer, while the compact form has its own loop
 * that stores raw pictures without names. Size and bounds are written as they stand in the
 * animation, so FitBounds has to run after the last cel is added and before writing. The mouse
 * cursor takes that whole path, from drawn pixels to a file.
 */
#include "tools/wtbuild/qva.h"

#include <algorithm>
#include <climits>

namespace wtbuild {

namespace {

constexpr size_t kQwiSignature = 6;
constexpr size_t kQwiHeader = 24;
// Bytes of 256 four-byte entries. qwi.h declares another kQwiPalette directly in wtbuild, so this
// one can only be used above that include; below it the bare name would be ambiguous.
constexpr size_t kQwiPalette = 1024;

uint32_t ReadU32(const Bytes& b, size_t at) {
  // A record too short for the word reads as 0, so an empty record has the size 0 x 0.
  if (at + 4 > b.size()) return 0;
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void WriteHeader(ByteWriter& w, const QvaAnimation& a) {
  w.I32(a.width);
  w.I32(a.height);
  w.I16(a.boundsLeft);
  w.I16(a.boundsTop);
  w.I32(a.frameDuration);
  w.I32(static_cast<int32_t>(a.frames.size()));
  w.U16(a.playMode);
  w.U8(a.loopStart);
  w.U8(a.loopEnd);
}

void WriteName(ByteWriter& w, const std::string& name) {
  // The length leaves out the closing 0 byte. An empty name is the length 0 alone, with no 0 byte
  // after it.
  w.I16(static_cast<int32_t>(name.size()));
  if (!name.empty()) {
    w.Text(name);
    w.U8(0);
  }
}

Bytes Write(const QvaAnimation& a, bool embedded) {
  ByteWriter w;
  w.Text(embedded ? "QVA99b" : "QWA99b");
  WriteHeader(w, a);
  w.Zeros(4);
  for (const QvaFrame& frame : a.frames) {
    w.I32(static_cast<int32_t>(frame.cels.size()));
    w.Zeros(4);
    for (const QvaCel& cel : frame.cels) {
      w.I32(cel.x);
      w.I32(cel.y);
      w.I32(cel.flags);
      w.Zeros(4);
      // An embedded picture needs a name to be read at all.
      const std::string name =
          embedded && cel.name.empty() && !cel.image.empty() ? std::string("cel") : cel.name;
      WriteName(w, name);
      if (embedded && !name.empty()) w.Append(cel.image);
    }
  }
  return w.Take();
}

}  // namespace

QwiSize QwiRecordSize(const Bytes& record) {
  return {static_cast<int32_t>(ReadU32(record, kQwiSignature)),
          static_cast<int32_t>(ReadU32(record, kQwiSignature + 4))};
}

Bytes QwiRecordToRaw(const Bytes& record) {
  if (record.size() < kQwiSignature + kQwiHeader) return {};
  const uint32_t format = ReadU32(record, kQwiSignature + 12);
  const bool palette = ((format >> 5) & 31) == 0;
  Bytes raw(record.begin() + kQwiSignature, record.begin() + kQwiSignature + kQwiHeader);
  // A 5-6-5 record has the format word 66, and 66 >> 5 is 2, so its rows start at byte 30. With
  // colour format 0 the palette comes first and they start at 1054.
  size_t data = kQwiSignature + kQwiHeader + (palette ? kQwiPalette : 0);
  if (data < record.size()) raw.insert(raw.end(), record.begin() + data, record.end());
  return raw;
}

void FitBounds(QvaAnimation& a) {
  int32_t left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const QvaFrame& frame : a.frames) {
    for (const QvaCel& cel : frame.cels) {
      if (cel.image.empty()) continue;
      QwiSize size = QwiRecordSize(cel.image);
      left = std::min(left, cel.x);
      top = std::min(top, cel.y);
      right = std::max(right, cel.x + size.width);
      bottom = std::max(bottom, cel.y + size.height);
    }
  }
  // Still at the starting values: no cel had a picture. Otherwise cels at x -5 (10 wide) and x 3
  // (4 wide) give left -5, right 7 and a width of 12.
  if (left > right) {
    a.width = a.height = 0;
    a.boundsLeft = a.boundsTop = 0;
    return;
  }
  a.width = right - left;
  a.height = bottom - top;
  a.boundsLeft = static_cast<int16_t>(left);
  a.boundsTop = static_cast<int16_t>(top);
}

Bytes WriteQva(const QvaAnimation& animation) { return Write(animation, true); }

Bytes WriteQwa(const QvaAnimation& animation) { return Write(animation, false); }

Bytes WriteCompactAnimation(const QvaAnimation& a) {
  ByteWriter w;
  WriteHeader(w, a);
  for (const QvaFrame& frame : a.frames) {
    w.I32(static_cast<int32_t>(frame.cels.size()));
    for (const QvaCel& cel : frame.cels) {
      w.I32(cel.x);
      w.I32(cel.y);
      w.I32(cel.flags);
      w.Append(QwiRecordToRaw(cel.image));
    }
  }
  return w.Take();
}

}  // namespace wtbuild

#include <cstdio>

#include "tools/wtbuild/qwi.h"

namespace wtbuild {

bool WriteDemoCursor(const std::filesystem::path& root) {
  // A 12 x 19 arrow: black outline, white inside, transparent elsewhere.
  const int w = 12, h = 19;
  Picture arrow(w, h, Rgba{0, 0, 0, 0});
  const Rgba outline{0, 0, 0, 255}, inside{255, 255, 255, 255};
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x <= y; ++x) arrow.At(x, y) = x == 0 || x == y || y == 11 ? outline : inside;
  }
  for (int y = 12; y < h; ++y) {
    for (int x = 4; x < 8; ++x) arrow.At(x, y) = x == 4 || x == 7 || y == h - 1 ? outline : inside;
  }
  QwiOptions options;
  // The default key is black, so keying would make the black outline transparent.
  options.keyTransparent = false;
  QvaAnimation a;
  QvaFrame frame;
  QvaCel cel;
  cel.name = "mousecur";
  cel.image = WriteQwi(MakeQwi(arrow, options));
  frame.cels.push_back(cel);
  a.frames.push_back(frame);
  FitBounds(a);
  if (!WriteFile(root, "art/mousecur.qva", WriteQva(a))) {
    std::fprintf(stderr, "wtbuild: cannot write %s\n", (root / "art/mousecur.qva").c_str());
    return false;
  }
  return true;
}

}  // namespace wtbuild
