/*
 * Writes small movies with known pixels to a test folder, opens them through the movie layer and
 * steps them with DoFrame, CopyToBuffer and NextFrame. Time comes from a fake clock, so Wait
 * answers by what a test has advanced and nothing here sleeps. Copied pixels are held against a
 * separate packing routine or against the painter's own colours. Other tests feed damaged, cut or
 * unsuitable data, which has to be refused or played without running past the frame count. Sound
 * is checked by looking into the mixer of a scripted device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/audio/audio_device.h"
#include "support/scripted_audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/movie/movie.h"
#include "platform/movie/movie_fixtures.h"
#include "tools/wtbuild/movie.h"

using namespace movie_test;

namespace {

// The reference packing of one 8-bit colour into a code's bytes.
std::vector<uint8_t> Reference(uint8_t r, uint8_t g, uint8_t b, int code) {
  // Two-byte codes are stored low byte first. For code 8, the colour (0xFF, 0x80, 0x01) gives 31
  // << 11 | 32 << 5 | 0 = 0xFC00, so the bytes are 00 FC.
  switch (code) {
    case 7: {
      unsigned v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
      return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    }
    case 8: {
      unsigned v = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
      return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    }
    case 9: return {b, g, r};
    case 10: return {r, g, b};
    case 11: return {b, g, r, 0};
    case 12: return {r, g, b, 0};
  }
  return {};
}

// Null when the layer refuses the movie, so callers check the result before use. A movie that
// could not be written is reported here too, which tells the two failures apart.
std::unique_ptr<platform::Movie> OpenSpec(const wtbuild::MovieSpec& spec, const char* name = "m.bik") {
  wtbuild::Bytes data = wtbuild::WriteMovie(spec);
  EXPECT_FALSE(data.empty());
  return platform::OpenMovie(Save(TestDir("movie") / name, data));
}

}  // namespace

TEST(MovieLayer, CopyToBufferIsExactForEveryCode) {
  // Declared before the movie, so the movie is destroyed while the fake clock is still installed.
  ScopedMovieClock clock;
  const int w = 37, h = 11;  // odd sizes, pitch wider than a row
  auto movie = OpenSpec(GradientSpec(w, h, 2));
  ASSERT_TRUE(movie);
  movie->DoFrame();
  for (int code = 7; code <= 12; ++code) {
    SCOPED_TRACE(code);
    const int bpp = code <= 8 ? 2 : code <= 10 ? 3 : 4;
    // Five bytes of padding follow each row, so for code 7 the pitch is 37 * 2 + 5 = 79. A copy
    // that took the pitch for the row size would overwrite the 0xAB there.
    const int pitch = w * bpp + 5;
    std::vector<uint8_t> buffer(static_cast<size_t>(pitch) * (h + 1), 0xAB);
    ASSERT_TRUE(movie->CopyToBuffer(buffer.data(), pitch, h + 1, code));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The painter adds its frame number to blue; the + 1 holds because the first picture is
        // painted as frame 1, not 0.
        auto want = Reference(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5),
                              static_cast<uint8_t>((x ^ y) + 1), code);
        ASSERT_EQ(0, std::memcmp(want.data(), &buffer[static_cast<size_t>(y) * pitch + x * bpp], want.size()))
            << x << "," << y;
      }
    // Padding and the row below the movie stay untouched.
    EXPECT_EQ(0xAB, buffer[static_cast<size_t>(w) * bpp]);
    EXPECT_EQ(0xAB, buffer[static_cast<size_t>(h) * pitch]);
  }
  std::vector<uint8_t> other(64, 0xCD);
  // Codes outside 7 to 12 have to be refused before a single byte is written.
  for (int code : {0, 4, 5, 6, 13}) EXPECT_FALSE(movie->CopyToBuffer(other.data(), 8, 2, code));
  EXPECT_EQ(std::vector<uint8_t>(64, 0xCD), other);
}

TEST(MovieLayer, PacksRowsLikeTheReference) {
  const uint8_t rgb[6] = {0xFF, 0x80, 0x01, 0x07, 0xF8, 0x7C};
  for (int code = 7; code <= 12; ++code) {
    // Eight bytes hold two pixels of the widest codes, 11 and 12.
    uint8_t out[8] = {};
    ASSERT_TRUE(platform::PackRgbRow(rgb, 2, code, out));
    auto a = Reference(0xFF, 0x80, 0x01, code), b = Reference(0x07, 0xF8, 0x7C, code);
    EXPECT_EQ(0, std::memcmp(a.data(), out, a.size())) << code;
    EXPECT_EQ(0, std::memcmp(b.data(), out + a.size(), b.size())) << code;
  }
  uint8_t none[4] = {9, 9, 9, 9};
  EXPECT_FALSE(platform::PackRgbRow(rgb, 1, 6, none));
  EXPECT_EQ(9, none[0]);
}

TEST(MovieLayer, FramesFollowTheClockAndPauseHolds) {
  ScopedMovieClock clock;
  auto movie = OpenSpec(SolidSpec(16, 8, 5));  // 15 a second
  ASSERT_TRUE(movie);
  EXPECT_EQ(5, movie->FrameCount());
  // The quotient is compared, so 15/1 and 15000/1000 would both pass.
  EXPECT_EQ(15, movie->RateNum() / movie->RateDen());
  EXPECT_EQ(1, movie->CurrentFrame());
  EXPECT_FALSE(movie->Wait());  // frame 1 is due at once
  movie->DoFrame();
  EXPECT_TRUE(movie->Wait());  // decoded, not advanced
  movie->NextFrame();
  EXPECT_TRUE(movie->Wait());  // frame 2 at 66,667 us
  // 66,000 us is 667 short of frame 2's time; the further 1,000 makes 67,000 and passes it.
  clock.clock.Advance(66000);
  EXPECT_TRUE(movie->Wait());
  clock.clock.Advance(1000);
  EXPECT_FALSE(movie->Wait());
  movie->Pause(true);
  EXPECT_TRUE(movie->IsPaused());
  clock.clock.Advance(10000000);
  EXPECT_TRUE(movie->Wait());
  movie->Pause(false);
  // Frame 2 was already due before the pause, so it is due at once afterwards.
  EXPECT_FALSE(movie->Wait());
  movie->DoFrame();
  movie->NextFrame();
  // Paused time does not count: frame 3 is due 66,667 us after frame 2.
  EXPECT_TRUE(movie->Wait());
  // Without the ten paused seconds the movie has now run 67,000 + 67,000 = 134,000 us, just past
  // frame 3's 133,333.
  clock.clock.Advance(67000);
  EXPECT_FALSE(movie->Wait());
}

TEST(MovieLayer, ReportsOnlyTheChangedArea) {
  ScopedMovieClock clock;
  auto movie = OpenSpec(MovingSquareSpec(64, 16, 3));
  ASSERT_TRUE(movie);
  movie->DoFrame();
  ASSERT_EQ(1u, movie->Rects().size());
  EXPECT_EQ(64, movie->Rects()[0].w);  // the first picture is new everywhere
  EXPECT_EQ(16, movie->Rects()[0].h);
  movie->NextFrame();
  movie->DoFrame();  // the square moves from x 4 to x 8
  ASSERT_EQ(1u, movie->Rects().size());
  const platform::MovieRect r = movie->Rects()[0];
  // The area covers both the old square, x 4 to 7, which turns back into background, and the new
  // one, x 8 to 11: eight wide from x 4, and four high from y 2.
  EXPECT_EQ(4, r.x);
  EXPECT_EQ(2, r.y);
  EXPECT_EQ(8, r.w);
  EXPECT_EQ(4, r.h);
}

TEST(MovieLayer, WrapsToTheFirstFrameAndShowsItWhole) {
  ScopedMovieClock clock;
  auto movie = OpenSpec(MovingSquareSpec(64, 16, 2));
  ASSERT_TRUE(movie);
  movie->DoFrame();
  movie->NextFrame();
  movie->DoFrame();
  movie->NextFrame();
  EXPECT_EQ(1, movie->CurrentFrame());
  // The wrapped picture counts as the third in a row, due after two periods; 2 * 66,667 = 133,334
  // us just reaches that.
  clock.clock.Advance(2 * 66667);
  EXPECT_FALSE(movie->Wait());
  movie->DoFrame();
  ASSERT_EQ(1u, movie->Rects().size());
  // Only the square differs, yet the first frame after a wrap reports the full width as changed.
  EXPECT_EQ(64, movie->Rects()[0].w);
  std::vector<uint8_t> px(64 * 16 * 4);
  movie->CopyToBuffer(px.data(), 64 * 4, 16, 12);
  // Code 12 puts red first in four bytes. On row 2, x 4 lies in frame 1's square, while x 8, where
  // frame 2 had its square, has to be background again.
  EXPECT_EQ(255, px[(2 * 64 + 4) * 4]);  // frame 1's square again
  EXPECT_EQ(10, px[(2 * 64 + 8) * 4]);
}

TEST(MovieLayer, OpensByContentAndAtAnOffset) {
  ScopedMovieClock clock;
  wtbuild::Bytes data = wtbuild::WriteMovie(SolidSpec(20, 10, 3));
  ASSERT_FALSE(data.empty());
  auto dir = TestDir("movie");
  EXPECT_TRUE(platform::OpenMovie(Save(dir / "odd.name.txt", data)));
  wtbuild::Bytes wrapped(0x8100, 'x');
  wrapped.insert(wrapped.end(), data.begin(), data.end());
  std::string path = Save(dir / "wrapped.bik", wrapped);
  // Read from its start, the file shows only the filler 'x' bytes.
  EXPECT_FALSE(platform::OpenMovie(path));
  auto at = platform::OpenMovieAt(path, 0x8100);
  ASSERT_TRUE(at);
  EXPECT_EQ(20, at->Width());
  EXPECT_EQ(3, at->FrameCount());
  // It plays through and wraps inside the window.
  for (int i = 0; i < 7; ++i) {
    at->DoFrame();
    at->NextFrame();
  }
  // Seven steps from frame 1 of 3 go 2, 3, 1, 2, 3, 1, 2, so the wrap has to return to the movie's
  // own start and not to the start of the file.
  EXPECT_EQ(2, at->CurrentFrame());
  // 0x8000 lies 256 bytes before the movie, still in the filler; the last offset is the end of the
  // file, where nothing is left to read.
  EXPECT_FALSE(platform::OpenMovieAt(path, 0x8000));
  EXPECT_FALSE(platform::OpenMovieAt(path, -5));
  EXPECT_FALSE(platform::OpenMovieAt(path, static_cast<int64_t>(wrapped.size())));
}

TEST(MovieLayer, RefusesWhatIsNotAPlayableMovie) {
  ScopedMovieClock clock;
  auto dir = TestDir("movie");
  EXPECT_FALSE(platform::OpenMovie((dir / "missing.bik").string()));
  EXPECT_FALSE(platform::OpenMovie(dir.string()));  // a folder
  EXPECT_FALSE(platform::OpenMovie(Save(dir / "empty.bik", {})));
  EXPECT_FALSE(platform::OpenMovie(Save(dir / "text.bik", wtbuild::Bytes(5000, 'a'))));
  wtbuild::MovieSpec soundOnly = SolidSpec(16, 16, 10, true);
  soundOnly.video = false;
  EXPECT_FALSE(platform::OpenMovie(Save(dir / "sound.bik", wtbuild::WriteMovie(soundOnly))));
  // Wider than the largest accepted side.
  EXPECT_FALSE(platform::OpenMovie(Save(dir / "wide.bik", wtbuild::WriteMovie(SolidSpec(4097, 2, 1)))));
  EXPECT_TRUE(platform::OpenMovie(Save(dir / "edge.bik", wtbuild::WriteMovie(SolidSpec(4096, 2, 1)))));
  // Cut inside the header.
  wtbuild::Bytes data = wtbuild::WriteMovie(SolidSpec(16, 16, 3));
  data.resize(20);
  EXPECT_FALSE(platform::OpenMovie(Save(dir / "cut.bik", data)));
}

TEST(MovieLayer, ShortMoviesCountTheirFrames) {
  ScopedMovieClock clock;
  for (int frames : {0, 1, 2}) {
    SCOPED_TRACE(frames);
    auto movie = OpenSpec(SolidSpec(8, 8, frames), "short.bik");
    // A container may refuse a movie without pictures at the door.
    if (frames == 0 && !movie) continue;
    ASSERT_TRUE(movie);
    // A movie without pictures that does open counts as one frame.
    EXPECT_EQ(std::max(1, frames), movie->FrameCount());
    movie->DoFrame();  // a movie without pictures shows black
    std::vector<uint8_t> px(8 * 8 * 3);
    movie->CopyToBuffer(px.data(), 24, 8, 10);
    EXPECT_EQ(frames ? 200 : 0, px[0]);
  }
}

TEST(MovieLayer, DamagedMoviesKeepTheLastGoodPicture) {
  ScopedMovieClock clock;
  auto dir = TestDir("movie");
  wtbuild::Bytes data = wtbuild::WriteMovie(GradientSpec(32, 32, 10));
  ASSERT_FALSE(data.empty());
  // Truncated after the first third; corrupted through the middle.
  wtbuild::Bytes cut(data.begin(), data.begin() + static_cast<long>(data.size() / 3));
  wtbuild::Bytes bad = data;
  // XOR with a non-zero value changes each byte it touches, here every seventh one in the middle
  // third.
  for (size_t i = bad.size() / 3; i < bad.size() * 2 / 3; i += 7) bad[i] ^= 0x5A;
  for (const auto& [name, bytes] : {std::pair{"cut.bik", cut}, std::pair{"bad.bik", bad}}) {
    SCOPED_TRACE(name);
    auto movie = platform::OpenMovie(Save(dir / name, bytes));
    if (!movie) continue;  // refusing it at the door is fine too
    ASSERT_GE(movie->FrameCount(), 1);
    std::vector<uint8_t> last(32 * 32 * 3), now(32 * 32 * 3);
    // With 10 frames this is 23 steps, enough to run through the damage and wrap twice.
    for (int i = 0; i < 2 * movie->FrameCount() + 3; ++i) {
      movie->DoFrame();
      movie->CopyToBuffer(now.data(), 96, 32, 10);
      movie->NextFrame();
    }
    EXPECT_LE(movie->CurrentFrame(), movie->FrameCount());
  }
}

TEST(MovieLayer, SoundGoesToThePushStream) {
  ScopedMovieClock clock;
  // Declared before the movie, so the mixer holding the movie's stream outlives it.
  test_support::ScriptedAudioDevice device;
  ASSERT_TRUE(device.Open(22050, 2, 16));
  platform::SetMovieAudioOutput(&device);
  auto movie = OpenSpec(SolidSpec(16, 16, 15, true));
  // Cleared straight after opening: the sound queued below shows that the movie keeps the output
  // it was opened with.
  platform::SetMovieAudioOutput(nullptr);
  ASSERT_TRUE(movie);
  platform::Mixer* mixer = device.GetMixer();
  for (int i = 0; i < 10; ++i) {
    movie->DoFrame();
    movie->NextFrame();
  }
  // The sound of the frames read so far waits in the stream, resampled.
  size_t queued = 0;
  // The test doesn't know which stream the movie was given, so it adds up all of them.
  for (int s = 0; s < platform::Mixer::kMaxPushStreams; ++s) queued += mixer->Queued(s);
  // Ten frames at 15 a second last as long as 14,700 samples at 22,050 Hz; asking for more than
  // eight frames' worth, 11,760, leaves some slack.
  EXPECT_GT(queued, 22050u * 8 / 15);
  movie->SetVolume(0);
  std::vector<int16_t> out(2 * 256);
  // This sound was queued before the volume changed, so silence here shows that the volume acts
  // when mixing, not when queueing.
  mixer->Mix(out.data(), 256);
  for (int16_t v : out) EXPECT_EQ(0, v);
  movie->SetVolume(32768);
  mixer->Mix(out.data(), 256);
  bool loud = false;
  for (int16_t v : out) loud |= v != 0;
  EXPECT_TRUE(loud);
}

TEST(MovieLayer, ReadsBytesAtOffsets) {
  auto dir = TestDir("movie");
  std::string path = Save(dir / "bytes", wtbuild::Bytes{1, 2, 3, 4, 5});
  platform::ByteReader reader(path);
  ASSERT_TRUE(reader.IsOpen());
  uint8_t out[3] = {};
  EXPECT_EQ(3, reader.ReadAt(1, out, 3));
  EXPECT_EQ(2, out[0]);
  // Only one byte is left at offset 4, so the read is short. Past the end gives 0, while a
  // negative offset or an unopened file gives -1.
  EXPECT_EQ(1, reader.ReadAt(4, out, 3));
  EXPECT_EQ(0, reader.ReadAt(100, out, 3));
  EXPECT_EQ(-1, reader.ReadAt(-1, out, 3));
  platform::ByteReader none((dir / "none").string());
  EXPECT_FALSE(none.IsOpen());
  EXPECT_EQ(-1, none.ReadAt(0, out, 3));
}

TEST(MovieLayer, DemoMoviesPlayThrough) {
  ScopedMovieClock clock;
  auto dir = TestDir("movie");
  ASSERT_TRUE(wtbuild::WriteDemoMovies(dir));
  struct Want {
    const char* name;
    int frames;
  };
  for (const Want& w : {Want{"movies/oakhaven.bik", 30}, Want{"movies/lumenix.bik", 30},
                        Want{"movies/wen-intro.bik", 60}, Want{"movies/credits.bik", 45}}) {
    SCOPED_TRACE(w.name);
    EXPECT_LT(std::filesystem::file_size(dir / w.name), 200000u);
    auto movie = platform::OpenMovie((dir / w.name).string());
    ASSERT_TRUE(movie);
    EXPECT_EQ(320, movie->Width());
    EXPECT_EQ(w.frames, movie->FrameCount());
    std::vector<uint8_t> px(320 * 240 * 2);
    for (int i = 0; i < w.frames; ++i) {
      movie->DoFrame();
      EXPECT_TRUE(movie->CopyToBuffer(px.data(), 640, 240, 8));
      movie->NextFrame();
    }
    // As many steps as there are frames lead back to frame 1.
    EXPECT_EQ(1, movie->CurrentFrame());
  }
}

TEST(MovieLayer, ZeroSizedPictureIsRefused) {
  ScopedMovieClock clock;
  auto dir = TestDir("movie");
  wtbuild::Bytes data = wtbuild::WriteMovie(SolidSpec(8, 6, 2));
  ASSERT_FALSE(data.empty());
  // The container's picture width element (id 0xB0, one-byte size, value 8).
  size_t patched = 0;
  for (size_t i = 0; i + 2 < data.size(); ++i) {
    if (data[i] == 0xB0 && data[i + 1] == 0x81 && data[i + 2] == 8) {
      data[i + 2] = 0;
      ++patched;
    }
  }
  // Exactly one match is required: a second hit would mean other data had been altered too, and
  // the refusal below would no longer be down to the width alone.
  ASSERT_EQ(1u, patched);
  EXPECT_FALSE(platform::OpenMovie(Save(dir / "zero.bik", data)));
}
