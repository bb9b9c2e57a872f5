// A headless harness for the 2-D toolkit: a graphics manager on a fake video
// driver, a memory back buffer (16-bit 5-6-5), scripted engine events, and
// pictures made the way the application makes them (dirty redraw, overlay,
// present). Widget, tile and movie tests reuse it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file.h"
#include "test_dirs.h"
#include "graphics/bitmap.h"
#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"
#include "graphics/ui/graphic_object.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/video/dirty_rects.h"
#include "graphics/video/video_driver.h"
#include "tools/wtbuild/bytes.h"
#include "tools/wtbuild/qva.h"
#include "tools/wtbuild/qvf.h"
#include "tools/wtbuild/qwi.h"

namespace ui_harness {

// Engine event numbers and modifier bits as the application hands them on.
enum : int {
  kKeyDownEvent = 256,
  kKeyUpEvent = 257,
  kCharEvent = 258,
  kMouseMoveEvent = 512,
  kLDownEvent = 513,
  kLUpEvent = 514,
  kLDblClkEvent = 515,
  kRDownEvent = 516,
  kRUpEvent = 517,
  kMDownEvent = 519,
  kMUpEvent = 520,
  kWheelEvent = 522,
};

// The video driver as far as the manager asks it: the screen size.
class FakeVideoDriver : public VideoDriver {
 public:
  FakeVideoDriver(int w, int h) : width(w), height(h) {}
  bool GetWidth(int32_t* out) override {
    if (failSize) return false;
    *out = width;
    return true;
  }
  bool GetHeight(int32_t* out) override {
    if (failSize) return false;
    *out = height;
    return true;
  }
  int width, height;
  bool failSize = false;
};

inline uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}
inline uint16_t Rgb565(wtbuild::Rgba c) { return Rgb565(c.r, c.g, c.b); }

// An object that paints its screen rectangle in one 16-bit value and, when
// given a log, writes every event it is offered into it ("name:Event").
class Box : public GraphicObject {
 public:
  explicit Box(std::string name_ = "", uint16_t pixel_ = 0, std::vector<std::string>* log_ = nullptr)
      : name(std::move(name_)), pixel(pixel_), log(log_) {
    SetState(kStateVisible | kStateTakesMouse | kStateTakesKeys);
  }
  // Place in parent coordinates, client and handle reset.
  Box* At(int left, int top, int right, int bottom) {
    SetObjectRect(Rect{left, top, right, bottom}, true, true);
    return this;
  }
  void Paint(PixelBuffer* buffer, const Rect* area, const Rect*) override {
    ++paints;
    if (buffer) buffer->FillRect(*area, pixel, area);
  }
  void Update(int, VideoDriver*, SoundDriver*) override { Note("Update"); }
  bool OnKeyDown(int vk, int, uint32_t) override { return Note("KeyDown" + std::to_string(vk)) && handlesKeys; }
  bool OnKeyUp(int vk, uint32_t) override { return Note("KeyUp" + std::to_string(vk)) && handlesKeys; }
  bool OnChar(int ch, int, uint32_t) override { return Note("Char" + std::to_string(ch)) && handlesKeys; }
  bool OnMouseMove(int x, int y, uint32_t k) override {
    if (logMoves) Note("Move");
    return GraphicObject::OnMouseMove(x, y, k);
  }
  bool OnMouseWheel(int d, uint32_t) override { return Note("Wheel" + std::to_string(d)) && handlesMouse; }
  bool OnLButtonDown(int x, int y, uint32_t k) override {
    Note("LDown");
    return GraphicObject::OnLButtonDown(x, y, k);
  }
  bool OnLButtonUp(int x, int y, uint32_t k) override {
    Note("LUp");
    return GraphicObject::OnLButtonUp(x, y, k) || handlesMouse;
  }
  bool OnLButtonDblClk(int, int, uint32_t) override { return Note("LDbl") && handlesMouse; }
  bool OnRButtonDown(int, int, uint32_t) override { return Note("RDown") && handlesMouse; }
  void OnDropRejected(int x, int y) override {
    rejectedAt = Point{x, y};
    Note("Rejected");
  }

  std::string name;
  uint16_t pixel;
  std::vector<std::string>* log;
  bool handlesKeys = false;
  bool handlesMouse = false;
  bool logMoves = false;
  int paints = 0;
  Point rejectedAt{-1, -1};

 private:
  bool Note(const std::string& what) {
    if (log) log->push_back(name + ":" + what);
    return true;
  }
};

// The live entries of the dirty list, in table order.
inline std::vector<DirtyRect> LiveDirty() {
  std::vector<DirtyRect> out;
  for (int i = 0; i < DirtyRectCapacity(); ++i) {
    if (GetDirtyRects()[i].framesLeft > 0) out.push_back(GetDirtyRects()[i]);
  }
  return out;
}
inline int LiveDirtyCount() { return static_cast<int>(LiveDirty().size()); }
inline bool HasLiveDirty(const Rect& r) {
  for (const DirtyRect& e : LiveDirty()) {
    if (e.rect == r) return true;
  }
  return false;
}

// The manager, its driver and back buffer. Managers other than the base
// class come in through `manager` (already constructed, not yet Init).
class Harness {
 public:
  explicit Harness(int w = 320, int h = 240, std::unique_ptr<GraphicsManager> manager = nullptr)
      : video(w, h), back(w, h, kFormat565) {
    ClearDirtyRects();
    gm = manager ? std::move(manager) : std::make_unique<GraphicsManager>();
    initialised = gm->Init(nullptr, &video);
  }
  ~Harness() {
    gm->Shutdown();
    gm.reset();
    ClearDirtyRects();
  }
  Harness(const Harness&) = delete;

  GraphicObject* Root() { return gm->GetCurrentLayer(); }
  // Adds a box to the current layer (which then owns it).
  Box* Add(Box* b) {
    gm->AddToCurrentLayer(b);
    return b;
  }

  // One picture as the application draws and presents it.
  void Picture() {
    gm->DrawDirty(back, nullptr, true);
    gm->DrawOverlay(back, nullptr);
    AgeDirtyRects();
  }
  // Pictures until the dirty list is empty (at most n).
  void Settle(int n = 8) {
    for (int i = 0; i < n && LiveDirtyCount() > 0; ++i) Picture();
  }
  void Step(int updates = 1, int us = 33333) {
    for (int i = 0; i < updates; ++i) gm->UpdateTree(us, nullptr, nullptr);
  }

  int Send(int event, int a, int b, int c = 0, int mods = 0) { return gm->HandleMessage(event, a, b, c, mods); }
  void Move(int x, int y, int mods = 0) { Send(kMouseMoveEvent, x, y, 0, mods); }
  void Press(int x, int y, int mods = kKeysLeftButton) { Send(kLDownEvent, x, y, 0, mods); }
  void Release(int x, int y, int mods = 0) { Send(kLUpEvent, x, y, 0, mods); }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  void Drag(int fromX, int fromY, int toX, int toY) {
    Move(fromX, fromY);
    Press(fromX, fromY);
    Move(toX, toY, kKeysLeftButton);
    Release(toX, toY);
  }
  void KeyDown(int vk, int repeat = 1) { Send(kKeyDownEvent, repeat, vk); }
  void KeyUp(int vk) { Send(kKeyUpEvent, 1, vk); }
  void Char(int ch) { Send(kCharEvent, 1, ch); }

  uint16_t Pixel(int x, int y) const {
    uint16_t v;
    std::memcpy(&v, back.pixels + static_cast<size_t>(back.pitch) * y + 2 * x, 2);
    return v;
  }
  void SetPixel(int x, int y, uint16_t v) {
    std::memcpy(back.pixels + static_cast<size_t>(back.pitch) * y + 2 * x, &v, 2);
  }
  void FillBack(uint16_t v) {
    for (int y = 0; y < back.height; ++y)
      for (int x = 0; x < back.width; ++x) SetPixel(x, y, v);
  }
  // Pixels of value v inside r.
  int CountIn(const Rect& r, uint16_t v) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) == v;
    return n;
  }
  bool AllIn(const Rect& r, uint16_t v) const { return CountIn(r, v) == r.Width() * r.Height(); }

  FakeVideoDriver video;
  Bitmap back;
  std::unique_ptr<GraphicsManager> gm;
  bool initialised = false;
};

// --- fixture files -------------------------------------------------------------

inline std::filesystem::path FreshRoot(const char* group = "ui") {
  return test_dirs::FreshDataRoot(group);
}

// A filled, fully opaque w x h 5-6-5 picture as a complete image record.
inline wtbuild::Bytes SolidImage(int w, int h, wtbuild::Rgba colour) {
  wtbuild::QwiOptions options;
  options.colourFormat = wtbuild::kQwi565;
  options.keyTransparent = false;
  return wtbuild::WriteQwi(wtbuild::MakeQwi(wtbuild::Picture(w, h, colour), options));
}

inline wtbuild::QvaCel SolidCel(int x, int y, int w, int h, wtbuild::Rgba colour) {
  wtbuild::QvaCel cel;
  cel.x = x;
  cel.y = y;
  cel.name = "cel";
  cel.image = SolidImage(w, h, colour);
  return cel;
}

// An animation of one solid cel a frame at (x, y) relative to the anchor,
// frame i in colours[i]; bounds fitted to the cels.
inline wtbuild::QvaAnimation SolidAnimation(int x, int y, int w, int h,
                                            const std::vector<wtbuild::Rgba>& colours,
                                            uint16_t playMode = 1, int32_t frameDuration = 33333) {
  wtbuild::QvaAnimation a;
  a.playMode = playMode;
  a.frameDuration = frameDuration;
  for (const wtbuild::Rgba& c : colours) {
    wtbuild::QvaFrame f;
    f.cels.push_back(SolidCel(x, y, w, h, c));
    a.frames.push_back(f);
  }
  wtbuild::FitBounds(a);
  return a;
}

// Writes the animation below the data root and loads it back.
inline SharedRef<Animation> LoadAnimation(const std::filesystem::path& root, const std::string& name,
                                          const wtbuild::QvaAnimation& a) {
  EXPECT_TRUE(wtbuild::WriteFile(root, name, wtbuild::WriteQva(a))) << name;
  SharedRef<Animation> loaded = LoadAnimationFile(name.c_str(), nullptr, nullptr);
  EXPECT_TRUE(loaded) << name;
  return loaded;
}

inline SharedRef<Font> LoadFont(const std::filesystem::path& root, const std::string& name,
                                const wtbuild::QvfFont& f) {
  EXPECT_TRUE(wtbuild::WriteFile(root, name, wtbuild::WriteQvf(f))) << name;
  SharedRef<Font> loaded = Font::LoadFromPath(name.c_str(), nullptr, nullptr, nullptr);
  EXPECT_TRUE(loaded) << name;
  return loaded;
}

}  // namespace ui_harness
