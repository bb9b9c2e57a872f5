/*
 * Tests what the base video driver does without a device: matrices, palettes, the fade step, and
 * the operations that fail or delegate. Small subclasses override single virtual methods to see
 * what the base passes on or to feed it surface data. Palette tests call Init first, because it
 * allocates the palettes even though it returns false. The palette file tests write files to a
 * temporary directory and load them through the driver.
 */
#include "graphics/video/video_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "graphics/pixel_buffer.h"
#include "graphics/video/palette_file.h"
#include "tools/wtbuild/palette.h"

namespace {

// Records what the base's delegating operations pass on.
class RecordingDriver : public VideoDriver {
 public:
  // Reads entries[0] whatever the count, so callers must pass at least one entry. The entry is
  // copied so that the test can read it after PresentAll has returned.
  bool Present(VideoInfo*, int32_t count, DirtyRect* entries, bool wait) override {
    presentCount = count;
    presented = entries[0];
    waited = wait;
    return true;
  }
  int32_t presentCount = 0;
  DirtyRect presented;
  // Starts as true so that the false given to PresentAll is seen to arrive.
  bool waited = true;
};

// WT_TEST_TMP overrides the system's temporary directory; the directory is created if it does not
// exist.
std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("WT_TEST_TMP");
  std::filesystem::path p = dir ? dir : std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(p);
  return (p / name).string();
}

void WriteBytes(const std::string& path, const wtbuild::Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // ASSERT_NE needs a function returning void, and a failure leaves only this helper, not the
  // calling test.
  ASSERT_NE(f, nullptr);
  // An empty vector may have a null data pointer, so the write is skipped and a zero-length file
  // remains.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(VideoDriverBase, NewDriverHoldsIdentityMatricesAndTheDefaultProjection) {
  VideoDriver d;
  Matrix4 m;
  d.GetWorldMatrix(m);
  // Indices 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], i % 5 == 0 ? 1.0f : 0.0f);
  d.GetProjectionMatrix(m);
  EXPECT_FLOAT_EQ(m.At(0, 0), 1.5f);
  EXPECT_FLOAT_EQ(m.At(1, 1), 1.5f);
  // The depth terms fit a near plane of 1.5 and a far plane of 100: 100 / (100 - 1.5) here, and
  // -1.5 times that in (3, 2).
  EXPECT_FLOAT_EQ(m.At(2, 2), 100.0f / 98.5f);
  EXPECT_FLOAT_EQ(m.At(2, 3), 1.0f);
  EXPECT_FLOAT_EQ(m.At(3, 2), -150.0f / 98.5f);
  EXPECT_EQ(m.At(3, 3), 0.0f);
  EXPECT_EQ(d.fadeStep, 1);
  EXPECT_EQ(d.GetPalette(), nullptr);
}

TEST(VideoDriverBase, DeviceOperationsFail) {
  VideoDriver d;
  VideoInfo info;
  EXPECT_FALSE(d.Init(&info));
  ASSERT_NE(d.GetPalette(), nullptr);  // Init allocates the palettes
  EXPECT_EQ(d.GetPalette()[17].alpha, 255);
  EXPECT_FALSE(d.Reset(&info));
  EXPECT_FALSE(d.LockBack(&info));
  EXPECT_FALSE(d.Present(&info, 0, nullptr, false));
  EXPECT_FALSE(d.ClearBack(&info));
  EXPECT_FALSE(d.ClearZ(&info));
  EXPECT_FALSE(d.BeginScene());
  EXPECT_EQ(d.CreateTexture(nullptr, false), nullptr);
  EXPECT_FALSE(d.StartPaletteFade(d.GetPalette()));
  VideoCaps caps;
  // A non-zero start value shows that GetCaps really clears the field.
  caps.caps = 77;
  EXPECT_TRUE(d.GetCaps(&caps));
  EXPECT_EQ(caps.caps, 0u);
  Rect vp{1, 2, 3, 4};
  EXPECT_TRUE(d.SetViewport(&vp));
  EXPECT_EQ(d.viewport, vp);
  PixelBuffer pb;
  EXPECT_FALSE(d.GetPixelBuffer(&pb));
}

// Depth is divided by the far plane, not measured from the near one: 11 / 55 gives 0.2 and 27.5 /
// 55 gives 0.5. At or before the near plane the result is 0, and beyond the far plane it stays at
// 1. The x and y offsets have no effect.
TEST(VideoDriverBase, DepthScale) {
  struct Case {
    float depth;
    float expected;
  } cases[] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {27.5f, 0.5f}, {55.0f, 1.0f}, {80.0f, 1.0f}, {11.0f, 0.2f}};
  for (const Case& c : cases) {
    VideoDriver d;
    d.SetProjection(1.0f, 55.0f);
    Matrix4 world;
    world.Translate(3.0f, -2.0f, c.depth);
    d.SetWorldMatrix(world);
    EXPECT_NEAR(d.DepthScale(), c.expected, 1e-6) << "depth " << c.depth;
  }
}

TEST(VideoDriverBase, PresentAllUsesTheRecordsSize) {
  RecordingDriver d;
  // The driver's own size differs from the record's, so the rectangle shows which of the two was
  // used.
  d.width = 10;
  d.height = 10;
  VideoInfo info;
  info.width = 800;
  info.height = 600;
  EXPECT_TRUE(d.PresentAll(&info, false));
  EXPECT_EQ(d.presentCount, 1);
  EXPECT_EQ(d.presented.rect, (Rect{0, 0, 800, 600}));
  EXPECT_EQ(d.presented.framesLeft, 1);
  EXPECT_EQ(d.presented.delay, 0);
  EXPECT_EQ(d.presented.flags, 0u);
  EXPECT_FALSE(d.waited);
}

TEST(VideoDriverBase, PaletteRangesPastTheEndAreRefused) {
  VideoDriver d;
  VideoInfo info;
  d.Init(&info);
  Colour c[4] = {};
  // A range may end at 256 but not beyond: 254 + 4 and 200 + 57 are refused, while 252 + 4 just
  // fits. A refused call must not mark a change as pending.
  EXPECT_FALSE(d.SetPaletteDeferred(254, 4, c));
  EXPECT_FALSE(d.SetPaletteDeferred(-1, 2, c));
  EXPECT_FALSE(d.SetPaletteDeferred(0, -1, c));
  EXPECT_FALSE(d.FillPaletteDeferred(200, 57, Colour{}));
  EXPECT_FALSE(d.palettePending);
  EXPECT_TRUE(d.SetPaletteDeferred(252, 4, c));
  EXPECT_TRUE(d.palettePending);
  // The immediate fill also ends the pending state left by the deferred call.
  EXPECT_TRUE(d.FillPalette(0, 256, Colour{1, 2, 3, 4}));
  EXPECT_FALSE(d.palettePending);
  EXPECT_EQ(d.GetPalette()[255].blue, 3);
}

TEST(VideoDriverBase, FadeStepOfZeroBecomesOne) {
  VideoDriver d;
  d.SetFadeStep(0);
  EXPECT_EQ(d.fadeStep, 1);
  d.SetFadeStep(8);
  EXPECT_EQ(d.fadeStep, 8);
}

TEST(VideoDriverBase, ApplyPaletteAndToggleSave) {
  VideoDriver d;
  VideoInfo info;
  d.Init(&info);
  d.FillPalette(0, 256, Colour{9, 9, 9, 255});
  // The first toggle saves the palette and returns true; the second puts it back and returns
  // false.
  EXPECT_TRUE(d.TogglePaletteSave());  // now saved
  d.FillPalette(0, 256, Colour{1, 1, 1, 255});
  EXPECT_FALSE(d.TogglePaletteSave());  // restored: all 256 entries
  EXPECT_EQ(d.GetPalette()[0].red, 9);
  EXPECT_EQ(d.GetPalette()[255].red, 9);
  EXPECT_TRUE(d.ApplyPalette());
}

TEST(VideoDriverBase, GetPixelBufferLeavesThePaletteWhileAChangeWaits) {
  // A driver whose getters succeed, on a small memory block.
  class Getters : public VideoDriver {
   public:
    bool GetSurfacePointer(void** out) override {
      *out = block;
      return true;
    }
    // The comma expression stores the value and then yields true. The numbers agree with the
    // block: 4 pixels of 16 bits make a pitch of 8 bytes, and 2 rows fill 16 bytes.
    bool GetPitch(int32_t* o) override { return *o = 8, true; }
    bool GetWidth(int32_t* o) override { return *o = 4, true; }
    bool GetHeight(int32_t* o) override { return *o = 2, true; }
    bool GetBitsPerPixel(int32_t* o) override { return *o = 16, true; }
    bool GetFormatCode(int32_t* o) override { return *o = 8, true; }
    uint8_t block[16] = {};
  } d;
  VideoInfo info;
  d.Init(&info);
  PixelBuffer pb;
  Colour marker[256];
  // A recognisable pointer tells an untouched palette field from one that was set.
  pb.palette = marker;
  d.palettePending = true;
  ASSERT_TRUE(d.GetPixelBuffer(&pb));
  EXPECT_EQ(pb.palette, marker);
  EXPECT_EQ(pb.pixels, d.block);
  EXPECT_EQ(pb.pitch, 8);
  EXPECT_EQ(pb.formatCode, 8);
  d.palettePending = false;
  ASSERT_TRUE(d.GetPixelBuffer(&pb));
  EXPECT_EQ(pb.palette, d.GetPalette());
}

TEST(PaletteFile, ShortLongAndMissingFiles) {
  VideoDriver d;
  VideoInfo info;
  d.Init(&info);
  // Filled with sevens so that entries the short file fails to reset would show.
  d.FillPalette(0, 256, Colour{7, 7, 7, 7});
  std::vector<wtbuild::PaletteColour> four = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  std::string shortPath = TempPath("short.pal");
  WriteBytes(shortPath, wtbuild::PaletteFile(four));
  ASSERT_TRUE(d.LoadPalette(0, 256, shortPath.c_str()));
  const Colour* p = d.GetPalette();
  EXPECT_EQ(p[0].red, 1);
  EXPECT_EQ(p[3].alpha, 16);
  // Entries the file does not reach become black with alpha 255 instead of keeping their old
  // values.
  for (int i = 4; i < 256; ++i) {
    ASSERT_EQ(p[i].red, 0);
    ASSERT_EQ(p[i].alpha, 255);
  }

  wtbuild::Bytes longer = wtbuild::RampPaletteFile();
  // The 100 surplus bytes must be ignored.
  longer.insert(longer.end(), 100, 0xEE);
  std::string longPath = TempPath("long.pal");
  WriteBytes(longPath, longer);
  // Entry n of the file goes to entry n of the palette, so 10 to 14 get the ramp's own values
  // there. The pointer p taken earlier sees them, as a deferred load changes the same array at
  // once.
  ASSERT_TRUE(d.LoadPaletteDeferred(10, 5, longPath.c_str()));
  EXPECT_TRUE(d.palettePending);
  EXPECT_EQ(p[10].red, 10);
  EXPECT_EQ(p[14].green, 255 - 14);
  EXPECT_EQ(p[15].red, 0);  // outside the range: untouched

  EXPECT_FALSE(d.LoadPalette(0, 256, TempPath("missing.pal").c_str()));
  EXPECT_FALSE(d.LoadPalette(250, 10, longPath.c_str()));
}

TEST(PaletteFile, DecodeKeepsTheBytesOfACutEntry) {
  wtbuild::Bytes b = wtbuild::RampPaletteFile();
  // Entry 255 occupies bytes 1020 to 1023, so the cut leaves its red and green. Blue then falls
  // back to 0 and alpha to 255.
  b.resize(1022);
  Colour out[256];
  DecodePaletteFile(b.data(), b.size(), out);
  EXPECT_EQ(out[255].red, 255);
  EXPECT_EQ(out[255].green, 0);
  EXPECT_EQ(out[255].blue, 0);
  EXPECT_EQ(out[255].alpha, 255);
  // With no data at all, the entries still get the default alpha.
  DecodePaletteFile(nullptr, 0, out);
  EXPECT_EQ(out[3].alpha, 255);
}

}  // namespace
