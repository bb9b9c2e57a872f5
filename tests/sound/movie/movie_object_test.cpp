/*
 * Drives a movie widget through its command queue against generated movie files, a hand-moved
 * clock and a fake display, then checks what it decoded, drew and reported. Requests are only
 * queued and take effect in Update, so a test queues, updates and then looks at the state. Frames
 * fall due by the clock a test advances, which makes frame numbers exact. Later tests feed the
 * signature search from memory and check which audio output a sound driver hands to the movie
 * layer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "graphics/ui/ui_harness.h"
#include "platform/movie/movie.h"
#include "platform/movie/movie_fixtures.h"
#include "platform/audio/audio_device.h"
#include "support/scripted_audio_device.h"
#include "platform/audio/mixer.h"
#include "sound/movie/bink_movie_object.h"
#include "sound/direct_sound_driver.h"
#include "sound/miles_sound_driver.h"
#include "sound/sound_driver.h"
#include "sound/sound_info.h"
#include "tools/wtbuild/movie.h"

using namespace movie_test;
using ui_harness::Harness;

namespace {

// 1000000 / 15 is 66666.67, rounded up so that one step is never shorter than a frame period.
constexpr int kFrameUs = 66667;  // test movies run at 15 frames a second

// Lets a test choose the pixel format that the widget's frames are made in. A code of 0 acts as a
// display that can't name its format.
class FormatVideoDriver : public ui_harness::FakeVideoDriver {
 public:
  FormatVideoDriver() : FakeVideoDriver(320, 240) {}
  bool GetFormatCode(int32_t* out) override {
    *out = code;
    return code != 0;
  }
  int32_t code = kFormat565;
};

// A movie widget on the harness's layer at (10, 20)-(110, 60), with a clock.
class MovieTest : public ::testing::Test {
 protected:
  // The widget is 100 x 40, the size that the centring and clipping numbers in the tests are
  // worked from. Adding it to the layer passes ownership, so the fixture must not delete it.
  void SetUp() override {
    root = ui_harness::FreshRoot("movie");
    movie = new BinkMovieObject();
    movie->SetState(kStateVisible);
    movie->SetObjectRect(Rect{10, 20, 110, 60}, true, true);
    h.gm->AddToCurrentLayer(movie);
  }

  std::string Write(const std::string& name, const wtbuild::MovieSpec& spec) {
    return Write(name, wtbuild::WriteMovie(spec));
  }
  std::string Write(const std::string& name, const wtbuild::Bytes& data) {
    EXPECT_FALSE(data.empty()) << name;
    EXPECT_TRUE(wtbuild::WriteFile(root, name, data));
    return name;
  }
  void Update(int us = 0) {
    clock.clock.Advance(us);
    movie->Update(us, &video, nullptr);
  }
  // Both commands are queued before one Update and run in order in it, so the play finds the movie
  // just opened. A refused file makes the result false.
  bool OpenAndPlay(const std::string& name, bool loop = false) {
    movie->QueueOpen(name.c_str(), 0, 0);
    movie->QueuePlay(loop);
    Update();
    return movie->IsPlaying();
  }
  // The frame to be decoded next, counted from 1, so it reads 2 once the first frame is out; -1
  // means no movie is open.
  int Frame() { return movie->GetMovie() ? movie->GetMovie()->CurrentFrame() : -1; }

  ScopedMovieClock clock;
  Harness h{320, 240};
  FormatVideoDriver video;
  std::filesystem::path root;
  BinkMovieObject* movie = nullptr;  // owned by the layer
};

// Only fits frames of two bytes a pixel whose pixels pointer is not null. Pitch counts bytes while
// x counts pixels, hence the 2 * x; memcpy avoids reading through a misaligned pointer.
uint16_t FramePixel(const Bitmap& b, int x, int y) {
  uint16_t v;
  std::memcpy(&v, b.pixels + static_cast<size_t>(b.pitch) * y + 2 * x, 2);
  return v;
}

}  // namespace

// The eighth command is refused whatever its kind, and the seven already queued stay. They run in
// order, so the volumes 0 to 6 leave 6 behind.
TEST_F(MovieTest, RingHoldsSevenCommands) {
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(movie->QueueSetVolume(i)) << i;
  EXPECT_FALSE(movie->QueuePlay(false));
  EXPECT_FALSE(movie->QueueOpen("movies/a.bik", 0, 0));
  EXPECT_EQ(7, movie->QueuedCommands());
  Update();
  EXPECT_EQ(0, movie->QueuedCommands());
  EXPECT_EQ(6, movie->GetVolume());
  EXPECT_TRUE(movie->QueueStop());
  EXPECT_FALSE(movie->QueueOpen(nullptr, 0, 0));
}

TEST_F(MovieTest, FirstFrameAtOpenShownOnlyAfterPlay) {
  std::string name = Write("movies/solid.bik", SolidSpec(40, 20, 6));
  h.FillBack(0);
  h.Settle();
  movie->QueueOpen(name.c_str(), 0, 0);
  Update();
  ASSERT_TRUE(movie->IsOpen());
  EXPECT_TRUE(movie->IsFrameReady());
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_EQ(40, movie->GetFrameWidth());
  EXPECT_EQ(20, movie->GetFrameHeight());
  EXPECT_EQ(kFormat565, movie->GetFrame().formatCode);
  const uint16_t colour = ui_harness::Rgb565(200, 100, 50);
  EXPECT_EQ(colour, FramePixel(movie->GetFrame(), 0, 0));
  h.Picture();
  EXPECT_EQ(0, h.CountIn(Rect{0, 0, 320, 240}, colour));
  movie->QueuePlay(false);
  Update();
  EXPECT_TRUE(movie->IsPlaying());
  h.Picture();
  // Centred: ((100 - 40) / 2, (40 - 20) / 2) inside the object.
  EXPECT_TRUE(h.AllIn(Rect{40, 30, 80, 50}, colour));
  EXPECT_EQ(40 * 20, h.CountIn(Rect{0, 0, 320, 240}, colour));
}

TEST_F(MovieTest, FramesFollowTheRateAndAStallCatchesUp) {
  std::string name = Write("movies/ten.bik", SolidSpec(16, 16, 20));
  ASSERT_TRUE(OpenAndPlay(name));
  EXPECT_EQ(2, Frame());  // frame 1 decoded; frame 2 is next
  // 33333 us is short of a period; the next step brings the total to 66667 and makes frame 2 due.
  Update(kFrameUs / 2);
  EXPECT_EQ(2, Frame());
  Update(kFrameUs / 2 + 1);
  EXPECT_EQ(3, Frame());
  movie->PostUpdate(&video, nullptr);  // nothing due on an idle turn
  EXPECT_EQ(3, Frame());
  clock.clock.Advance(kFrameUs);
  movie->PostUpdate(&video, nullptr);  // idle turns decode too
  EXPECT_EQ(4, Frame());
  Update(3 * kFrameUs);  // three frames behind: all three in one call
  EXPECT_EQ(7, Frame());
}

TEST_F(MovieTest, PauseHoldsAndPlayResumes) {
  std::string name = Write("movies/p.bik", SolidSpec(16, 16, 20));
  ASSERT_TRUE(OpenAndPlay(name));
  Update(kFrameUs);
  const int at = Frame();
  movie->QueuePause();
  Update();
  EXPECT_TRUE(movie->IsPaused());
  EXPECT_TRUE(movie->GetMovie()->IsPaused());
  // Two seconds pass, more than the 20-frame movie lasts. The paused time must not count as
  // lateness, or the catch-up would run on to the end at resume.
  for (int i = 0; i < 30; ++i) Update(kFrameUs);
  EXPECT_EQ(at, Frame());
  movie->QueuePlay(false);
  // No time passes here, so the frame keeps its paused number, and the next period moves it by
  // exactly one, from 3 to 4.
  Update();
  EXPECT_TRUE(movie->IsPlaying());
  Update(kFrameUs);
  EXPECT_EQ(at + 1, Frame());
}

TEST_F(MovieTest, EndSetsItsBitAndHides) {
  std::string name = Write("movies/five.bik", SolidSpec(16, 16, 5));
  ASSERT_TRUE(OpenAndPlay(name));
  // Peeks with GetNotify so that the bit is still there for the TakeNotify below; the limit of 20
  // steps keeps a movie that never ends from hanging the test.
  for (int i = 0; i < 20 && !(movie->GetNotify() & kNotifyMovieFinished); ++i) Update(kFrameUs);
  EXPECT_EQ(kNotifyMovieFinished, movie->TakeNotify(kNotifyMovieFinished));
  EXPECT_EQ(4, Frame());  // hidden at the frame before the last
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_FALSE(movie->GetMovieState() & kMovieShown);
  EXPECT_TRUE(movie->IsOpen());
  for (int i = 0; i < 10; ++i) Update(kFrameUs);
  EXPECT_EQ(4, Frame());
  EXPECT_EQ(0u, movie->TakeNotify(kNotifyMovieFinished));
}

TEST_F(MovieTest, LoopRaisesTheWrapBitEveryPass) {
  std::string name = Write("movies/three.bik", SolidSpec(16, 16, 3));
  ASSERT_TRUE(OpenAndPlay(name, true));
  int wraps = 0;
  // Nine periods make three passes of three frames. The bit is taken after each step, since a bit
  // left set could not show a second wrap.
  for (int i = 0; i < 9; ++i) {
    Update(kFrameUs);
    if (movie->TakeNotify(kNotifyMovieWrapped)) ++wraps;
  }
  EXPECT_EQ(3, wraps);
  EXPECT_TRUE(movie->IsPlaying());
  EXPECT_EQ(0u, movie->GetNotify() & kNotifyMovieFinished);
}

TEST_F(MovieTest, ShortMoviesAllEnd) {
  for (int frames : {0, 1, 2}) {
    SCOPED_TRACE(frames);
    std::string name = Write("movies/short" + std::to_string(frames) + ".bik", SolidSpec(8, 8, frames));
    movie->QueueOpen(name.c_str(), 0, 0);
    movie->QueuePlay(false);
    bool ended = false;
    for (int i = 0; i < 5 && !ended; ++i) {
      Update(kFrameUs);
      // A movie this short may be refused at open or finish after a step or two; both count as an
      // end, as long as it comes within five periods.
      ended = movie->TakeNotify(kNotifyMovieFinished) || !movie->IsOpen();
    }
    EXPECT_TRUE(ended);
    movie->QueueClose();
    Update();
  }
}

TEST_F(MovieTest, OnlyChangedRectanglesAreDirtied) {
  // 64 x 16 frame in the 100 x 40 object at (10, 20): offset (18, 12).
  std::string name = Write("movies/square.bik", MovingSquareSpec(64, 16, 8));
  ASSERT_TRUE(OpenAndPlay(name));
  h.Settle();
  // The square is 4 wide, so the change covers where it was and where it is now, x 4..12. The
  // frame's corner is at 10 + 18 = 28 and 20 + 12 = 32 on screen, which gives x 32..40 and y
  // 34..38.
  Update(kFrameUs);  // frame 2: the square moves from x 4 to x 8
  auto live = ui_harness::LiveDirty();
  ASSERT_EQ(1u, live.size());
  EXPECT_EQ((Rect{28 + 4, 32 + 2, 28 + 12, 32 + 6}), live[0].rect);
  EXPECT_EQ(kDirtyOwnerOnly, live[0].flags);
  EXPECT_EQ(movie, live[0].owner);
  h.Settle();
  // Frame 3 changes x 8..16; placed at x 90 that is screen 108..116, and the
  // object ends at 110.
  movie->SetAlign(90, kMovieAlignTop);
  // The frame's corner is now at 10 + 90 = 100, so the change is cut from 108..116 to 108..110;
  // top alignment puts y 2..6 at 22..26.
  Update(kFrameUs);
  live = ui_harness::LiveDirty();
  ASSERT_EQ(1u, live.size());
  EXPECT_EQ((Rect{108, 22, 110, 26}), live[0].rect);
  h.Settle();
  movie->SetAlign(100, kMovieAlignTop);
  Update(kFrameUs);  // x 12..20 -> screen 122..130: outside, nothing dirtied
  EXPECT_EQ(0, ui_harness::LiveDirtyCount());
  h.Settle();
  Update(0);  // nothing due: nothing dirtied
  EXPECT_EQ(0, ui_harness::LiveDirtyCount());
}

TEST_F(MovieTest, AlignmentOffsets) {
  std::string name = Write("movies/a.bik", SolidSpec(40, 20, 2));
  movie->QueueOpen(name.c_str(), 0, 0);
  Update();
  struct Case {
    int32_t x, y;
    Point want;
  } cases[] = {
      {kMovieAlignLeft, kMovieAlignTop, {0, 0}},
      {kMovieAlignRight, kMovieAlignBottom, {60, 20}},
      {kMovieAlignCentreX, kMovieAlignCentreY, {30, 10}},
      {-7, 5, {-7, 5}},
  };
  // The free space is 100 - 40 = 60 across and 40 - 20 = 20 down: right and bottom use all of it,
  // centring half. Plain numbers, negative ones too, are taken as the offset itself.
  for (const Case& c : cases) {
    movie->SetAlign(c.x, c.y);
    EXPECT_EQ(c.want.x, movie->AlignOffset().x);
    EXPECT_EQ(c.want.y, movie->AlignOffset().y);
  }
  // A frame wider than the object centres to a negative offset, toward zero.
  movie->SetObjectRect(Rect{0, 0, 25, 9}, true, true);
  // (25 - 40) / 2 is -7 and (9 - 20) / 2 is -5, as C++ integer division drops the fraction;
  // rounding down would give -8 and -6.
  movie->SetAlign(kMovieAlignCentreX, kMovieAlignCentreY);
  EXPECT_EQ(-7, movie->AlignOffset().x);
  EXPECT_EQ(-5, movie->AlignOffset().y);
}

TEST_F(MovieTest, FrameUsesTheDisplayFormat) {
  std::string name = Write("movies/f.bik", SolidSpec(8, 4, 2));
  for (int32_t code : {kFormat555, kFormatRgb24, kFormatXbgr32}) {
    // Set before the open, because the frame is made in the format the display reports then. After
    // the first pass, the open also replaces a movie that is still open.
    video.code = code;
    movie->QueueOpen(name.c_str(), 0, 0);
    Update();
    ASSERT_TRUE(movie->IsOpen());
    EXPECT_EQ(code, movie->GetFrame().formatCode);
    Colour c;
    movie->GetFrame().GetPixelColor(3, 2, &c);
    // Red 200 is 25 << 3, so it survives 5 bits, but the widened value may carry low bits (206,
    // say), and those are masked off for 555.
    EXPECT_EQ(code == kFormat555 ? 200 & 0xF8 : 200, c.red & (code == kFormat555 ? 0xF8 : 0xFF));
  }
  // A display format no frame can be made in: the open fails cleanly.
  video.code = kFormat4444;
  movie->QueueOpen(name.c_str(), 0, 0);
  Update();
  EXPECT_FALSE(movie->IsOpen());
  EXPECT_EQ(nullptr, movie->GetMovie());
}

TEST_F(MovieTest, BadFilesLeaveTheObjectClosed) {
  // 70000 bytes reach past 0x8000 (32768), so the signature search has offsets to read and still
  // finds nothing.
  Write("movies/text.bik", wtbuild::Bytes(70000, 'a'));
  Write("movies/zero.bik", wtbuild::Bytes{0});
  wtbuild::MovieSpec soundOnly = SolidSpec(16, 16, 10, true);
  soundOnly.video = false;
  Write("movies/sound.bik", wtbuild::WriteMovie(soundOnly));
  Write("movies/wide.bik", wtbuild::WriteMovie(SolidSpec(4097, 2, 1)));
  for (const char* name : {"movies/missing.bik", "movies/text.bik", "movies/zero.bik", "movies/sound.bik",
                           "movies/wide.bik"}) {
    SCOPED_TRACE(name);
    movie->QueueOpen(name, 0, 0);
    movie->QueuePlay(false);
    Update();
    EXPECT_FALSE(movie->IsOpen());
    EXPECT_FALSE(movie->Play(false));
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(0, movie->GetFrameWidth());
  }
}

TEST_F(MovieTest, DamagedMoviesStillEnd) {
  wtbuild::Bytes data = wtbuild::WriteMovie(GradientSpec(32, 16, 12));
  ASSERT_FALSE(data.empty());
  wtbuild::Bytes cut(data.begin(), data.begin() + static_cast<long>(data.size() * 2 / 3));
  wtbuild::Bytes bad = data;
  // The cut copy loses its last third; this one has every fifth byte of its third quarter changed,
  // while its first half, start included, stays intact.
  for (size_t i = bad.size() / 2; i < bad.size() * 3 / 4; i += 5) bad[i] ^= 0xA5;
  Write("movies/cut.bik", cut);
  Write("movies/bad.bik", bad);
  for (const char* name : {"movies/cut.bik", "movies/bad.bik"}) {
    SCOPED_TRACE(name);
    if (!OpenAndPlay(name)) continue;  // refused at the door is a clean end too
    std::vector<uint8_t> last;
    bool ended = false;
    for (int i = 0; i < 40 && !ended; ++i) {
      Update(kFrameUs);
      ended = movie->TakeNotify(kNotifyMovieFinished) != 0;
      // The picture never goes blank: a lost frame keeps the one before.
      EXPECT_NE(0, FramePixel(movie->GetFrame(), 31, 15) | FramePixel(movie->GetFrame(), 20, 3));
    }
    EXPECT_TRUE(ended);
  }
}

TEST_F(MovieTest, CloseFreesTheFrame) {
  std::string name = Write("movies/c.bik", SolidSpec(16, 16, 4));
  ASSERT_TRUE(OpenAndPlay(name));
  movie->QueueStop();
  Update();
  EXPECT_FALSE(movie->GetMovieState() & kMovieShown);
  EXPECT_TRUE(movie->IsOpen());
  movie->QueueClose();
  Update();
  EXPECT_FALSE(movie->IsOpen());
  EXPECT_EQ(nullptr, movie->GetFrame().pixels);
  EXPECT_EQ(nullptr, movie->GetMovie());
}

// --- the signature search ------------------------------------------------

TEST(MovieSignature, LooksOnlyAtTheSearchOffsets) {
  // Runs past the window's end at 0x88000, so the signature placed there could be read and is
  // missed only because the search doesn't look.
  std::vector<uint8_t> file(0x90000, 0);
  auto place = [&](size_t at) { std::memcpy(&file[at], "BIK", 3); };
  std::vector<int64_t> looked;
  // Records an offset before checking it, so reads past the end are logged as well. Returning 0
  // tells the search that the file ends there.
  MovieByteSource read = [&](int64_t at, uint8_t* out, int n) {
    looked.push_back(at);
    if (at < 0 || at + n > static_cast<int64_t>(file.size())) return 0;
    std::memcpy(out, &file[static_cast<size_t>(at)], static_cast<size_t>(n));
    return n;
  };
  place(0x8080);   // not on a 256-byte step
  place(0x88000);  // at the end of the window
  place(0x8000 - 256);
  EXPECT_EQ(-1, FindMovieSignature(read));
  // 0x80000 bytes in steps of 256 make 2048 offsets; the set below shows that none is read twice.
  EXPECT_EQ(2048u, looked.size());
  std::set<int64_t> distinct(looked.begin(), looked.end());
  EXPECT_EQ(2048u, distinct.size());
  for (int64_t at : looked) {
    EXPECT_EQ(0, (at - 0x8000) % 256);
    EXPECT_GE(at, 0x8000);
    EXPECT_LT(at, 0x88000);
  }
  place(0x8100);
  place(0x8200);
  looked.clear();
  EXPECT_EQ(0x8100, FindMovieSignature(read));
  EXPECT_EQ((std::vector<int64_t>{0x8000, 0x8100}), looked);
  place(0x8000);
  EXPECT_EQ(0x8000, FindMovieSignature(read));
  // A short file ends the search.
  file.resize(0x8050);
  EXPECT_EQ(0x8000, FindMovieSignature(read));
  // With the first letter gone, the search has to go on to 0x8100, gets 0 bytes there and gives
  // up.
  file[0x8000] = 0;
  EXPECT_EQ(-1, FindMovieSignature(read));
}

TEST_F(MovieTest, OpensAMovieFoundBehindAHeader) {
  wtbuild::MovieSpec spec = SolidSpec(24, 12, 4);
  spec.container = wtbuild::MovieContainer::Nut;
  wtbuild::Bytes inner = wtbuild::WriteMovie(spec);
  Write("movies/inside.bik", wtbuild::EmbedMovie(inner, 0x8100));
  ASSERT_TRUE(OpenAndPlay("movies/inside.bik"));
  EXPECT_EQ(0x8100, movie->GetMovieOffset());
  EXPECT_EQ(24, movie->GetFrameWidth());
  EXPECT_EQ(ui_harness::Rgb565(200, 100, 50), FramePixel(movie->GetFrame(), 5, 5));

  // Too far in: never looked at.
  Write("movies/far.bik", wtbuild::EmbedMovie(inner, 0x88000));
  movie->QueueOpen("movies/far.bik", 0, 0);
  Update();
  EXPECT_FALSE(movie->IsOpen());
  // The signature is there but what follows is no movie.
  wtbuild::Bytes junk = wtbuild::EmbedMovie(wtbuild::Bytes(4000, 0x33), 0x8100);
  Write("movies/junk.bik", junk);
  movie->QueueOpen("movies/junk.bik", 0, 0);
  Update();
  EXPECT_FALSE(movie->IsOpen());
  EXPECT_EQ(nullptr, movie->GetMovie());
  EXPECT_FALSE(movie->Play(false));
}

TEST(MovieSoundSystem, HandsTheDriverOutputToTheMovieLayer) {
  SoundInfo info;
  auto milesDevice = std::make_unique<test_support::ScriptedAudioDevice>();
  platform::AudioDevice* milesOut = milesDevice.get();
  MilesSoundDriver miles(std::move(milesDevice));
  ASSERT_TRUE(miles.Init(&info));
  auto dsDevice = std::make_unique<test_support::ScriptedAudioDevice>();
  platform::AudioDevice* dsOut = dsDevice.get();
  DirectSoundDriver ds(std::move(dsDevice));
  ASSERT_TRUE(ds.Init(&info));

  SelectBinkSoundSystem(&miles);
  EXPECT_EQ(milesOut, platform::GetMovieAudioOutput());
  SelectBinkSoundSystem(&ds);
  EXPECT_EQ(dsOut, platform::GetMovieAudioOutput());
  // The silent driver offers neither: the choice stays as it was.
  SoundDriver silent;
  SelectBinkSoundSystem(&silent);
  EXPECT_EQ(dsOut, platform::GetMovieAudioOutput());
  // Clears the output before the drivers shut down, so the movie layer keeps no pointer to a
  // device they own.
  SelectBinkSoundSystem(nullptr);
  EXPECT_EQ(nullptr, platform::GetMovieAudioOutput());
  miles.Shutdown();
  ds.Shutdown();
}

TEST_F(MovieTest, PlaysWithSoundThroughTheDriverOutput) {
  test_support::ScriptedAudioDevice device;
  ASSERT_TRUE(device.Open(22050, 1, 16));
  platform::SetMovieAudioOutput(&device);
  std::string name = Write("movies/tone.bik", SolidSpec(16, 16, 6, true));
  // The result is kept and checked only after the output is reset, since a failing ASSERT returns
  // at once and would leave the global output pointing at a local device.
  bool playing = OpenAndPlay(name);
  platform::SetMovieAudioOutput(nullptr);
  ASSERT_TRUE(playing);
  for (int i = 0; i < 3; ++i) Update(kFrameUs);
  size_t queued = 0;
  for (int s = 0; s < platform::Mixer::kMaxPushStreams; ++s) queued += device.GetMixer()->Queued(s);
  EXPECT_GT(queued, 0u);
  // Must come before the device goes out of scope: the widget belongs to the fixture's layer and
  // outlives this test body.
  movie->QueueClose();
  Update();
  // Closing gives the stream back.
  for (int s = 0; s < platform::Mixer::kMaxPushStreams; ++s) EXPECT_EQ(0u, device.GetMixer()->Queued(s));
}
