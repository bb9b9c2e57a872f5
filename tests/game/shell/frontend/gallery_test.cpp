// The bonus gallery and its still zoom: the unlocked-still count, the
// paging window for every kind of count, the zoom and its way back, the
// intro and help lines, and frames whose pictures are missing.

#include "game/shell/frontend/bonus_gallery_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bonus_screen_test.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/save_data.h"
#include "graphics/ui/button.h"

using gallery_test::GalleryBox;

namespace {

// The sound log is compared with these names as exact text, so they keep the backslashes and lower
// case seen there, although the fixtures write the same files with forward slashes.
constexpr const char* kHelpLine = "sounds\\gen\\bonus_helpclick_vo.wav";
constexpr const char* kIntroLine = "sounds\\gen\\bonus_intro_vo.wav";
// Index k here is also the index into frameButtons and thumbnails, and frame k shows still
// firstStill + k.
const char* const kFrames[3] = {"bonusframe1", "bonusframe2", "bonusframe3"};

// A save whose story and completion words hold exactly n still bits
// (0 to 18), the completion words first.
void Unlock(SaveData& s, int n) {
  // words[t] has the lowest t of the level bits 1 to 3 set: 2, 6 and 14 are binary 10, 110 and
  // 1110. Bit 0 stays clear because it counts nothing.
  const int32_t words[4] = {0, 2, 6, 14};
  for (int32_t& c : s.completion) {
    // Each word takes at most three stills and leaves the rest to the next. With n = 5 the
    // completion words become 14, 6, 0, 0, 0 and the story word 0; with n = 18 all five are 14 and
    // so is the story word.
    const int take = std::min(n, 3);
    c = words[take];
    n -= take;
  }
  s.storyLevel = words[std::min(n, 3)];
}

// --- the count ------------------------------------------------------------------

struct CountCase {
  // Both kinds of word are signed, so the cases include negative values, where the sign bit and
  // the high bits are set but only bits 1 to 3 may count.
  int32_t storyLevel;
  int32_t completion[5];
  int expected;
};

TEST(CountUnlockedStills, CountsTheLevelBitsOfTheStoryAndEveryCompletionWord) {
  // For example, 11 is binary 1011: bits 1 and 3 count and bit 0 does not, which gives 2. The
  // words 16 and 32 lie just above the counted bits and give 0.
  const CountCase cases[] = {
      // The story word alone: a story under way on level 2 or 3 counts one
      // still before anything is won; finished stories hold 3, 6 and 11.
      {1, {0, 0, 0, 0, 0}, 0},
      {2, {0, 0, 0, 0, 0}, 1},
      {3, {0, 0, 0, 0, 0}, 1},
      {6, {0, 0, 0, 0, 0}, 2},
      {11, {0, 0, 0, 0, 0}, 2},
      // One completion word: bit 0 (help seen) counts nothing.
      {0, {1, 0, 0, 0, 0}, 0},
      {0, {14, 0, 0, 0, 0}, 3},
      {0, {0, 0, 0, 0, 15}, 3},
      {0, {-2, 0, 0, 0, 0}, 3},
      {0, {0x7FFFFFFF, 0, 0, 0, 0}, 3},
      {0, {16, 32, 0, 0, 0}, 0},
      {-1, {0, 0, 0, 0, 0}, 3},
      {0, {2, 4, 8, 2, 4}, 5},
      {14, {14, 14, 14, 14, 14}, 18},
      {-1, {-1, -1, -1, -1, -1}, 18},
  };
  for (const CountCase& c : cases) {
    SaveData s;
    s.storyLevel = c.storyLevel;
    std::copy(std::begin(c.completion), std::end(c.completion), s.completion);
    EXPECT_EQ(CountUnlockedStills(s), c.expected) << "story " << c.storyLevel << ", first word " << c.completion[0];
  }
  // This also proves Unlock itself, which the screen tests below rely on for their number of
  // stills.
  for (int n = 0; n <= 18; ++n) {
    SaveData s;
    Unlock(s, n);
    EXPECT_EQ(CountUnlockedStills(s), n);
  }
}

TEST(StillNames, AreTheFixedTableOfEighteenAndNothingOutsideIt) {
  EXPECT_STREQ(StillThumbnailName(0), "art\\Images\\stillthumb01.qva");
  EXPECT_STREQ(StillPictureName(0), "art\\Images\\still01.qva");
  EXPECT_STREQ(StillThumbnailName(9), "art\\Images\\stillthumb10.qva");
  EXPECT_STREQ(StillThumbnailName(17), "art\\Images\\stillthumb18.qva");
  EXPECT_STREQ(StillPictureName(17), "art\\Images\\still18.qva");
  // Valid indexes are 0 to 17, while the file names count from 01 to 18. The values just outside
  // each end must give null rather than read past the table.
  for (int bad : {-1, 18, 1000, INT32_MIN}) {
    EXPECT_EQ(StillThumbnailName(bad), nullptr) << bad;
    EXPECT_EQ(StillPictureName(bad), nullptr) << bad;
    EXPECT_FALSE(BonusGalleryScreen::GetStillThumbnail(bad)) << bad;
  }
}

// --- the screen -----------------------------------------------------------------

using WatchedGallery = gallery_test::Watched<BonusGalleryScreen>;

// The screen under test is a local of the body passed to h.Start, so gallery is valid only during
// a visit and is null once that visit has ended. The results outlive the screen because they are
// copied into the fixture.
class GalleryTest : public gallery_test::BonusScreenTest {
 protected:
  // Signs in Bob with n stills and runs the gallery `visits` times (the
  // save changed between visits by `between`).
  void StartGallery(int n, int visits = 1, std::function<void(SaveData&)> between = {}) {
    // The arguments are captured by value because the body is still running after StartGallery has
    // returned; references to them would dangle at the second visit.
    ASSERT_TRUE(h.Start([this, n, visits, between] {
      SaveData& s = h.App().saveData;
      s.ResetPlayer();
      s.SetPlayerName("Bob");
      Unlock(s, n);
      for (int v = 0; v < visits; ++v) {
        // The save is changed before the next screen is built and loaded, so the new visit starts
        // from the new words.
        if (v > 0 && between) between(s);
        WatchedGallery screen;
        screen.Load();
        // Set only after Load, so a non-null gallery tells the test that the buttons it reads have
        // been through loading.
        gallery = &screen;
        results.push_back(screen.Run());
        updateResults = screen.results;
        screen.Unload();
        // Read after Unload but before the screen goes out of scope. Each visit overwrites the
        // flag, so it speaks for the latest one.
        unloaded = screen.homeButton == nullptr && screen.nextButton == nullptr && screen.thumbnails[0] == nullptr &&
                   screen.frameButtons[2] == nullptr;
        gallery = nullptr;
      }
    }));
    h.Step(2);
    ASSERT_NE(gallery, nullptr);
  }
  // The middle of frame k's picture holder.
  static Point HolderCentre(int k) {
    // The holder starts 8 pixels inside the frame and is 292 x 196, hence the halves 146 and 98.
    // Frame 0 at (20, 40) gives the point (174, 146).
    const Rect f = GalleryBox(kFrames[k]);
    return Point{f.left + 8 + 146, f.top + 8 + 98};
  }
  // What frame k shows: a still's index, -1 for an empty frame, -2 for
  // anything else.
  int Shows(const harness::Frame& f, int k) {
    const Point p = HolderCentre(k);
    const uint16_t v = f.At(p.x, p.y);
    // The screen holds 16-bit pixels, so the colours are reduced the same way before comparing.
    // The thumbnails' red rises by 8 per still, one step of a five-bit channel, so all eighteen
    // stay distinct.
    for (int i = 0; i < 18; ++i) {
      if (v == ui_harness::Rgb565(gallery_test::StillThumbColour(i))) return i;
    }
    // With no thumbnail on top, the fill of the frame's own button art shows at this point.
    if (v == ui_harness::Rgb565(gallery_test::kButtonColour)) return -1;
    return -2;
  }
  // The window as shown, with each frame enabled exactly when it shows a
  // still.
  std::vector<int> Window(bool checkEnabled = true) {
    // All three frames are read from one picture, so the window describes a single moment. Pass
    // false for checkEnabled when a still has no thumbnail: its frame looks empty but is enabled.
    const harness::Frame f = h.h.Picture();
    std::vector<int> w;
    for (int k = 0; k < 3; ++k) {
      w.push_back(Shows(f, k));
      const bool enabled = !(gallery->frameButtons[k]->GetState() & kStateDisabled);
      if (checkEnabled) {
        EXPECT_EQ(enabled, w.back() >= 0) << "frame " << k;
      }
      EXPECT_TRUE(gallery->frameButtons[k]->IsVisible()) << "frame " << k;
    }
    return w;
  }
  // A place past the last still becomes -1: first 0 with n = 2 gives 0, 1, -1.
  static std::vector<int> Expected(int first, int n) {
    std::vector<int> w;
    for (int k = 0; k < 3; ++k) w.push_back(first + k < n ? first + k : -1);
    return w;
  }

  WatchedGallery* gallery = nullptr;
  std::vector<int> results;
  std::vector<int> updateResults;
  bool unloaded = false;
};

// The parameter is the number of unlocked stills.
class GalleryPaging : public GalleryTest, public ::testing::WithParamInterface<int> {};

TEST_P(GalleryPaging, TheWindowSlidesOverTheUnlockedStillsOnly) {
  const int n = GetParam();
  StartGallery(n);
  EXPECT_EQ(Window(), Expected(0, n));
  EXPECT_FALSE(gallery->prevButton->IsVisible());
  EXPECT_EQ(Offered(gallery->nextButton), n > 3);
  EXPECT_EQ(gallery->nextButton->IsVisible(), n > 3);
  // On until the next button goes, then back until the previous one does.
  std::vector<int> walk = {0};
  // The limit ends the loop if the next button never goes away; eighteen stills need only 15
  // presses. walk begins with the starting window, so its size is one more than the presses made.
  while (Offered(gallery->nextButton) && walk.size() < 40) {
    Click("bonusnext");
    walk.push_back(gallery->firstStill);
    EXPECT_EQ(Window(), Expected(gallery->firstStill, n));
    EXPECT_TRUE(Offered(gallery->prevButton));
  }
  // The last window is full when there are at least three stills: 18 stills end at 15, while 2
  // stay at 0.
  EXPECT_EQ(gallery->firstStill, std::max(0, n - 3));
  EXPECT_FALSE(gallery->nextButton->IsVisible());
  // walk still holds the way out, so this limit covers both directions together.
  while (Offered(gallery->prevButton) && walk.size() < 80) {
    Click("bonusprev");
    walk.push_back(gallery->firstStill);
    EXPECT_EQ(Window(), Expected(gallery->firstStill, n));
    EXPECT_TRUE(Offered(gallery->nextButton));
  }
  EXPECT_EQ(gallery->firstStill, 0);
  EXPECT_FALSE(gallery->prevButton->IsVisible());
  if (n == 5) {
    EXPECT_EQ(walk, (std::vector<int>{0, 1, 2, 1, 0}));
  }
  if (n == 18) {
    // One starting window, 15 steps on and 15 back.
    EXPECT_EQ(walk.size(), 31u);
  }
  // Every press of a paging button re-entered the gallery.
  EXPECT_EQ(gallery->entries, static_cast<int>(walk.size()));
  // Empty frames take no clicks.
  for (int k = n; k < 3; ++k) {
    Click(kFrames[k]);
    EXPECT_EQ(h.CurrentLayer(), layers::kBonusGallery) << "frame " << k;
  }
  Click("hubhome");
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(results, std::vector<int>{-1});
  // The home button makes Update answer -2, while Run hands -1 to its caller.
  EXPECT_EQ(updateResults.back(), -2);
  EXPECT_TRUE(unloaded);
}

// Counts 0 to 3 fit in one window, 4 is the first that pages, 5 has its walk spelled out, and 18
// is the full table.
INSTANTIATE_TEST_SUITE_P(ByCount, GalleryPaging, ::testing::Values(0, 1, 2, 3, 4, 5, 18));

TEST_F(GalleryTest, TheThirdFrameAtTheEndOfEighteenOpensTheLastStill) {
  StartGallery(18);
  // 18 stills less the 3 shown leave 15 steps to the last window.
  for (int i = 0; i < 15; ++i) Click("bonusnext");
  ASSERT_EQ(gallery->firstStill, 15);
  EXPECT_EQ(Window(), (std::vector<int>{15, 16, 17}));
  // Forgets the files opened so far, so the search below finds only what the click on the frame
  // opens.
  h.h.ClearFileOpens();
  Click("bonusframe3");
  EXPECT_EQ(h.CurrentLayer(), layers::kStillZoom);
  const Rect still = gallery_test::kStillBox;
  EXPECT_EQ(h.h.Picture().At((still.left + still.right) / 2, (still.top + still.bottom) / 2),
            ui_harness::Rgb565(gallery_test::StillColour(17)));
  bool opened = false;
  for (const harness::FileOpen& o : h.h.FileOpens()) {
    std::string p = o.path;
    // The game spells the folder "Images", so the path is lowered before comparing. The unsigned
    // char parameter matters because tolower is undefined for negative values.
    std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return std::tolower(c); });
    // A failed attempt to open the file does not count.
    opened = opened || (p == "art\\images\\still18.qva" && o.opened);
  }
  EXPECT_TRUE(opened);
  Click("zoomback");
  EXPECT_EQ(h.CurrentLayer(), layers::kBonusGallery);
  EXPECT_EQ(gallery->firstStill, 15);
  Click("hubhome");
  ASSERT_TRUE(h.Finish(10));
}

TEST_F(GalleryTest, TheZoomShowsTheStillAndBackReturnsToTheSameWindow) {
  StartGallery(5);
  Click("bonusnext");
  ASSERT_EQ(gallery->firstStill, 1);
  EXPECT_EQ(IdlePrompt::kind, 0);
  const int entries = gallery->entries;
  Click("bonusframe3");
  ASSERT_EQ(h.CurrentLayer(), layers::kStillZoom);
  EXPECT_EQ(IdlePrompt::kind, 1);
  EXPECT_TRUE(IdlePrompt::enabled);
  const harness::Frame f = h.h.Picture();
  const Rect still = gallery_test::kStillBox;
  // The window starts at still 1 and the third frame adds 2, so still 3 is expected. Pixels just
  // inside two opposite corners show that the picture fills its whole box, not just its middle.
  EXPECT_EQ(f.At(still.left + 1, still.top + 1), ui_harness::Rgb565(gallery_test::StillColour(3)));
  EXPECT_EQ(f.At(still.right - 2, still.bottom - 2), ui_harness::Rgb565(gallery_test::StillColour(3)));
  const Rect logo = gallery_test::kLogoBox;
  EXPECT_EQ(f.At(logo.left + 5, logo.top + 5), ui_harness::Rgb565(gallery_test::kLogoColour));
  // This point is right of both the still, which ends at x = 600, and the logo, so the zoom's
  // background must show.
  EXPECT_EQ(f.At(700, 300), ui_harness::Rgb565(gallery_test::kZoomColour));
  // The gallery waits under the zoom.
  h.Step(5);
  EXPECT_EQ(gallery->entries, entries);
  Click("zoomback");
  EXPECT_EQ(h.CurrentLayer(), layers::kBonusGallery);
  EXPECT_EQ(IdlePrompt::kind, 0);
  // Coming back counts as one new entry, yet the window must keep its place rather than start
  // again at still 0.
  EXPECT_EQ(gallery->entries, entries + 1);
  EXPECT_EQ(gallery->firstStill, 1);
  EXPECT_EQ(Window(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Offered(gallery->prevButton));
  EXPECT_TRUE(Offered(gallery->nextButton));
  // The zoom's layer is gone.
  EXPECT_EQ(h.Graphics()->GetLayer(layers::kStillZoom) ? h.Graphics()->GetLayer(layers::kStillZoom)->GetFirstChild()
                                                        : nullptr,
            nullptr);
  Click("hubhome");
  ASSERT_TRUE(h.Finish(10));
}

TEST_F(GalleryTest, AWonLevelShowsAtTheNextVisitAndTheIntroIsSaidOnTheFirstOnly) {
  // The first visit has only bit 1 of completion[0]. Setting bit 2 of the fourth word adds one
  // level bit, so the second visit counts two stills.
  StartGallery(1, 2, [](SaveData& s) { s.completion[3] |= 1 << 2; });
  EXPECT_EQ(Window(), (std::vector<int>{0, -1, -1}));
  EXPECT_EQ(Said(kIntroLine), 1);
  Click("hubhome", 5);
  // The pointer was cleared when the first visit ended, so non-null here means that the second
  // screen is running.
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(Window(), (std::vector<int>{0, 1, -1}));
  h.Step(5);
  EXPECT_EQ(Said(kIntroLine), 1);
  Click("hubhome");
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(results, (std::vector<int>{-1, -1}));
}

TEST_F(GalleryTest, TheHelpLineStopsOnTheWaysOutButNotWhenPaging) {
  // Six stills make the next button available, which the paging step below needs.
  StartGallery(6);
  Click("mainhelp");
  EXPECT_EQ(Said(kHelpLine), 1);
  ASSERT_TRUE(Playing(kHelpLine));
  Click("bonusnext");
  Click("bonusprev");
  // Paging re-enters the gallery just as a return from the zoom does, so this guards against
  // stopping the line on every entry.
  EXPECT_EQ(Stops(kHelpLine), 0);
  EXPECT_TRUE(Playing(kHelpLine));
  // Into a zoom and back: stopped on the way in.
  Click("bonusframe1");
  EXPECT_EQ(Stops(kHelpLine), 1);
  Click("zoomback");
  // The trip into the zoom stopped the line, so it must be started again before the way home can
  // be tested.
  Click("mainhelp");
  ASSERT_TRUE(Playing(kHelpLine));
  Click("hubhome");
  // The count runs on from the zoom: one stop there and one here.
  EXPECT_EQ(Stops(kHelpLine), 2);
  ASSERT_TRUE(h.Finish(10));
  // Unload lets both help lines go.
  int unloads = 0;
  for (const harness::SoundCall& c : h.h.SoundCalls(harness::SoundCall::Kind::Unload)) {
    unloads += c.name == kHelpLine || c.name == "sounds\\gen\\cert_helpclick_vo.wav";
  }
  EXPECT_GE(unloads, 2);
}

TEST_F(GalleryTest, HoldersSitInsideTheFramesAndTheBonusButtonsSoundTheirOwn) {
  // The sounds are written before the gallery starts, so the files are there when its buttons
  // load.
  for (const char* sound :
       {"sounds/gen/bonus_roll.wav", "sounds/gen/bonus_click.wav", "sounds/gen/gen_roll.wav", "sounds/gen/gen_click.wav"})
    ASSERT_TRUE(wtbuild::WriteFile(h.root, sound, wtbuild::ToneWav({}, 700, 0.3, 0.1)));
  StartGallery(5);
  for (int k = 0; k < 3; ++k) {
    Button* holder = gallery->thumbnails[k];
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetParent(), gallery->frameButtons[k]);
    // The rectangle is relative to the frame, so it is the same for all three. A 292 x 196 holder
    // in a 308 x 212 frame leaves 8 pixels on each side.
    EXPECT_EQ(holder->GetRect(), (Rect{8, 8, 300, 204}));
    // The holder takes no input: clicks go to its frame.
    EXPECT_FALSE(holder->GetState() & kStateTakesMouse);
  }
  const auto rolledOver = [this](const char* button, const char* sound) {
    // Clearing the log first means that a sound from an earlier button cannot satisfy this one.
    h.h.ClearSoundCalls();
    const Rect r = GalleryBox(button);
    // Three pixels in from the corner is on the frame's border, outside the holder that starts at
    // 8, so the frame itself is tested.
    h.MoveMouse(r.left + 3, r.top + 3);
    h.Step(2);
    const std::vector<std::string> plays = h.h.Plays();
    return std::find(plays.begin(), plays.end(), sound) != plays.end();
  };
  for (const char* b : {"bonusframe1", "bonuscert", "bonusnext"}) {
    EXPECT_TRUE(rolledOver(b, "sounds\\gen\\bonus_roll.wav")) << b;
  }
  EXPECT_TRUE(rolledOver("hubhome", "sounds\\gen\\gen_roll.wav"));
  EXPECT_TRUE(rolledOver("mainhelp", "sounds\\gen\\gen_roll.wav"));
  Click("hubhome");
  ASSERT_TRUE(h.Finish(10));
}

TEST_F(GalleryTest, AFrameWithoutItsPicturesStillOpensAnEmptyZoom) {
  // File number 02 is still index 1, the middle one of the window.
  std::filesystem::remove(h.Path("art/images/stillthumb02.qva"));
  std::filesystem::remove(h.Path("art/images/still02.qva"));
  std::filesystem::remove(h.Path("art/menu/zoomlogo.qva"));
  StartGallery(3);
  // The frame checks are off because frame 1 shows no thumbnail but stays enabled: the count of
  // stills decides that, not the picture.
  EXPECT_EQ(Window(false), (std::vector<int>{0, -1, 2}));
  // The frame without its thumbnail is enabled all the same.
  EXPECT_FALSE(gallery->frameButtons[1]->GetState() & kStateDisabled);
  EXPECT_FALSE(gallery->thumbnails[1]->GetAnimation());
  Click("bonusframe2");
  ASSERT_EQ(h.CurrentLayer(), layers::kStillZoom);
  const Rect still = gallery_test::kStillBox;
  // With the still's file gone, the middle of its box shows the zoom's background.
  EXPECT_EQ(h.h.Picture().At((still.left + still.right) / 2, (still.top + still.bottom) / 2),
            ui_harness::Rgb565(gallery_test::kZoomColour));
  Click("zoomback");
  EXPECT_EQ(h.CurrentLayer(), layers::kBonusGallery);
  Click("hubhome");
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(results, std::vector<int>{-1});
}

TEST_F(GalleryTest, BadSaveWordsCountAsTheirBitsAndNeverOpenMoreThanEighteen) {
  // The body is written out here because Unlock can only build the tidy words 0, 2, 6 and 14.
  ASSERT_TRUE(h.Start([this] {
    SaveData& s = h.App().saveData;
    s.ResetPlayer();
    s.SetPlayerName("Bob");
    s.storyLevel = -1;
    const int32_t words[5] = {-2, 0x7FFFFFFF, 1, -2, 0x7FFFFFFF};
    std::copy(std::begin(words), std::end(words), s.completion);
    WatchedGallery screen;
    screen.Load();
    gallery = &screen;
    results.push_back(screen.Run());
    screen.Unload();
    gallery = nullptr;
  }));
  h.Step(2);
  ASSERT_NE(gallery, nullptr);
  // The story word gives 3, the completion words 3, 3, 0, 3 and 3. The word 1 has only bit 0 set
  // and adds nothing.
  EXPECT_EQ(CountUnlockedStills(h.App().saveData), 15);
  // 15 stills less the 3 shown take 12 steps, after which the next button must be gone.
  for (int i = 0; i < 12; ++i) Click("bonusnext");
  EXPECT_EQ(gallery->firstStill, 12);
  EXPECT_FALSE(gallery->nextButton->IsVisible());
  EXPECT_EQ(Window(), (std::vector<int>{12, 13, 14}));
  Click("hubhome");
  ASSERT_TRUE(h.Finish(10));
}

}  // namespace
