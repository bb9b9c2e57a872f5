// The SDL form of the display layer on a real X display: the video driver
// opens a window, presents a picture, and the test finds that picture both in
// what the renderer shows and on a screenshot of the whole screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/pixel_buffer.h"
#include "graphics/video/direct_draw_video_driver.h"
#include "platform/display/sdl_display.h"

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// Reads a binary PPM ("P6").
bool ReadPpm(const std::string& path, Image* out) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  if (magic != "P6") return false;
  auto number = [&] {
    int v = -1;
    while (in >> std::ws && in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
    }
    in >> v;
    return v;
  };
  out->width = number();
  out->height = number();
  int maxValue = number();
  in.get();
  if (out->width <= 0 || out->height <= 0 || (maxValue != 255 && maxValue != 65535)) return false;
  const size_t samples = static_cast<size_t>(out->width) * out->height * 3;
  const size_t bytes = samples * (maxValue == 255 ? 1 : 2);
  std::vector<uint8_t> raw(bytes);
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(bytes));
  if (static_cast<size_t>(in.gcount()) != bytes) return false;
  out->rgb.resize(samples);
  // Two-byte samples are stored most significant byte first.
  for (size_t i = 0; i < samples; ++i) out->rgb[i] = maxValue == 255 ? raw[i] : raw[2 * i];
  return true;
}

enum class Tone { kRed, kGreen, kBlue, kOther };

Tone ToneOf(uint8_t r, uint8_t g, uint8_t b) {
  if (r > 200 && g < 60 && b < 60) return Tone::kRed;
  if (g > 200 && r < 60 && b < 60) return Tone::kGreen;
  if (b > 200 && r < 60 && g < 60) return Tone::kBlue;
  return Tone::kOther;
}

// The test picture, at any size: blue, with a red block at (100, 100)-(300,
// 200) and a green one at (w - 200, h - 150)-(w - 100, h - 50).
Tone Expected(int x, int y, int w, int h) {
  if (x >= 100 && x < 300 && y >= 100 && y < 200) return Tone::kRed;
  if (x >= w - 200 && x < w - 100 && y >= h - 150 && y < h - 50) return Tone::kGreen;
  return Tone::kBlue;
}

void DrawPicture(VideoDriver& d, VideoInfo* info) {
  ASSERT_TRUE(d.LockBack(info));
  PixelBuffer pb;
  ASSERT_TRUE(d.GetPixelBuffer(&pb));
  ASSERT_EQ(pb.formatCode, 8);
  for (int y = 0; y < pb.height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(pb.pixels + y * pb.pitch);
    for (int x = 0; x < pb.width; ++x) {
      Tone t = Expected(x, y, pb.width, pb.height);
      row[x] = t == Tone::kRed ? 0xF800 : t == Tone::kGreen ? 0x07E0 : 0x001F;
    }
  }
  ASSERT_TRUE(d.UnlockBack(info));
}

// Compares a picture of w x h game pixels shown at (ox, oy) with scale s.
int Mismatches(const std::function<Tone(int, int)>& shown, int w, int h, int ox, int oy, int scale) {
  int bad = 0;
  for (int y = 2; y < h; y += 7) {
    for (int x = 3; x < w; x += 11) {
      // Sample the middle of the shown pixel, away from the block edges.
      if (Expected(x, y, w, h) != Expected(x - 1, y - 1, w, h) || Expected(x, y, w, h) != Expected(x + 1, y + 1, w, h))
        continue;
      if (shown(ox + x * scale + scale / 2, oy + y * scale + scale / 2) != Expected(x, y, w, h)) ++bad;
    }
  }
  return bad;
}

// The SDL display with its error boxes on stderr only: a box would wait for
// a click that never comes.
class QuietSdlDisplaySystem : public platform::SdlDisplaySystem {
 public:
  void ShowError(const char* caption, const char* text) override {
    std::fprintf(stderr, "%s: %s\n", caption, text);
  }
};

QuietSdlDisplaySystem& Sdl() {
  static QuietSdlDisplaySystem* system = new QuietSdlDisplaySystem();
  return *system;
}

class SdlDisplaySmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    platform::SetDisplaySystem(&Sdl());
  }
  void TearDown() override { platform::SetDisplaySystem(nullptr); }

  static bool ReadBackTones(std::function<Tone(int, int)>* f, int* w, int* h, std::vector<uint32_t>* store) {
    if (!Sdl().ReadBack(nullptr, store, w, h)) return false;
    int width = *w;
    *f = [store, width](int x, int y) {
      uint32_t p = (*store)[static_cast<size_t>(y) * width + x];
      return ToneOf(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
    };
    return true;
  }
};

TEST_F(SdlDisplaySmoke, WindowedPictureIsShownAndSurvivesAReset) {
  DirectDrawVideoDriver d;
  VideoInfo info;
  info.width = 800;
  info.height = 600;
  info.bitsPerPixel = 16;
  ASSERT_TRUE(d.Init(&info));
  EXPECT_FALSE(d.IsFullScreen());
  EXPECT_EQ(info.formatCode, 8);
  DrawPicture(d, &info);
  ASSERT_TRUE(d.PresentAll(&info, false));

  std::vector<uint32_t> pixels;
  std::function<Tone(int, int)> shown;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadBackTones(&shown, &w, &h, &pixels));
  ASSERT_EQ(w % 800, 0);
  int scale = w / 800;
  ASSERT_GE(scale, 1);
  EXPECT_EQ(h, 600 * scale);
  EXPECT_EQ(Mismatches(shown, 800, 600, 0, 0, scale), 0);

  // The screenshot: find the red block's corner, then check the picture.
  const char* tmp = std::getenv("WT_TEST_TMP");
  std::filesystem::path dir = tmp ? tmp : "/tmp";
  std::filesystem::create_directories(dir);
  std::string shot = (dir / "display_smoke.ppm").string();
  // Give the X server a moment to show what the renderer sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (std::system("command -v import >/dev/null 2>&1") == 0 &&
      std::system(("import -window root '" + shot + "' 2>/dev/null").c_str()) == 0) {
    Image img;
    ASSERT_TRUE(ReadPpm(shot, &img));
    int rx = -1, ry = -1;
    for (int y = 0; y < img.height && rx < 0; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* p = img.At(x, y);
        if (ToneOf(p[0], p[1], p[2]) == Tone::kRed) {
          rx = x;
          ry = y;
          break;
        }
      }
    }
    ASSERT_GE(rx, 0) << "the picture is not on the screen";
    int ox = rx - 100 * scale, oy = ry - 100 * scale;
    ASSERT_GE(ox, 0);
    ASSERT_GE(oy, 0);
    if (ox + 800 * scale <= img.width && oy + 600 * scale <= img.height) {
      auto onScreen = [&](int x, int y) {
        const uint8_t* p = img.At(x, y);
        return ToneOf(p[0], p[1], p[2]);
      };
      EXPECT_EQ(Mismatches(onScreen, 800, 600, ox, oy, scale), 0);
    }
  }

  // The 3-D mode of the game: 640 x 480 x 16 with a depth buffer, and back.
  info.requestFlags |= kVideo3DSurfaces | kVideoZBuffer;
  info.width = 640;
  info.height = 480;
  ASSERT_TRUE(d.Reset(&info));
  EXPECT_NE(d.zBuffer, nullptr);
  DrawPicture(d, &info);
  ASSERT_TRUE(d.PresentAll(&info, false));
  ASSERT_TRUE(ReadBackTones(&shown, &w, &h, &pixels));
  EXPECT_EQ(w, 640 * (w / 640));
  EXPECT_EQ(Mismatches(shown, 640, 480, 0, 0, w / 640), 0);

  info.requestFlags &= ~(kVideoPageFlip | kVideo3DSurfaces);
  info.requestFlags |= kVideoSystemMemory;
  info.width = 800;
  info.height = 600;
  ASSERT_TRUE(d.Reset(&info));
  DrawPicture(d, &info);
  ASSERT_TRUE(d.PresentAll(&info, false));
  ASSERT_TRUE(ReadBackTones(&shown, &w, &h, &pixels));
  EXPECT_EQ(Mismatches(shown, 800, 600, 0, 0, w / 800), 0);
  EXPECT_TRUE(d.Shutdown());
}

TEST_F(SdlDisplaySmoke, FullScreenScalesThePictureKeepingItsShape) {
  // Reading an OpenGL window back right after it went full screen gives the
  // old drawable's rows; the software renderer reads what it shows.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  DirectDrawVideoDriver d;
  VideoInfo info;
  info.width = 640;
  info.height = 480;
  info.bitsPerPixel = 16;
  info.requestFlags = kVideoFullScreen;
  ASSERT_TRUE(d.Init(&info));
  EXPECT_TRUE(d.IsFullScreen());
  DrawPicture(d, &info);
  ASSERT_TRUE(d.PresentAll(&info, false));
  std::vector<uint32_t> pixels;
  std::function<Tone(int, int)> shown;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadBackTones(&shown, &w, &h, &pixels));
  // The output is the desktop (or, without a window manager, what the server
  // gave); the picture fills it as far as its 4:3 shape allows.
  double scale = std::min(static_cast<double>(w) / 640, static_cast<double>(h) / 480);
  int ox = static_cast<int>((w - 640 * scale) / 2);
  int oy = static_cast<int>((h - 480 * scale) / 2);
  auto at = [&](int x, int y) {
    return shown(ox + static_cast<int>((x + 0.5) * scale), oy + static_cast<int>((y + 0.5) * scale));
  };
  EXPECT_EQ(at(200, 150), Tone::kRed);
  EXPECT_EQ(at(500, 380), Tone::kGreen);
  EXPECT_EQ(at(20, 20), Tone::kBlue);

  // Back to a window at the game's size.
  info.requestFlags &= ~kVideoFullScreen;
  info.width = 800;
  info.height = 600;
  ASSERT_TRUE(d.Reset(&info));
  EXPECT_FALSE(d.IsFullScreen());
  DrawPicture(d, &info);
  ASSERT_TRUE(d.PresentAll(&info, false));
  ASSERT_TRUE(ReadBackTones(&shown, &w, &h, &pixels));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(Mismatches(shown, 800, 600, 0, 0, 1), 0);
  EXPECT_TRUE(d.Shutdown());
}

}  // namespace

// libdbus keeps buffers of its shared connection until the process ends;
// SDL opens that connection and is not asked to close it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
