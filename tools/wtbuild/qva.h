// Writers of the animation forms: "QVA99b" (cel images embedded), "QWA99b"
// (cel images named, in files of their own) and the compact form that tile
// sets hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/wtbuild/bytes.h"

namespace wtbuild {

struct QvaCel {
  int32_t x = 0;
  int32_t y = 0;
  int32_t flags = 0;
  // The stored name: in the embedded form any non-empty text, in the form
  // with separate files the image file relative to the animation's folder
  // ("..\" climbs). Empty: a cel without a picture.
  std::string name;
  // A complete "QWI98k" record; written after the name in the embedded
  // form and (stripped to its raw form) in the compact form.
  Bytes image;
};

struct QvaFrame {
  std::vector<QvaCel> cels;
};

struct QvaAnimation {
  int32_t width = 0;
  int32_t height = 0;
  int16_t boundsLeft = 0;
  int16_t boundsTop = 0;
  int32_t frameDuration = 33333;
  uint16_t playMode = 0;
  uint8_t loopStart = 0;
  uint8_t loopEnd = 0;
  std::vector<QvaFrame> frames;
};

// Width, height and top-left of an image record's picture.
struct QwiSize {
  int32_t width = 0;
  int32_t height = 0;
};
QwiSize QwiRecordSize(const Bytes& record);
// The raw form of an image record: without signature and palette.
Bytes QwiRecordToRaw(const Bytes& record);

// Sets width, height and bounds to the box around every cel picture of
// every frame (bounds = its top-left corner relative to the anchor).
void FitBounds(QvaAnimation& animation);

Bytes WriteQva(const QvaAnimation& animation);
Bytes WriteQwa(const QvaAnimation& animation);
Bytes WriteCompactAnimation(const QvaAnimation& animation);

}  // namespace wtbuild

namespace wtbuild {

// Writes the mouse cursor "art/mousecur.qva": an arrow whose tip is the
// anchor point.
bool WriteDemoCursor(const std::filesystem::path& root);

}  // namespace wtbuild
