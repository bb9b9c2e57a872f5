// The 3-D side of the game's display driver: the software 3-D device on the
// back buffer with its fixed states, the viewport, the three transforms,
// materials and textures with their holders, scenes, depth control and the
// triangle calls. Direct3DVideoDriver is DirectDrawVideoDriver with these
// operations filled in; the game creates it in place of the plain one.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/video/direct_draw_video_driver.h"
#include "platform/device3d/device3d.h"

class Bitmap;

// A material on the 3-D device; created by the driver, owned by the caller.
// The material lives apart from the device, so the holder may be deleted
// after the device it was made on is gone.
class MaterialHandle : public MaterialHandleBase {
 public:
  MaterialHandle() = default;
  ~MaterialHandle() override;

  std::shared_ptr<platform::Material3D> material;  // owned share
  uint32_t handle = 0;                             // its handle on the device
};

// A texture on the 3-D device; as MaterialHandle. `texture` is the 8-bit
// system-memory picture and its texture interface in one object.
class TextureHandle : public TextureHandleBase {
 public:
  TextureHandle() = default;
  ~TextureHandle() override;

  uint32_t handle = 0;
  std::shared_ptr<platform::Texture3D> texture;
};

// Size a texture picture must have on a device with these texture
// capabilities (power-of-two and square-only bits).
void TextureSizeFor(uint32_t textureCaps, int32_t width, int32_t height, int32_t* outWidth,
                    int32_t* outHeight);

// The palette a texture gets when its picture has none: entry i =
// (8 i, 16 i, 32 i), each mod 256.
platform::TexturePaletteEntry RampPaletteEntry(int i);

class Direct3DVideoDriver : public DirectDrawVideoDriver {
 public:
  Direct3DVideoDriver();
  ~Direct3DVideoDriver() override;

  bool Init3D(VideoInfo* info) override;
  bool Release3D() override;

  void EnableZBuffer(bool on) override;
  bool SetViewport(const Rect* rect) override;
  void SetWorldMatrix(const Matrix4& m) override;
  void SetViewMatrix(const Matrix4& m) override;
  void SetProjection(float nearPlane, float farPlane) override;
  MaterialHandle* CreateMaterial(const ColorF* colour, float emissiveFactor, float shininess,
                                 TextureHandle* texture) override;
  void SetMaterial(MaterialHandle* material) override;
  TextureHandle* CreateTexture(Bitmap* picture, bool colourKey) override;
  void SetTexture(TextureHandle* texture) override;
  bool BeginScene() override;
  bool DrawTriangleStrip(const void* vertices, int32_t count) override;
  bool DrawTriangleList(const void* vertices, int32_t count) override;
  bool DrawIndexed(const void* vertices, int32_t vertexCount, const uint16_t* indices,
                   int32_t triangleCount) override;
  bool DrawIndexedLit(const Vertex3D* vertices, int32_t vertexCount, const uint16_t* indices,
                      int32_t triangleCount) override;
  bool EndScene() override;

  // The device description Init3D took (the emulation one for our device).
  platform::DeviceCaps deviceDesc;

 private:
  // The device draws into the back buffer and the depth surface only while
  // a scene holds them locked.
  void UnlockSceneSurfaces();
  bool Draw(platform::VertexType type, const void* vertices, int32_t vertexCount,
            const uint16_t* indices, int32_t triangleCount);

  std::unique_ptr<platform::Device3D> ownedDevice_;
  std::unique_ptr<platform::Viewport3D> ownedViewport_;
  bool backLocked_ = false;
  bool depthLocked_ = false;
};
