// The demo tree as the game meets it: built into a folder of the test's own,
// every front-end file read back through the engine's own readers (the
// animation cache, the font loader, the sound driver, the movie layer), and
// the placement rules checked on what was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file.h"
#include "graphics/bitmap.h"
#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"
#include "graphics/resources/image.h"
#include "graphics/resources/resource_cache.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/headless_audio_device.h"
#include "platform/movie/movie.h"
#include "sound/miles_sound_driver.h"
#include "sound/sound_info.h"
#include "test_dirs.h"
#include "tools/wtbuild/demo.h"
#include "tools/wtbuild/frontend_manifest.h"
#include "tools/wtbuild/frontend_probe.h"
#include "tools/wtbuild/placement_checks.h"
#include "tools/wtbuild/qvf.h"

namespace {

namespace fs = std::filesystem;
using wtbuild::Box;
using wtbuild::FrontEntry;
using wtbuild::FrontKind;

bool IsPicture(const FrontEntry& e) {
  return e.kind == FrontKind::Background || e.kind == FrontKind::Button || e.kind == FrontKind::Picture ||
         e.kind == FrontKind::Cursor;
}

// An animation drawn with its anchor at (-box.x, -box.y) into a bitmap of
// the box's size filled with `ground` first.
std::unique_ptr<Bitmap> DrawInBox(const Animation& a, const Box& box, uint16_t ground) {
  auto b = std::make_unique<Bitmap>(box.w, box.h, kFormat565);
  b->FillRect(Rect{0, 0, box.w, box.h}, ground, nullptr);
  a.DrawFrame(0, -box.x, -box.y, b.get(), nullptr);
  return b;
}

int MedianLuma(const Bitmap& b) {
  std::vector<int> luma;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      Colour c;
      b.GetPixelColor(x, y, &c);
      luma.push_back((c.red * 299 + c.green * 587 + c.blue * 114) / 1000);
    }
  }
  std::nth_element(luma.begin(), luma.begin() + luma.size() / 2, luma.end());
  return luma[luma.size() / 2];
}

struct WavFacts {
  int rate = 0, channels = 0, bits = 0;
  double seconds = 0;
};

std::optional<WavFacts> ReadWav(const std::string& specPath) {
  File f;
  if (!f.Open(specPath.c_str(), "rb")) return std::nullopt;
  WaveInfo info;
  std::unique_ptr<uint8_t[]> data = SoundDriver::ParseWave(&f, &info);
  if (!data) return std::nullopt;
  WavFacts w{info.sampleRate, info.channels, info.bitsPerSample, 0};
  const int frameBytes = std::max(1, info.channels * info.bitsPerSample / 8);
  w.seconds = info.sampleRate > 0 ? static_cast<double>(info.dataSize) / frameBytes / info.sampleRate : 0;
  return w;
}

uintmax_t TreeBytes(const fs::path& root) {
  uintmax_t total = 0;
  for (const auto& f : fs::recursive_directory_iterator(root)) {
    if (f.is_regular_file()) total += f.file_size();
  }
  return total;
}

std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& f : fs::recursive_directory_iterator(root)) {
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    files[fs::relative(f.path(), root).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

class FrontTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test_dirs::FreshDataRoot("tools");
    ASSERT_TRUE(wtbuild::BuildDemo(root));
    cache.Init();
    cache.SetFormatSource([] { return static_cast<int>(kFormat565); });
  }

  // Every picture entry through the animation cache, as the screens ask.
  void LoadPictures() {
    for (const FrontEntry& e : wtbuild::FrontEndManifest()) {
      if (!IsPicture(e)) continue;
      SharedRef<Animation> a;
      cache.GetAnimation(a, e.specPath.c_str());
      ASSERT_TRUE(a) << e.specPath;
      ASSERT_GE(a->GetFrameCount(), 1) << e.specPath;
      for (int c = 0; c < a->GetCelCount(0); ++c) {
        int x = 0, y = 0;
        SharedRef<Image> image = a->GetCel(0, c, &x, &y);
        ASSERT_TRUE(image && image->HasCodedRows()) << e.specPath << " cel " << c;
        EXPECT_EQ(image->ColourFormat(), kColour565) << e.specPath;
      }
      boxes[e.specPath] = Box{a->BoundsLeft(), a->BoundsTop(), a->GetWidth(), a->GetHeight()};
      pictures[e.specPath] = a;
    }
  }

  std::optional<Box> LoadedBox(const std::string& specPath) const {
    auto it = boxes.find(specPath);
    if (it == boxes.end()) return std::nullopt;
    return it->second;
  }

  fs::path root;
  ResourceCache cache;
  std::map<std::string, Box> boxes;
  std::map<std::string, SharedRef<Animation>> pictures;
};

TEST_F(FrontTreeTest, EveryPictureLoadsAndKeepsItsPlace) {
  LoadPictures();
  for (const FrontEntry& e : wtbuild::FrontEndManifest()) {
    if (IsPicture(e)) {
      EXPECT_EQ(boxes[e.specPath], e.box) << e.specPath;
    }
  }
  auto boxOf = [this](const std::string& p) { return LoadedBox(p); };
  placement::ExpectScreensKeepTheirPlaces(boxOf);
  placement::ExpectButtonLooksShareBounds(boxOf);
  placement::ExpectFixedGeometry(boxOf);

  // A button's normal picture is opaque over all of its box (under the
  // frames' picture holders too), so every click on it counts; over looks
  // are brighter and down looks darker.
  for (const FrontEntry& e : wtbuild::FrontEndManifest()) {
    if (e.look != wtbuild::ButtonLook::Normal) continue;
    SCOPED_TRACE(e.specPath);
    auto black = DrawInBox(*pictures[e.specPath], e.box, 0x0000);
    auto white = DrawInBox(*pictures[e.specPath], e.box, 0xFFFF);
    int seeThrough = 0;
    for (int y = 0; y < e.box.h; ++y) {
      for (int x = 0; x < e.box.w; ++x) {
        seeThrough += frontend_probe::Pixel16At(*black, x, y) != frontend_probe::Pixel16At(*white, x, y);
      }
    }
    EXPECT_EQ(seeThrough, 0);
    const std::string over = wtbuild::FindFrontButton(e.button, wtbuild::ButtonLook::Over)->specPath;
    const std::string down = wtbuild::FindFrontButton(e.button, wtbuild::ButtonLook::Down)->specPath;
    const int normalLuma = MedianLuma(*black);
    EXPECT_GT(MedianLuma(*DrawInBox(*pictures[over], e.box, 0)), normalLuma);
    EXPECT_LT(MedianLuma(*DrawInBox(*pictures[down], e.box, 0)), normalLuma);
  }

  // Each screen's background shows its own colour at its sample point.
  for (const wtbuild::FrontScreen& s : wtbuild::FrontEndScreens()) {
    Bitmap screen(800, 600, kFormat565);
    pictures[s.background]->DrawFrame(0, 0, 0, &screen, nullptr);
    std::string why;
    EXPECT_TRUE(frontend_probe::ShowsScreen(screen, s.name, &why)) << why;
    EXPECT_EQ(frontend_probe::ScreenShown(screen), s.name);
  }

  // The cursor's tip is its anchor.
  const SharedRef<Animation>& cursor = pictures["art\\mousecur.qva"];
  int x = -1, y = -1;
  SharedRef<Image> tip = cursor->GetCel(0, 0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(tip && tip->IsOpaqueAt(0, 0));
}

// The fonts alone: they come from the font writer, not the front end's.
TEST(FrontFontsTest, FontsLoadWithTheMetricsTheScreensNeed) {
  test_dirs::FreshDataRoot("tools");
  ASSERT_TRUE(wtbuild::WriteDemoFonts("."));
  ResourceCache cache;
  cache.Init();
  cache.SetFormatSource([] { return static_cast<int>(kFormat565); });
  std::map<std::string, SharedRef<Font>> fonts;
  for (const FrontEntry& e : wtbuild::FrontEndManifest()) {
    if (e.kind != FrontKind::Font) continue;
    SharedRef<Font> f;
    cache.GetFont(f, e.specPath.c_str());
    ASSERT_TRUE(f) << e.specPath;
    // A character without a picture could not be typed into a name.
    for (int c = 33; c < 127; ++c) EXPECT_NE(f->GetGlyph(0, c), nullptr) << e.specPath << " '" << char(c) << "'";
    fonts[e.text] = f;
  }
  // Thirty-one letters of the widest kind fit the name field's text area.
  const Box name = wtbuild::FindFrontEntry("art\\Menu\\loginname.qva")->box.Deflated(8);
  EXPECT_LE(fonts["LoginFont1"]->MaxLineWidth(0, std::string(31, 'm').c_str()), name.w);
  EXPECT_LE(fonts["LoginFont1"]->GetCharHeight(), name.h);
  // The profile list shows the 11 rows its paging counts on, and the
  // high-score rows hold a line.
  const int listRow = fonts["LoginFont2"]->GetCharHeight();
  EXPECT_TRUE(listRow == 17 || listRow == 18) << listRow;
  EXPECT_EQ(198 / listRow, 11);
  // The win screen's points: a line of at most 16 and six digits in 72.
  EXPECT_LE(fonts["ScoreWhite"]->GetCharHeight(), 16);
  for (char d = '0'; d <= '9'; ++d) EXPECT_LE(fonts["ScoreWhite"]->MaxLineWidth(0, std::string(6, d).c_str()), 72) << d;
  EXPECT_LE(fonts["Font12"]->GetCharHeight(), 20);
  EXPECT_LE(fonts["CertFont"]->GetCharHeight(), 36);
}

TEST_F(FrontTreeTest, SoundsLoadThroughTheDriverAndSoundAsTheyShould) {
  MilesSoundDriver driver(std::make_unique<platform::HeadlessAudioDevice>());
  SoundInfo info;
  info.flags = 4;
  info.voices = 12;
  ASSERT_TRUE(driver.Init(&info));
  std::map<std::string, std::string> heard;  // the bytes of each sound, to tell them apart
  for (const FrontEntry& e : wtbuild::FrontEndManifest()) {
    if (e.kind != FrontKind::Effect && e.kind != FrontKind::Voice && e.kind != FrontKind::Music) continue;
    SCOPED_TRACE(e.specPath);
    std::ifstream in(root / e.path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto [known, added] = heard.emplace(bytes, e.specPath);
    EXPECT_TRUE(added) << "sounds the same as " << known->second;
    EXPECT_GT(driver.LoadSoundFile(e.specPath.c_str(), nullptr, e.looped, 0, 127, 64), 0);
    std::optional<WavFacts> w = ReadWav(e.specPath);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->rate, 22050);
    EXPECT_EQ(w->channels, 1);
    EXPECT_EQ(w->bits, 16);
    if (e.kind == FrontKind::Effect) {
      const bool click = e.path.find("click") != std::string::npos;
      EXPECT_NEAR(w->seconds, click ? 0.1 : 0.12, 0.001);
    } else if (e.kind == FrontKind::Voice) {
      EXPECT_GT(w->seconds, 0.4);
      EXPECT_LT(w->seconds, 4.0);
    } else {
      EXPECT_GT(w->seconds, e.looped ? 3.0 : 1.0);
      EXPECT_LT(w->seconds, 6.0);
    }
  }
  driver.Shutdown();
}

TEST_F(FrontTreeTest, MoviesOpenInTheMovieLayerAndShowTheirFirstPicture) {
  for (const FrontEntry& e : wtbuild::FrontEndManifest()) {
    if (e.kind != FrontKind::Movie) continue;
    SCOPED_TRACE(e.specPath);
    File f;
    ASSERT_TRUE(f.Open(e.specPath.c_str(), "rb"));
    const std::string path = f.GetFullPath();
    f.Close();
    std::unique_ptr<platform::Movie> movie = platform::OpenMovie(path);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->Width(), 800);
    EXPECT_EQ(movie->Height(), 600);
    const double seconds = static_cast<double>(movie->FrameCount()) * movie->RateDen() / movie->RateNum();
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 3.0);
    movie->DoFrame();
    Bitmap frame(800, 600, kFormat565);
    ASSERT_TRUE(movie->CopyToBuffer(frame.pixels, frame.pitch, frame.height, kFormat565));
    // The caption: the picture is not one plain colour.
    std::map<int, int> values;
    for (int y = 200; y < 340; y += 2) {
      for (int x = 60; x < 740; x += 2) ++values[frontend_probe::Pixel16At(frame, x, y) >> 11];
    }
    EXPECT_GE(values.size(), 2u);
  }
}

TEST_F(FrontTreeTest, FoldersAreThereAndTheTreeStaysSmall) {
  EXPECT_TRUE(fs::is_directory(root / "data"));
  EXPECT_TRUE(fs::is_empty(root / "data"));
  EXPECT_TRUE(fs::is_directory(root / "Prints"));
  // The whole demo tree, front end and all five games, stays small enough
  // to build afresh for every test that plays on it.
  EXPECT_LT(TreeBytes(root), 64u << 20);
}

TEST_F(FrontTreeTest, AQuarterOfThePicturesAndSoundsCanBeTakenAway) {
  const std::vector<std::string> removed = frontend_probe::RemoveAQuarter(root);
  int candidates = 0;
  for (const FrontEntry& e : wtbuild::FrontEndManifest()) {
    candidates += e.kind != FrontKind::Font && e.kind != FrontKind::Cursor && e.kind != FrontKind::Movie;
  }
  EXPECT_EQ(static_cast<int>(removed.size()), candidates / 4);
  MilesSoundDriver driver(std::make_unique<platform::HeadlessAudioDevice>());
  SoundInfo info;
  info.flags = 4;
  ASSERT_TRUE(driver.Init(&info));
  // What is gone reads as missing; the readers go on with the rest.
  for (const std::string& gone : removed) {
    const FrontEntry* e = wtbuild::FindFrontEntry(gone);
    if (IsPicture(*e)) {
      SharedRef<Animation> a;
      cache.GetAnimation(a, gone.c_str());
      EXPECT_FALSE(a) << gone;
    } else {
      EXPECT_EQ(driver.LoadSoundFile(gone.c_str(), nullptr, false, 0, 127, 64), 0) << gone;
    }
  }
  int kept = 0;
  for (const FrontEntry& e : wtbuild::FrontEndManifest()) {
    if (!IsPicture(e) || std::find(removed.begin(), removed.end(), e.specPath) != removed.end()) continue;
    SharedRef<Animation> a;
    cache.GetAnimation(a, e.specPath.c_str());
    EXPECT_TRUE(a) << e.specPath;
    ++kept;
  }
  EXPECT_GT(kept, 0);
  driver.Shutdown();
}

TEST(FrontTreeBuildTest, TheBuilderWritesTheSameBytesEveryTime) {
  const fs::path base = test_dirs::FreshTestDir("tools");
  const fs::path first = base / "first", second = base / "second";
  ASSERT_TRUE(wtbuild::BuildDemo(first));
  // The second tree comes from the builder program, in a process of its own.
  const std::string command = std::string("\"") + WT_WTBUILD_PATH + "\" demo \"" + second.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto a = ReadTree(first), b = ReadTree(second);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    auto other = b.find(name);
    ASSERT_NE(other, b.end()) << name;
    EXPECT_TRUE(other->second == bytes) << name << " differs";
  }
}

}  // namespace
