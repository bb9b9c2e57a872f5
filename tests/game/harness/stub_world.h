// A 3D world for tests: its Render paints the 640 x 380 view in one colour
// on the locked back buffer, and it tells when it is deleted.
#pragma once

#include "game/games3d/world3d.h"
#include "graphics/pixel_buffer.h"
#include "graphics/video/video_driver.h"
#include "graphics/video/video_info.h"

namespace harness {

class StubWorld : public World3D {
 public:
  explicit StubWorld(Colour colour = Colour{0, 96, 200, 255}, bool* deleted = nullptr)
      : colour_(colour), deleted_(deleted) {}
  ~StubWorld() override {
    if (deleted_) *deleted_ = true;
  }
  void Render(VideoDriver* driver, VideoInfo* info) override {
    ++renders;
    if (!driver || !driver->LockBack(info)) return;
    PixelBuffer buffer;
    if (driver->GetPixelBuffer(&buffer)) {
      const Rect view{0, 0, 640, 380};
      buffer.FillRect(view, buffer.ColorToPixel(colour_), &view);
    }
    driver->UnlockBack(info);
  }
  int renders = 0;

 private:
  Colour colour_;
  bool* deleted_;
};

}  // namespace harness
