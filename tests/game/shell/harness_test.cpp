// The harness itself: time, input, and what it records.
#include "game/harness/harness.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/random.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/movie/bink_movie_object.h"
#include "sound/sound_driver.h"

namespace {

using harness::Harness;

TEST(HarnessTest, StepCountsUpdatesAndTheBodyRunsOneSliceEach) {
  Harness h;
  std::vector<int> seen;
  ASSERT_TRUE(h.Start([&] {
    for (int i = 0; i < 5; ++i) {
      seen.push_back(h.Updates());
      harness::WaitUpdates(1);
    }
  }));
  h.Step(3);
  EXPECT_EQ(h.Updates(), 3);
  // The first slice reads a count of 0, so an update is counted only after the body has had its
  // turn in it.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  h.Step(3);
  EXPECT_TRUE(h.BodyDone());
  // After a timing restart one turn runs no update; every later one runs one.
  h.App().RestartTiming();
  EXPECT_EQ(h.Turn(), 0);
  EXPECT_EQ(h.Turn(), 1);
  EXPECT_EQ(h.Turn(), 1);
  h.Close();
  EXPECT_EQ(h.RunToEnd(), 0);
}

TEST(HarnessTest, WaitsInMicrosecondsFollowTheScriptedClock) {
  Harness h;
  std::vector<int> waited;
  ASSERT_TRUE(h.Start([&] {
    // 30 updates are 999,990 us: a second needs one more.
    for (int us : {999990, 1000000}) {
      const int start = h.Updates();
      harness::WaitMicroseconds(us);
      waited.push_back(h.Updates() - start);
    }
  }));
  EXPECT_TRUE(h.StepUntil([&] { return h.BodyDone(); }, 100));
  // An update moves the clock by 33,333 us, and a wait is rounded up to whole updates: the last 10
  // us of the second cost a full one.
  EXPECT_EQ(waited, (std::vector<int>{30, 31}));
}

TEST(HarnessTest, KeysStayDownAcrossUpdatesUntilReleased) {
  Harness h;
  ASSERT_TRUE(h.Start([] {}));
  GraphicsManager* gm = h.App().GetGraphicsManagerObject();
  h.KeyDown(39);
  h.Step(1);
  // One KeyDown has to last: the key is not sent again during these five updates.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(gm->IsKeyDown(39));
    h.Step(1);
  }
  h.KeyUp(39);
  h.Step(1);
  EXPECT_FALSE(gm->IsKeyDown(39));
  h.Press(30, 40);
  h.Step(2);
  // The mouse button is asked for like a key, under code 1.
  EXPECT_TRUE(gm->IsKeyDownForward(1));
  Point p;
  gm->GetMousePos(&p);
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 40);
  h.Release(30, 40);
  h.Step(1);
  EXPECT_FALSE(gm->IsKeyDownForward(1));
}

TEST(HarnessTest, DeactivationMutesAndActivationGivesTheSoundBack) {
  Harness h;
  ASSERT_TRUE(h.Start([] {}));
  h.Step(1);
  h.Deactivate();
  h.Step(1);
  EXPECT_TRUE(h.Sound()->IsMuted());
  h.Activate();
  h.Step(1);
  EXPECT_FALSE(h.Sound()->IsMuted());
}

TEST(HarnessTest, FileOpensAreLoggedMoviesIncluded) {
  harness::Options o;
  o.demo = true;
  Harness h(o);
  ASSERT_TRUE(h.Start([] {}));
  // Opens made while starting are dropped, so that entry 0 below is the movie's.
  h.ClearFileOpens();
  BinkMovieObject movie;
  EXPECT_TRUE(movie.Open("Movies\\Oakhaven.bik", h.App().GetVideoDriver(), 0, -1));
  EXPECT_FALSE(movie.Open("Movies\\missing.bik", h.App().GetVideoDriver(), 0, -1));
  // Must stop the test when it fails, since indexing or back() on an empty log is undefined.
  ASSERT_GE(h.FileOpens().size(), 2u);
  EXPECT_EQ(h.FileOpens()[0].path, "Movies\\Oakhaven.bik");
  EXPECT_TRUE(h.FileOpens()[0].opened);
  EXPECT_EQ(h.FileOpens().back().path, "Movies\\missing.bik");
  EXPECT_FALSE(h.FileOpens().back().opened);
  movie.Close();
}

TEST(HarnessTest, ThePictureCanBeSavedAsPng) {
  Harness h;
  ASSERT_TRUE(h.Start([] {}));
  h.Step(1);
  const auto png = h.Root() / "shot.png";
  ASSERT_TRUE(h.SavePng(png));
  const auto bytes = h.FileBytes("shot.png");
  ASSERT_GT(bytes.size(), 8u);
  // A PNG starts with an eight-byte signature whose second byte is 'P'.
  EXPECT_EQ(bytes[1], 'P');
  // Written in lower case and found in upper case: the lookup ignores case.
  EXPECT_TRUE(h.HasFile("SHOT.PNG"));
}

// The body never returns by itself, so its Guard is destroyed only if the harness, on leaving the
// inner scope, unwinds the waiting body. The flag is declared outside that scope to outlive both.
TEST(HarnessTest, ABodyWaitingThroughTheHarnessEndsWithIt) {
  bool unwound = false;
  {
    Harness h;
    struct Guard {
      bool* flag;
      ~Guard() { *flag = true; }
    };
    ASSERT_TRUE(h.Start([&] {
      Guard g{&unwound};
      while (true) harness::WaitUpdates(1);
    }));
    h.Step(3);
  }
  EXPECT_TRUE(unwound);
}

TEST(HarnessTest, RunsRepeatExactly) {
  auto run = [] {
    Harness h;
    std::vector<int> draws;
    // EXPECT rather than ASSERT, because a fatal assertion returns void and this lambda returns
    // the draws.
    EXPECT_TRUE(h.Start([&] {
      for (int i = 0; i < 10; ++i) {
        draws.push_back(Rand());
        harness::WaitUpdates(1);
      }
    }));
    // Ten steps for the ten draws, and one more for the body to come back from its last wait and
    // end.
    h.Step(11);
    return draws;
  };
  // Both runs share one process, so they match only if each harness starts Rand() from the same
  // state.
  EXPECT_EQ(run(), run());
}

}  // namespace
