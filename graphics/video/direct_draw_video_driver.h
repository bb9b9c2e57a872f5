// The game's display driver: the shared surface display side plus the 3-D
// side (depth buffer, software 3-D device) on the same object.
#pragma once

#include "graphics/video/surface_video_driver.h"

namespace platform {
class Device3D;
class Viewport3D;
}  // namespace platform

class DirectDrawVideoDriver : public SurfaceVideoDriver {
 public:
  DirectDrawVideoDriver();
  ~DirectDrawVideoDriver() override;

  bool Init(VideoInfo* info) override;
  bool Reset(VideoInfo* info) override;
  bool Shutdown() override;
  bool ClearZRect(VideoInfo* info, const Rect* rect) override;
  platform::Display* GetDirectDraw() override { return directDraw.get(); }

  bool RestoreSurfaces() override;
  virtual bool Release3D();
  virtual bool Init3D(VideoInfo* info);

  // 3-D fields.
  std::unique_ptr<platform::Surface> zBuffer;
  platform::Display* direct3D = nullptr;  // the 3-D side of directDraw
  platform::Device3D* device = nullptr;
  platform::Viewport3D* viewport3D = nullptr;
  bool zEnabled = false;
  uint32_t rampSize = 1;

 protected:
  uint32_t FullScreenStyle() const override { return 0x80080000u; }
  bool Surfaces3D(const VideoInfo*) const override { return true; }
  int& FadeCounter() override { return g_dd_fade_updates; }
  // Writes the 3-D device's capabilities to the debug output.
  void ReportDeviceCaps(const platform::Device3DCaps& caps);
};
