// Bitmap: a PixelBuffer that owns its pixel memory.
#pragma once

#include "graphics/pixel_buffer.h"

class Bitmap : public PixelBuffer {
 public:
  Bitmap() = default;
  // Creates the pixels at once; a refused code or failed allocation leaves the
  // bitmap without pixels.
  Bitmap(int width, int height, int formatCode);
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ~Bitmap() override;

  // Bits per pixel of a code a bitmap can hold, 0 for a refused code.
  static int BitsForCode(int formatCode);

  // New zeroed pixels of the given size and code. A refused code or size
  // changes nothing and gives false; a failed allocation leaves no pixels.
  bool Create(int width, int height, int formatCode);
  void Clear();
  void Free();
  // Nearest-neighbour rescale into new memory of the same code. When the new
  // memory cannot be had the bitmap keeps its old pixels and size.
  void Resize(int newWidth, int newHeight);
};
