// The engine's default display driver for programs that draw in 2-D only: the
// shared surface display side with a display-device search, and no 3-D side.
#pragma once

#include "graphics/video/surface_video_driver.h"

class DirectDraw4VideoDriver : public SurfaceVideoDriver {
 public:
  DirectDraw4VideoDriver();
  ~DirectDraw4VideoDriver() override;

  bool Init(VideoInfo* info) override;
  bool Reset(VideoInfo* info) override;
  bool Shutdown() override;
  platform::Display* GetDirectDraw() override { return directDraw4; }

  bool GetPixelFormat(platform::SurfaceFormat* out) override;
  virtual platform::Display* GetDirectDraw4() { return directDraw4; }
  bool RestoreSurfaces() override;
  virtual bool ReleaseDirectDraw();
  virtual bool CreateDirectDraw(VideoInfo* info);

  platform::Display* directDraw4 = nullptr;  // the newer interface of directDraw

 protected:
  uint32_t FullScreenStyle() const override { return 0x80000000u; }
  bool Surfaces3D(const VideoInfo* info) const override { return (info->requestFlags & kVideo3DSurfaces) != 0; }
  int& FadeCounter() override { return g_dd4_fade_updates; }
  platform::Display* ModeDisplay() override { return directDraw4; }
  bool SurfacesUsable() const override { return directDraw && directDraw4 && primary && back; }
};
