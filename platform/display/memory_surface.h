// Surfaces, palettes and clippers kept in ordinary memory. Both forms of the
// display layer use them; the forms differ in what a visible surface does
// when it is committed and in the failures the headless form can inject.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/display.h"

namespace platform {

// The calls a host may refuse (the headless form injects failures here).
enum class DisplayOp {
  kCreateDisplay,
  kQuery3D,
  kQueryVersion4,
  kEnumerateDevices,
  kTestCreate,
  kEnumerateModes,
  kCooperativeLevel,
  kSetMode,
  kCreatePrimary,
  kCreateFlipChain,
  kAttachedBack,
  kCreateOffscreen,
  kCreateZBuffer,
  kAttachDepth,
  kCreateTexture,
  kCreateClipper,
  kClipperWindow,
  kSetClipper,
  kCreatePalette,
  kSetPalette,
  kPaletteSetEntries,
  kPaletteGetEntries,
  kLock,
  kUnlock,
  kBlit,
  kFill,
  kFlip,
  kRestore,
  kCount
};

class MemorySurface;

class SurfaceHost {
 public:
  virtual ~SurfaceHost() = default;
  virtual DisplayStatus Check(DisplayOp op) = 0;
  // A visible surface was committed; changed lists the areas touched since
  // the last commit (empty when nothing changed).
  virtual void Committed(MemorySurface& surface, const std::vector<DisplayRect>& changed) = 0;
  virtual void Created(MemorySurface&) {}
  virtual void Destroyed(MemorySurface&) {}
};

class MemoryPalette : public Palette {
 public:
  MemoryPalette(SurfaceHost* host, const PaletteEntry* entries);
  DisplayStatus SetEntries(int first, int count, const PaletteEntry* entries) override;
  DisplayStatus GetEntries(int first, int count, PaletteEntry* out) const override;
  const PaletteEntry* Entries() const { return entries_; }

 private:
  SurfaceHost* host_;
  PaletteEntry entries_[256];
};

class MemoryClipper : public Clipper {
 public:
  explicit MemoryClipper(SurfaceHost* host) : host_(host) {}
  DisplayStatus SetWindow(NativeWindow window) override;
  NativeWindow Window() const override { return window_; }

 private:
  SurfaceHost* host_;
  NativeWindow window_ = nullptr;
};

class MemorySurface : public Surface {
 public:
  MemorySurface(SurfaceHost* host, SurfaceKind kind, int32_t width, int32_t height, SurfaceFormat format);
  ~MemorySurface() override;
  MemorySurface(const MemorySurface&) = delete;
  MemorySurface& operator=(const MemorySurface&) = delete;

  SurfaceKind Kind() const override { return kind_; }
  SurfaceFormat Format() const override { return format_; }
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  int32_t Pitch() const override { return pitch_; }

  DisplayStatus Lock(void** pixels, int32_t* pitch) override;
  DisplayStatus Unlock() override;
  bool IsLocked() const override { return locked_; }

  DisplayStatus Blit(const DisplayRect& dest, Surface* source, const DisplayRect& sourceRect) override;
  DisplayStatus Fill(const DisplayRect& dest, uint32_t pixel) override;
  DisplayStatus Flip() override;
  Surface* AttachedBack() override;
  DisplayStatus Attach(Surface* depth) override;
  Surface* AttachedDepth() override { return depth_; }

  bool IsLost() const override { return lost_; }
  DisplayStatus Restore() override;

  DisplayStatus SetPalette(Palette* palette) override;
  DisplayStatus SetClipper(std::shared_ptr<Clipper> clipper) override;
  DisplayStatus SetColourKey(uint32_t low, uint32_t high) override;

  DisplayStatus GetDC(DeviceContext** out) override;
  DisplayStatus ReleaseDC(DeviceContext* dc) override;

  void Commit() override;
  const uint8_t* Pixels() const override { return lost_ ? nullptr : pixels_.data(); }

  // Makes this surface a flip chain's front by giving it its back buffer.
  void SetChainBack(std::unique_ptr<MemorySurface> back) { back_ = std::move(back); }
  // Marks the surface lost (its memory is gone until Restore).
  void SetLost(bool lost) { lost_ = lost; }
  uint8_t* MutablePixels() { return pixels_.data(); }
  const MemoryPalette* AttachedPalette() const { return palette_; }
  const Clipper* AttachedClipper() const { return clipper_.get(); }
  uint32_t PixelAt(int32_t x, int32_t y) const;
  int32_t BytesPerPixel() const { return (format_.bitsPerPixel + 7) / 8; }

 private:
  bool Clip(DisplayRect* r) const;
  void NoteChange(const DisplayRect& r);

  SurfaceHost* host_;
  SurfaceKind kind_;
  int32_t width_;
  int32_t height_;
  int32_t pitch_;
  SurfaceFormat format_;
  std::vector<uint8_t> pixels_;
  bool locked_ = false;
  bool lost_ = false;
  std::unique_ptr<MemorySurface> back_;
  Surface* depth_ = nullptr;
  MemoryPalette* palette_ = nullptr;
  std::shared_ptr<Clipper> clipper_;
  std::vector<DisplayRect> changed_;
  bool changedAll_ = false;
};

// Creates the memory surface a request asks for, with the host's checks.
// primaryWidth/Height give the size of visible surfaces.
DisplayStatus CreateMemorySurface(SurfaceHost* host, const SurfaceRequest& request, int32_t primaryWidth,
                                  int32_t primaryHeight, int32_t primaryDepth, std::unique_ptr<Surface>* out);

}  // namespace platform
