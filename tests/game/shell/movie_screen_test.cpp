// The movie screen's waits, skip keys and cursor, and the loading screen.

#include "game/shell/movie_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/idle_prompt.h"
#include "game/shell/shell_harness.h"
#include "platform/movie/movie_fixtures.h"
#include "tools/wtbuild/movie.h"
#include "graphics/ui/graphic_object.h"
#include "sound/movie/bink_movie_object.h"

using shell_harness::Harness;

namespace {

// Notes the update of every Update and of Run's return.
class WatchedMovieScreen : public MovieScreen {
 public:
  explicit WatchedMovieScreen(shell_harness::Harness* app_) : app(app_) {}
  int Update() override {
    updates.push_back(app->Updates());
    return MovieScreen::Update();
  }
  shell_harness::Harness* app;
  std::vector<int> updates;
};

struct Played {
  int begun = -1;      // the update in which Run began
  int ended = -1;      // the update in which Run returned
  int result = 0;
  std::vector<int> updates;
  bool cursorDuring = true;
  bool cursorAfter = false;
};

class MovieScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_harness::WriteMenuFonts(h.root);
    shell_harness::WritePicture(h.root, "art/mousecur.qva", Rect{0, 0, 8, 8}, {255, 255, 255, 255});
  }
  // A 64 x 48 movie of `frames` frames at 15 a second.
  void WriteMovie(const std::string& name, int frames) {
    wtbuild::MovieSpec spec = movie_test::SolidSpec(64, 48, frames);
    ASSERT_TRUE(wtbuild::WriteFile(h.root, name, wtbuild::WriteMovie(spec)));
  }
  // Plays the movies one after the other on one screen object.
  void StartPlaying(std::vector<std::string> names) {
    played.assign(names.size(), Played{});
    ASSERT_TRUE(h.Start([this, names] {
      WatchedMovieScreen movies(&h);
      movies.Load();
      for (size_t i = 0; i < names.size(); ++i) {
        movies.PlayMovie(names[i].c_str());
        Played& p = played[i];
        p.begun = h.Updates();
        movies.updates.clear();
        // Seen in the thread while the movie plays.
        p.result = movies.Run();
        p.ended = h.Updates();
        p.updates = movies.updates;
        p.cursorAfter = h.CursorShown();
      }
      movies.Unload();
    }));
  }
  Harness h;
  std::vector<Played> played;
};

// Update count at which Start's waits have passed: two frames, the volume,
// the play command and 375,000 us (12 updates).
constexpr int kFirstUpdateAfter = 4 + 12;

TEST_F(MovieScreenTest, WaitsTwelveUpdatesBeforeTheFirstUpdateAndNineteenBeforeTheStop) {
  WriteMovie("movies/long.bik", 150);
  StartPlaying({"Movies\\long.bik"});
  int cursorGone = h.StepUntil([&] { return !h.CursorShown(); }, 40);
  EXPECT_GE(cursorGone, 0);
  h.StepUntil([&] { return h.Updates() >= played[0].begun + kFirstUpdateAfter + 3; }, 100);
  h.Key(0x20);
  ASSERT_TRUE(h.Finish(200));
  const Played& p = played[0];
  EXPECT_EQ(p.result, -1);
  ASSERT_FALSE(p.updates.empty());
  EXPECT_EQ(p.updates.front() - p.begun, kFirstUpdateAfter);
  // The Update that saw the key: 625,000 us (19 updates), then a frame for
  // the stop and one for the close.
  EXPECT_EQ(p.ended - p.updates.back(), 19 + 1 + 1);
  EXPECT_TRUE(p.cursorAfter);
}

TEST_F(MovieScreenTest, AKeyBeforeThePlayIsFlushedAndOneDuringTheWaitSkips) {
  WriteMovie("movies/a.bik", 150);
  WriteMovie("movies/b.bik", 150);
  StartPlaying({"Movies\\a.bik", "Movies\\b.bik"});
  // Pressed while the volume and play commands are on their way.
  h.Step(2);
  h.Key(0x20);
  h.Key(0x0D);
  h.Step(1);
  h.StepUntil([&] { return played[0].ended >= 0; }, 400);
  // The first movie ran to its own end (150 frames at 15 a second), long
  // after its first Update.
  ASSERT_GE(played[0].ended, 0);
  EXPECT_GT(played[0].updates.size(), 200u);
  EXPECT_TRUE(played[0].cursorAfter);
  // During the second movie's 375,000 us wait: it ends at its first Update.
  h.StepUntil([&] { return played[1].begun >= 0 && h.Updates() >= played[1].begun + 8; }, 100);
  EXPECT_FALSE(h.CursorShown()) << "the cursor is off while a movie plays";
  h.Click(400, 300);
  ASSERT_TRUE(h.Finish(200));
  EXPECT_EQ(played[1].result, -1);
  EXPECT_EQ(played[1].updates.size(), 1u);
  EXPECT_EQ(played[1].updates.front() - played[1].begun, kFirstUpdateAfter);
  EXPECT_TRUE(played[1].cursorAfter);
}

TEST_F(MovieScreenTest, AMovieEndsByItselfAndAMissingOneAtTheFirstUpdate) {
  WriteMovie("movies/short.bik", 30);
  std::string garbage(5000, 'x');
  ASSERT_TRUE(wtbuild::WriteFile(h.root, "movies/bad.bik", wtbuild::Bytes(garbage.begin(), garbage.end())));
  StartPlaying({"Movies\\short.bik", "Movies\\missing.bik", "Movies\\bad.bik"});
  ASSERT_TRUE(h.Finish(400));
  // Two seconds of movie, then the pause and the close.
  EXPECT_EQ(played[0].result, -1);
  EXPECT_GT(played[0].updates.size(), 40u);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(played[i].result, -1) << i;
    EXPECT_EQ(played[i].updates.size(), 1u) << i;
    EXPECT_EQ(played[i].ended - played[i].begun, kFirstUpdateAfter) << i;
    EXPECT_TRUE(played[i].cursorAfter) << i;
  }
}

TEST_F(MovieScreenTest, MovieCoversTheScreenOnItsLayerAndUnloadTakesIt) {
  BinkMovieObject* object = nullptr;
  ASSERT_TRUE(h.Start([&] {
    MovieScreen movies;
    movies.Load();
    object = movies.movie;
    EXPECT_EQ(object->GetParent(), h.Graphics()->GetLayer(19));
    EXPECT_EQ(object->GetRect(), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(object->GetClientRect(), (Rect{0, 0, 800, 600}));
    EXPECT_FALSE(IdlePrompt::enabled);
    movies.Unload();
    EXPECT_EQ(movies.movie, nullptr);
    EXPECT_EQ(h.Graphics()->GetLayer(19), nullptr);
    EXPECT_TRUE(IdlePrompt::enabled);
  }));
  ASSERT_TRUE(h.Finish(10));
}

TEST_F(MovieScreenTest, LoadingScreenShowsOneUpdateAndKeepsOnePictureOnItsLayer) {
  shell_harness::WritePicture(h.root, "art/loadscreen.qva", Rect{0, 0, 800, 600}, {0, 0, 255, 255});
  std::vector<int> results, took;
  std::vector<int> sprites;
  bool cursorDuring = true;
  ASSERT_TRUE(h.Start([&] {
    for (int i = 0; i < 3; ++i) {
      LoadingScreen loading;
      loading.Load();
      const int before = h.Updates();
      results.push_back(loading.Run());
      took.push_back(h.Updates() - before);
      cursorDuring = cursorDuring && h.CursorShown();
      EXPECT_EQ(h.CurrentLayer(), 20);
      int n = 0;
      for (GraphicObject* o = h.Graphics()->GetLayer(20)->GetFirstChild(); o; o = o->GetNext()) ++n;
      sprites.push_back(n);
    }
    EXPECT_TRUE(h.CursorShown()) << "the destructor gives the cursor back";
  }));
  ASSERT_TRUE(h.Finish(20));
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(took, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(sprites, (std::vector<int>{1, 1, 1}));
  EXPECT_FALSE(cursorDuring);
  // The picture reached the screen.
  EXPECT_EQ(h.ScreenPixel(400, 300), ui_harness::Rgb565(0, 0, 255));
}

}  // namespace
