// The certificate list and the certificate zoom: which certificates are
// earned, the paging window, where the names go, the ways back and home,
// and printing on the harness's recording print system.

#include "game/shell/frontend/certificate_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bonus_screen_test.h"
#include "game/shell/frontend/bonus_gallery_screen.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/save_data.h"
#include "graphics/pixel_buffer.h"
#include "graphics/ui/button.h"

using gallery_test::GalleryBox;

namespace {

// Said, Stops and Playing all compare with ==, so this one spelling has to equal the current
// speech, the logged stop and the playing voice alike: lower case, with backslashes.
constexpr const char* kHelpLine = "sounds\\gen\\cert_helpclick_vo.wav";
// The index here matches contents[k] and frameButtons[k] of the list screen, so a box on the
// picture and a button object can be checked together.
const char* const kFrames[3] = {"cert1", "cert2", "cert3"};
// Right and bottom lie one past the last pixel, so the area is 764 wide and 513 high. Turned a
// quarter, it gives the 513 x 764 bitmap the print tests expect.
constexpr Rect kPrintArea{18, 68, 782, 581};

// A null label and a label without text both read as an empty string. A test that must tell the
// two apart has to check the pointer first.
std::string TextOf(Label* l) {
  const char* t = l ? l->GetText() : nullptr;
  return t ? t : "";
}

// Pixels of exactly `ink` inside r.
int InkIn(const harness::Frame& f, const Rect& r, wtbuild::Rgba ink) {
  // Frames hold 16-bit pixels, so the ink is brought to 5-6-5 first. Two colours that differ just
  // in the bits lost there would count as the same ink.
  const uint16_t v = ui_harness::Rgb565(ink);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += f.At(x, y) == v;
  }
  return n;
}

// --- earned, names and boxes ---------------------------------------------------------

TEST(CertificateEarned, NeedsAWonLevelInASignedWord) {
  // The border lies between 1 and 2, and the word is compared as a signed number: -2 has higher
  // bits set and still earns nothing, while 0x7FFFFFFF earns.
  const struct {
    int32_t word;
    bool earned;
  } cases[] = {{0, false}, {1, false}, {2, true},  {3, true}, {4, true},
               {8, true},  {14, true}, {-2, false}, {-1, false}, {0x7FFFFFFF, true}, {INT32_MIN, false}};
  for (const auto& c : cases) {
    for (int g = 0; g < 5; ++g) {
      SaveData s;
      s.completion[g] = c.word;
      // One game's word is set at a time and all five games are asked, so a word read from the
      // wrong slot shows up as a certificate earned elsewhere.
      for (int other = 0; other < 5; ++other) {
        EXPECT_EQ(CertificateEarned(s, other), other == g && c.earned) << c.word << " in game " << g;
      }
    }
  }
  SaveData s;
  // With every real game earned, a false for -1 or 5 can come only from the range check and not
  // from an empty word.
  for (int32_t& w : s.completion) w = 14;
  EXPECT_FALSE(CertificateEarned(s, -1));
  EXPECT_FALSE(CertificateEarned(s, 5));
  EXPECT_EQ(CertificatePictureName(5), nullptr);
  EXPECT_EQ(CertificateThumbnailName(-1), nullptr);
  EXPECT_STREQ(CertificatePictureName(2), "art\\Menu\\certzoomball.qva");
  EXPECT_STREQ(CertificateThumbnailName(4), "art\\Menu\\certzoomairthumb.qva");
}

TEST(CertificateBoxes, NamesSitHigherOnDriveAndAirThanOnTheTwoDimensionalGames) {
  Button holder;
  const Point at{6, 6};
  const Size size{286, 193};
  // The same place and size that the list gives its thumbnail holders, {6, 6, 292, 199}, so the
  // boxes below are those seen on the list.
  holder.SetRect(&at, &size, true, true);
  const Rect upper{86, 91, 256, 111}, lower{66, 109, 236, 129};
  const Rect expected[5] = {upper, lower, lower, lower, upper};
  for (int g = 0; g < 5; ++g) {
    CertificateScreen::PlaceNameText(&holder, g);
    EXPECT_EQ(holder.GetClientRect(), expected[g]) << g;
  }
  // Another game keeps the box it had.
  for (int bad : {-1, 5, 99}) {
    // The loop above ended on game 4, so the box that has to survive a bad index is the upper one.
    CertificateScreen::PlaceNameText(&holder, bad);
    EXPECT_EQ(holder.GetClientRect(), upper) << bad;
  }
  // Nothing is expected of the result; the call just has to return when there is no holder.
  CertificateScreen::PlaceNameText(nullptr, 0);
  // Both zoom boxes are 424 x 36; the games differ in where the box sits, not in its size.
  const Rect zoomUpper{270, 310, 694, 346}, zoomLower{200, 360, 624, 396};
  const Rect zoom[5] = {zoomUpper, zoomLower, zoomLower, zoomLower, zoomUpper};
  for (int g = 0; g < 5; ++g) EXPECT_EQ(CertificateZoomScreen::NameBox(g), zoom[g]) << g;
}

// --- the list ------------------------------------------------------------------------------

using WatchedCertificates = gallery_test::Watched<CertificateScreen>;

// Runs the list screen inside the harness while the test body steps it from outside. The screen
// lives on the stack of the started function, so tests look at it through `list` while it runs and
// read the copied results once Finish has let that function end.
class CertificateTest : public gallery_test::BonusScreenTest {
 protected:
  // Signs in `name` with the five completion words and runs the list.
  void StartList(std::vector<int32_t> words, const char* name = "Bob") {
    // StartList returns while this function is still inside Run, hence the captures by value. Only
    // the pointer of `name` is copied, so the text must outlive the run, as a string literal does.
    ASSERT_TRUE(h.Start([this, words, name] {
      SaveData& s = h.App().saveData;
      // The reset comes first so that the name and words written after it are what the screen
      // finds.
      s.ResetPlayer();
      s.SetPlayerName(name);
      // The vector is indexed without a check, so callers must pass five words.
      for (int g = 0; g < 5; ++g) s.completion[g] = words[g];
      WatchedCertificates screen;
      screen.Load();
      list = &screen;
      result = screen.Run();
      // Copied out here because the recorded results go away with the screen at the end of this
      // function.
      updateResults = screen.results;
      screen.Unload();
      unloaded = screen.backButton == nullptr && screen.contents[0] == nullptr && screen.nextButton == nullptr;
      // The screen is about to be destroyed; clearing the pointer keeps it from dangling in the
      // fixture.
      list = nullptr;
    }));
    h.Step(2);
    ASSERT_NE(list, nullptr);
  }
  // The game whose thumbnail frame k shows (by colour), -1 for none.
  int Shows(const harness::Frame& f, int k) {
    // The sampled point is (16, 16) in the frame. The thumbnail starts at (6, 6) and the name
    // boxes no higher than 91 and no further left than 66, so name ink cannot reach it.
    const Rect b = GalleryBox(kFrames[k]);
    // Away from the name box.
    const uint16_t v = f.At(b.left + 6 + 10, b.top + 6 + 10);
    // This tells the games apart only as long as their thumbnail colours still differ in 5-6-5;
    // the first match wins.
    for (int g = 0; g < 5; ++g) {
      if (v == ui_harness::Rgb565(gallery_test::CertThumbColour(g))) return g;
    }
    return -1;
  }
  std::vector<int> Window() {
    // One picture serves all three frames, so the answer describes a single moment of the screen.
    const harness::Frame f = h.h.Picture();
    std::vector<int> w;
    for (int k = 0; k < 3; ++k) w.push_back(Shows(f, k));
    return w;
  }

  // Set between Load and the end of the run, and null outside it.
  WatchedCertificates* list = nullptr;
  // What Run returned: -1 after the back button and -2 after home. It is written when Run ends, so
  // it means nothing before Finish.
  int result = 0;
  std::vector<int> updateResults;
  bool unloaded = false;
};

class CertificateWords : public CertificateTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CertificateWords, AnEarnedDriveCertificateCarriesTheNameAndOpens) {
  const int32_t word = GetParam();
  // The rule restated as a signed comparison, so the parameter -2 counts as not earned.
  const bool earned = word > 1;
  StartList({word, 0, 0, 0, 0});
  Button* holder = list->contents[0];
  EXPECT_EQ(Window(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Offered(list->frameButtons[0]), earned);
  EXPECT_EQ(TextOf(holder), earned ? "Bob" : "");
  EXPECT_EQ(Said(earned ? "sounds\\gen\\cert_intro_vo.wav" : "sounds\\gen\\cert_intro_no_vo.wav"), 1);
  Click("cert1");
  EXPECT_EQ(h.CurrentLayer(), earned ? layers::kCertificateZoom : layers::kCertificate);
  // An unearned frame opened nothing, so there is no zoom to leave and the list is already on top.
  if (earned) Click("certzoomback");
  EXPECT_EQ(h.CurrentLayer(), layers::kCertificate);
  Click("certback");
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(unloaded);
}

INSTANTIATE_TEST_SUITE_P(Words, CertificateWords, ::testing::Values(0, 1, 2, 4, 8, 14, -2, 0x7FFFFFFF));

TEST_F(CertificateTest, WithNoneEarnedAllFiveShowUnsignedAndNoneOpens) {
  // Each word is at most 1, the different ways of having nothing: untouched, 1 and negative.
  StartList({0, 1, -2, 1, 0});
  EXPECT_EQ(Said("sounds\\gen\\cert_intro_no_vo.wav"), 1);
  EXPECT_EQ(Said("sounds\\gen\\cert_intro_vo.wav"), 0);
  std::vector<int> seen;
  // The window moves one game at a time, so three pages (0-2, 1-3, 2-4) are needed to see all five
  // games.
  for (int page = 0; page < 3; ++page) {
    const std::vector<int> w = Window();
    for (int k = 0; k < 3; ++k) {
      seen.push_back(w[k]);
      EXPECT_EQ(TextOf(list->contents[k]), "") << page << " " << k;
      EXPECT_TRUE(list->frameButtons[k]->IsVisible());
      EXPECT_TRUE(list->frameButtons[k]->GetState() & kStateDisabled);
      // The frame is visible but disabled, so the click has to leave the list as the current
      // layer.
      Click(kFrames[k]);
      EXPECT_EQ(h.CurrentLayer(), layers::kCertificate);
    }
    if (page < 2) Click("bonusnext");
  }
  // Neighbouring pages share two games, so the nine entries are sorted and cut down to the
  // distinct ones before comparing.
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
  // No name ink anywhere on the list.
  EXPECT_EQ(InkIn(h.h.Picture(), Rect{0, 0, 800, 600}, gallery_test::kListInk), 0);
  Click("certback");
  ASSERT_TRUE(h.Finish(10));
}

TEST_F(CertificateTest, TheWindowPagesFromDriveToAirAndBack) {
  StartList({2, 2, 2, 2, 2});
  EXPECT_EQ(Window(), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(list->prevButton->IsVisible());
  EXPECT_TRUE(Offered(list->nextButton));
  Click("bonusnext");
  EXPECT_EQ(Window(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Offered(list->prevButton));
  EXPECT_TRUE(Offered(list->nextButton));
  Click("bonusnext");
  EXPECT_EQ(Window(), (std::vector<int>{2, 3, 4}));
  // With five games and three frames, 2 is the last start that fills the window, which is why the
  // next button is gone here.
  EXPECT_EQ(list->firstGame, 2);
  EXPECT_FALSE(list->nextButton->IsVisible());
  Click("bonusprev");
  EXPECT_EQ(Window(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Offered(list->nextButton));
  Click("bonusprev");
  EXPECT_EQ(Window(), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(list->prevButton->IsVisible());
  // Four page turns have gone by, and the intro still counts once: paging does not start it again.
  EXPECT_EQ(Said("sounds\\gen\\cert_intro_vo.wav"), 1);
  Click("hubhome");
  ASSERT_TRUE(h.Finish(10));
  // The four page turns each gave -1 from Update without ending the run, and home gave -3. Run
  // then reports home as -2, so the two sets of numbers must not be mixed.
  EXPECT_EQ(updateResults, (std::vector<int>{-1, -1, -1, -1, -3}));
  EXPECT_EQ(result, -2);
}

TEST_F(CertificateTest, NamesAreWrittenInTheirBoxesOnEveryThumbnail) {
  // 31 characters, the most a typed name holds, in the block font.
  StartList({2, 4, 8, 14, 3}, "Abcdefghijklmnopqrstuvwxyz01234");
  const Rect upper{86, 91, 256, 111}, lower{66, 109, 236, 129};
  const Rect boxes[5] = {upper, lower, lower, lower, upper};
  for (int page = 0; page < 3; ++page) {
    const harness::Frame f = h.h.Picture();
    for (int k = 0; k < 3; ++k) {
      // Frame k shows game firstGame + k, so on the last page frame 0 is game 2 and takes the
      // lower box.
      const int g = list->firstGame + k;
      Button* holder = list->contents[k];
      EXPECT_EQ(holder->GetParent(), list->frameButtons[k]);
      EXPECT_EQ(holder->GetRect(), (Rect{6, 6, 292, 199}));
      EXPECT_EQ(holder->GetClientRect(), boxes[g]) << "game " << g;
      EXPECT_EQ(TextOf(holder), "Abcdefghijklmnopqrstuvwxyz01234");
      const Rect frame = GalleryBox(kFrames[k]);
      Rect box = boxes[g];
      // The client box counts from the frame's corner, as the holder's own rectangle does, so the
      // frame's offset alone brings it to the screen; adding the holder's 6 pixels as well would
      // miss it.
      box.Offset(frame.left, frame.top);
      Rect holderOnScreen{frame.left + 6, frame.top + 6, frame.left + 292, frame.top + 199};
      // The text is drawn, and nowhere but in its box.
      const int inside = InkIn(f, box, gallery_test::kListInk);
      EXPECT_GT(inside, 30) << "game " << g;
      // The box lies within the holder, so equal counts mean that no ink fell on the holder
      // outside its box.
      EXPECT_EQ(InkIn(f, holderOnScreen, gallery_test::kListInk), inside) << "game " << g;
    }
    if (page < 2) Click("bonusnext");
  }
  Click("certback");
  ASSERT_TRUE(h.Finish(10));
}

TEST_F(CertificateTest, AnEarnedCertificateWithoutItsThumbnailIsSignedAndOpens) {
  // Removed before the screen starts, so that Load already finds the file gone.
  std::filesystem::remove(h.Path("art/menu/certzoompipethumb.qva"));
  StartList({0, 2, 0, 0, 0});
  // Game 1 sits in the middle frame. Its -1 means no thumbnail colour there, while the name and
  // the button are checked apart from the picture.
  EXPECT_EQ(Window(), (std::vector<int>{0, -1, 2}));
  EXPECT_FALSE(list->contents[1]->GetAnimation());
  EXPECT_EQ(TextOf(list->contents[1]), "Bob");
  EXPECT_TRUE(Offered(list->frameButtons[1]));
  EXPECT_GT(InkIn(h.h.Picture(), GalleryBox("cert2"), gallery_test::kListInk), 30);
  Click("cert2");
  EXPECT_EQ(h.CurrentLayer(), layers::kCertificateZoom);
  Click("certzoomback");
  EXPECT_EQ(h.CurrentLayer(), layers::kCertificate);
  Click("certback");
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, -1);
}

// A frame that lost some of its pictures: the strip above the frames
// shows only the background (a frame without a place would draw its
// certificate in the corner), the other frames keep theirs, and the ways
// out still work.
struct LamedFrame {
  // File names under art/menu, taken away before the screen loads.
  std::vector<const char*> gone;
  std::vector<int> window;  // what the three frames show
  bool opens;               // whether the lamed frame, earned, still opens
};

// GoogleTest finds this by argument lookup and uses it to name the failing case by its files; it
// must stay in the same namespace as LamedFrame.
void PrintTo(const LamedFrame& c, std::ostream* os) {
  for (const char* file : c.gone) *os << file << " ";
  *os << "gone";
}

class CertificateLamedFrame : public CertificateTest, public ::testing::WithParamInterface<LamedFrame> {};

TEST_P(CertificateLamedFrame, LeavesTheBackgroundTheOtherFramesAndTheWaysOut) {
  const LamedFrame& c = GetParam();
  // remove returns false for a file that was not there, so a change in the fixture's names fails
  // here and does not quietly test a whole frame.
  for (const char* file : c.gone) ASSERT_TRUE(std::filesystem::remove(h.Path(std::string("art/menu/") + file)));
  StartList({0, 2, 0, 0, 0});
  const harness::Frame f = h.h.Picture();
  // Each game's colour is looked for, since a certificate drawn in the corner could belong to
  // whichever game the frame holds.
  for (int g = 0; g < 5; ++g) EXPECT_EQ(InkIn(f, Rect{0, 0, 800, 40}, gallery_test::CertThumbColour(g)), 0) << g;
  EXPECT_EQ(Window(), c.window);
  Click("cert2");
  EXPECT_EQ(h.CurrentLayer(), c.opens ? layers::kCertificateZoom : layers::kCertificate);
  if (c.opens) Click("certzoomback");
  EXPECT_EQ(h.CurrentLayer(), layers::kCertificate);
  Click("certback");
  ASSERT_TRUE(h.Finish(10));
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(unloaded);
}

// Losing just the roll-over picture leaves the frame showing and opening. Losing all three leaves
// the middle frame without a thumbnail, and its earned certificate does not open.
INSTANTIATE_TEST_SUITE_P(Pictures, CertificateLamedFrame,
                         ::testing::Values(LamedFrame{{"cert2over.qva"}, {0, 1, 2}, true},
                                           LamedFrame{{"cert2.qva", "cert2over.qva", "cert2down.qva"}, {0, -1, 2},
                                                      false}));

TEST_F(CertificateTest, PreviousStopsTheHelpLineAndNextDoesNot) {
  StartList({0, 0, 0, 0, 0});
  Click("mainhelp");
  EXPECT_EQ(Said(kHelpLine), 1);
  // Asserted because the checks after it, that Next leaves the line alone, would mean nothing if
  // it were not playing.
  ASSERT_TRUE(Playing(kHelpLine));
  Click("bonusnext");
  EXPECT_TRUE(Playing(kHelpLine));
  EXPECT_EQ(Stops(kHelpLine), 0);
  Click("bonusprev");
  EXPECT_FALSE(Playing(kHelpLine));
  EXPECT_EQ(Stops(kHelpLine), 1);
  Click("mainhelp");
  ASSERT_TRUE(Playing(kHelpLine));
  // Back stops the line too, which makes the second stop after the one from Previous.
  Click("certback");
  EXPECT_EQ(Stops(kHelpLine), 2);
  ASSERT_TRUE(h.Finish(10));
}

// --- the list inside the gallery ---------------------------------------------------

TEST_F(CertificateTest, HomeLeadsPastTheGalleryAndBackReturnsToIt) {
  int galleryResult = 0;
  std::vector<int> galleryUpdates;
  // The captures are references to locals of the test, so the function must have ended, through
  // Finish, before they are read.
  ASSERT_TRUE(h.Start([&] {
    SaveData& s = h.App().saveData;
    s.ResetPlayer();
    s.SetPlayerName("Bob");
    s.completion[0] = 2;
    gallery_test::Watched<BonusGalleryScreen> gallery;
    gallery.Load();
    galleryResult = gallery.Run();
    galleryUpdates = gallery.results;
    gallery.Unload();
  }));
  h.Step(2);
  ASSERT_EQ(h.CurrentLayer(), layers::kBonusGallery);
  Click("bonuscert");
  ASSERT_EQ(h.CurrentLayer(), layers::kCertificate);
  // Moves the window off its start, so that finding games 0 to 2 on the second visit shows that
  // the position was not kept.
  Click("bonusnext");
  Click("certback");
  EXPECT_EQ(h.CurrentLayer(), layers::kBonusGallery);
  // A fresh list starts at Drive again.
  Click("bonuscert");
  ASSERT_EQ(h.CurrentLayer(), layers::kCertificate);
  EXPECT_EQ(Window(), (std::vector<int>{0, 1, 2}));
  Click("hubhome");
  ASSERT_TRUE(h.Finish(10));
  // One result for each visit to the list: -1 when it was left by back and -2 when left by home.
  // The -2 ends the gallery, whose own Run then gives -1.
  EXPECT_EQ(galleryUpdates, (std::vector<int>{-1, -2}));
  EXPECT_EQ(galleryResult, -1);
}

// --- the zoom ----------------------------------------------------------------------------

class ZoomTest : public CertificateTest {
 protected:
  // Runs the zoom of game g for Bob until its back button.
  void StartZoom(int g, const char* name = "Bob") {
    ASSERT_TRUE(h.Start([this, g, name] {
      SaveData& s = h.App().saveData;
      s.ResetPlayer();
      s.SetPlayerName(name);
      s.completion[g] = 2;
      {
        // The inner block destroys the screen before the last reading of the idle prompt. The kind
        // is still 1 after Unload and 0 only after the block, so the tests catch a reset that
        // comes too early.
        CertificateZoomScreen screen;
        // Set before Load, so that the game is known when the screen loads its art.
        screen.gameIndex = g;
        screen.Load();
        zoom = &screen;
        zoomResult = screen.Run();
        kindAfterRun = IdlePrompt::kind;
        screen.Unload();
        kindAfterUnload = IdlePrompt::kind;
        zoom = nullptr;
      }
      kindAfterZoom = IdlePrompt::kind;
    }));
    h.Step(3);
    ASSERT_NE(zoom, nullptr);
  }
  int Pages() {
    // Counts documents begun, not pages finished: a document the printer refuses is still logged
    // and counted here.
    const auto& calls = h.h.Printer().log.calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), "startdoc Wendel Tales"));
  }
  void Back() {
    Click("certzoomback");
    ASSERT_TRUE(h.Finish(10));
    EXPECT_EQ(zoomResult, -1);
  }

  CertificateZoomScreen* zoom = nullptr;
  int zoomResult = 0;
  // They start at -1, which is neither of the kinds expected, so a reading that was not taken
  // cannot pass.
  int kindAfterRun = -1, kindAfterUnload = -1, kindAfterZoom = -1;
};

class ZoomByGame : public ZoomTest, public ::testing::WithParamInterface<int> {};

TEST_P(ZoomByGame, ShowsTheCertificateWithTheNameInItsBox) {
  const int g = GetParam();
  StartZoom(g);
  EXPECT_EQ(h.CurrentLayer(), layers::kCertificateZoom);
  EXPECT_EQ(IdlePrompt::kind, 1);
  // Must come before the text check, since TextOf would hide a missing label, and the next lines
  // go through the pointer.
  ASSERT_NE(zoom->nameLabel, nullptr);
  const Rect box = CertificateZoomScreen::NameBox(g);
  EXPECT_EQ(zoom->nameLabel->GetRect(), box);
  EXPECT_EQ(TextOf(zoom->nameLabel), "Bob");
  const harness::Frame f = h.h.Picture();
  // The certificate fills the screen: its cells, where no button or name is.
  for (const Point p : {Point{5, 590}, Point{400, 200}, Point{795, 300}, Point{150, 500}}) {
    EXPECT_EQ(f.At(p.x, p.y), ui_harness::Rgb565(gallery_test::CertCellColour(g, p.x, p.y))) << p.x << "," << p.y;
  }
  const int inside = InkIn(f, box, gallery_test::kCertInk);
  EXPECT_GT(inside, 30);
  // The whole screen holds no more ink than the box, so nothing of the name was drawn outside it.
  EXPECT_EQ(InkIn(f, Rect{0, 0, 800, 600}, gallery_test::kCertInk), inside);
  Back();
  EXPECT_EQ(kindAfterRun, 1);
  EXPECT_EQ(kindAfterUnload, 1);
  EXPECT_EQ(kindAfterZoom, 0);
  EXPECT_EQ(Pages(), 0);
}

INSTANTIATE_TEST_SUITE_P(Games, ZoomByGame, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(ZoomTest, ThePrintButtonRollOverSaysPromptTwo) {
  StartZoom(4);
  const Rect print = GalleryBox("certzoomprint");
  // The pointer rests just inside the button's corner without a click, so the line is spoken and
  // no page may follow.
  h.MoveMouse(print.left + 5, print.top + 5);
  h.Step(3);
  EXPECT_EQ(Said("sounds\\gen\\certfull_printroll_vo.wav"), 1);
  EXPECT_EQ(Pages(), 0);
  Back();
}

TEST_F(ZoomTest, ALongNameIsDrawnOnlyInsideItsBox) {
  StartZoom(1, "Abcdefghijklmnopqrstuvwxyz01234");
  EXPECT_EQ(TextOf(zoom->nameLabel), "Abcdefghijklmnopqrstuvwxyz01234");
  const harness::Frame f = h.h.Picture();
  const Rect box = CertificateZoomScreen::NameBox(1);
  const int inside = InkIn(f, box, gallery_test::kCertInk);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(InkIn(f, Rect{0, 0, 800, 600}, gallery_test::kCertInk), inside);
  Back();
}

TEST_F(ZoomTest, AMissingCertificatePictureLeavesTheButtonsAndTheName) {
  std::filesystem::remove(h.Path("art/menu/certzoomroof.qva"));
  StartZoom(3);
  const harness::Frame f = h.h.Picture();
  // Where the certificate would be, the screen stays black; the name and the print button must not
  // depend on the picture.
  EXPECT_EQ(f.At(400, 200), 0);
  EXPECT_GT(InkIn(f, CertificateZoomScreen::NameBox(3), gallery_test::kCertInk), 30);
  Click("certzoomprint");
  EXPECT_EQ(Pages(), 1);
  Back();
}

// --- printing --------------------------------------------------------------------

// The page the recording print system was handed, as the model says it
// must be: bitmap row r from the top, column c, holds picture pixel
// (18 + r, 580 - c), blue, green, red, rows padded to 4 bytes, bottom row
// first.
std::vector<uint8_t> ModelRotation(const harness::Frame& f) {
  // Width and height change places because of the quarter turn: the bitmap is 513 wide and 764
  // high.
  const int w = kPrintArea.Height(), h = kPrintArea.Width();
  // 513 pixels take 1539 bytes, rounded up to 1540. The one padding byte stays zero and is part of
  // the comparison, so the printed rows must have it zero too.
  const int stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * h, 0);
  for (int r = 0; r < h; ++r) {
    uint8_t* row = &bits[static_cast<size_t>(h - 1 - r) * stride];
    for (int c = 0; c < w; ++c) {
      // Row 0, column 0 takes pixel (18, 580), the area's lower left corner. The picture's left
      // edge thus becomes the top of the page, a clockwise turn.
      const uint16_t p = f.At(kPrintArea.left + r, kPrintArea.bottom - 1 - c);
      // The 5 and 6 bit parts are shifted up with no filling of the low bits, so full white
      // becomes 248, 252, 248 and not 255.
      row[3 * c] = static_cast<uint8_t>((p & 0x1F) << 3);
      row[3 * c + 1] = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
      row[3 * c + 2] = static_cast<uint8_t>(((p >> 11) & 0x1F) << 3);
    }
  }
  return bits;
}

TEST_F(ZoomTest, OneClickPrintsOnePageOfTheTurnedAreaWithoutTheCursor) {
  StartZoom(0);
  const Rect print = GalleryBox("certzoomprint");
  // The click, then the pointer over the certificate before the picture is
  // drawn.
  h.ClickCentre(print);
  // Moved before the step, so that the picture the page is taken from is one with the cursor lying
  // inside the printed area.
  h.MoveMouse(400, 300);
  h.Step(1);
  EXPECT_EQ(Pages(), 1);
  EXPECT_FALSE(h.App().printRequest);
  // The cursor is on the screen at the pointer...
  EXPECT_EQ(h.h.Picture().At(402, 302), harness::Rgb565(255, 255, 255));
  const RecordingPrintSystem::Log log = h.h.Printer().log;
  EXPECT_EQ(log.w, 513);
  EXPECT_EQ(log.h, 764);
  EXPECT_EQ(log.stride, 1540);
  ASSERT_EQ(log.bits.size(), static_cast<size_t>(1540) * 764);
  // ...and the page is the certificate under it: the area drawn again once
  // the pointer has left it, turned a quarter.
  h.MoveMouse(795, 595);
  h.Step(3);
  const harness::Frame after = h.h.Picture();
  EXPECT_EQ(after.At(402, 302), ui_harness::Rgb565(gallery_test::CertCellColour(0, 402, 302)));
  EXPECT_TRUE(log.bits == ModelRotation(after));
  // Where the cursor was: bitmap row 400 - 18, column 580 - 302.
  const uint8_t* under = &log.bits[static_cast<size_t>(763 - (400 - 18)) * 1540 + 3 * (580 - 302)];
  const wtbuild::Rgba cell = gallery_test::CertCellColour(0, 400, 302);
  // An exact match holds only for cell colours whose low bits are zero, as the trip through 5-6-5
  // drops them.
  EXPECT_EQ(under[2], cell.r);
  EXPECT_EQ(under[1], cell.g);
  EXPECT_EQ(under[0], cell.b);
  int white = 0;
  for (int r = 0; r < 764; ++r) {
    for (int c = 0; c < 513; ++c) {
      const uint8_t* p = &log.bits[static_cast<size_t>(r) * 1540 + 3 * c];
      // White as it looks after 5-6-5. The cursor is white, so even one such pixel would mean it
      // was printed along.
      white += p[0] == 248 && p[1] == 252 && p[2] == 248;
    }
  }
  EXPECT_EQ(white, 0);
  // On the 600-dpi 5100 x 6600 page inside its one-inch border.
  EXPECT_EQ(log.dstW, 3625);
  // The border leaves 3900 x 5400. Height is the tighter limit, so the width is 513 * 5400 / 764,
  // cut to 3625, and the left edge is (5100 - 3625) / 2, cut to 737.
  EXPECT_EQ(log.dstH, 5400);
  EXPECT_EQ(log.dstX, 737);
  EXPECT_EQ(log.dstY, 600);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"open test Test Printer", "startdoc Wendel Tales", "startpage",
                                                 "stretch", "endpage", "enddoc", "close"}));
  h.Step(5);
  EXPECT_EQ(Pages(), 1);
  Back();
}

TEST_F(ZoomTest, TwoClicksInTwoUpdatesPrintTwoPages) {
  StartZoom(2);
  const Rect print = GalleryBox("certzoomprint");
  h.ClickCentre(print);
  h.Step(1);
  EXPECT_EQ(Pages(), 1);
  h.ClickCentre(print);
  // The first picture used up its request, so this click makes a new one and is not merged with
  // the first.
  h.Step(1);
  EXPECT_EQ(Pages(), 2);
  h.Step(4);
  EXPECT_EQ(Pages(), 2);
  Back();
}

TEST_F(ZoomTest, APictureThatCannotBeLockedKeepsTheRequestForTheNext) {
  StartZoom(1);
  // The driver tries the lock twice before it gives the picture up.
  h.h.Display().Fail(platform::DisplayOp::kLock, platform::DisplayStatus::kFailed, 2);
  h.ClickCentre(GalleryBox("certzoomprint"));
  // Both failures are spent on this one picture, so the click is handled but nothing is drawn, and
  // the request must stay set.
  h.Step(1);
  EXPECT_EQ(Pages(), 0);
  EXPECT_TRUE(h.App().printRequest);
  h.Step(1);
  EXPECT_EQ(Pages(), 1);
  EXPECT_FALSE(h.App().printRequest);
  h.Step(3);
  EXPECT_EQ(Pages(), 1);
  Back();
}

TEST_F(ZoomTest, AClickWhileDrawsAreSkippedPrintsOnceAtTheNextDrawnPicture) {
  StartZoom(3);
  // The screen's start restarted the timing; the frame count must stay
  // above zero when put back, or the timing restarts again.
  h.Step(6);
  // Five is taken off below, so the number has to be above five for the result to stay above zero.
  ASSERT_GT(h.App().GetFrameNumber(), 5);
  // Five periods behind: the main loop catches up by updating without
  // drawing, four skipped pictures to every drawn one.
  h.App().SetFrameNumber(h.App().GetFrameNumber() - 5);
  // The limit of ten turns lets the test fail at the next line, and not hang, if four skipped
  // draws are never reached.
  for (int turn = 0; turn < 10 && h.App().GetSkippedDraws() != 4; ++turn) h.h.Turn();
  ASSERT_EQ(h.App().GetSkippedDraws(), 4);
  // This turn draws and brings the count back to 0, so the click that follows falls into the first
  // of four skipped pictures.
  h.h.Turn();
  ASSERT_EQ(h.App().GetSkippedDraws(), 0);
  // The click lands in an update whose picture is skipped, and so do the
  // next three.
  h.ClickCentre(GalleryBox("certzoomprint"));
  for (int skipped = 1; skipped <= 4; ++skipped) {
    ASSERT_EQ(h.h.Turn(), 1);
    ASSERT_EQ(h.App().GetSkippedDraws(), skipped);
    EXPECT_TRUE(h.App().printRequest);
    EXPECT_EQ(Pages(), 0);
  }
  // The fifth turn after the click is the first to draw, and the one page comes from it.
  ASSERT_EQ(h.h.Turn(), 1);
  ASSERT_EQ(h.App().GetSkippedDraws(), 0);
  EXPECT_FALSE(h.App().printRequest);
  EXPECT_EQ(Pages(), 1);
  EXPECT_EQ(h.h.Printer().log.w, 513);
  // The pictures drawn after it print nothing.
  for (int turn = 0; turn < 10; ++turn) h.h.Turn();
  EXPECT_EQ(Pages(), 1);
  Back();
}

// A printer whose every call fails, down to a page of no size.
class BrokenPrintSystem : public platform::PrintSystem {
 public:
  class Device : public platform::PrintDevice {
   public:
    // Points at the count of the print system that opened the device, so that system must outlive
    // it.
    explicit Device(int* calls) : calls_(calls) {}
    platform::PageMetrics Metrics() override {
      ++*calls_;
      return {};
    }
    // Counts the call and refuses it in one expression: the count starts at zero and rises, so it
    // is not below zero. The calls below work the same way.
    bool StartDoc(const std::string&) override { return ++*calls_ < 0; }
    bool StartPage() override { return ++*calls_ < 0; }
    bool StretchBits(const uint8_t*, int, int, int, int, int, int, int) override { return ++*calls_ < 0; }
    bool EndPage() override { return ++*calls_ < 0; }
    bool EndDoc() override { return ++*calls_ < 0; }

   private:
    int* calls_;
  };
  std::string DefaultPrinterEntry() override {
    ++calls;
    // The first two fields are the same pair that Enumerate lists, so both ways of looking for a
    // printer lead to this one.
    return "Broken,broken,lp9";
  }
  std::vector<platform::PrinterInfo> Enumerate(bool) override {
    ++calls;
    return {{"Broken", "broken"}};
  }
  std::unique_ptr<platform::PrintDevice> Open(const std::string&, const std::string&) override {
    ++calls;
    return openable ? std::make_unique<Device>(&calls) : nullptr;
  }
  bool openable = true;
  int calls = 0;
};

class PrintFailure : public ZoomTest, public ::testing::WithParamInterface<int> {};

TEST_P(PrintFailure, NothingChangesOnTheScreenAndTheGameGoesOn) {
  BrokenPrintSystem broken;
  // Puts the harness's printer back however the test ends. It is declared after `broken` and so
  // destroyed before it, which keeps the destroyed object from staying installed.
  struct Restore {
    RecordingPrintSystem* printer;
    ~Restore() { platform::SetPrintSystem(printer); }
  } restore{&h.h.Printer()};
  // 0: no printer at all; 1: a printer that opens and refuses everything;
  // 2: the harness's printer refusing the document.
  if (GetParam() == 0) {
    h.h.Printer().entry = ",,,";
    h.h.Printer().opens.clear();
  } else if (GetParam() == 1) {
    platform::SetPrintSystem(&broken);
  } else {
    h.h.Printer().refuseDoc = true;
  }
  StartZoom(4);
  const Rect print = GalleryBox("certzoomprint");
  const int x = (print.left + print.right) / 2, y = (print.top + print.bottom) / 2;
  // The pointer goes to the spot that will be clicked before the first picture is taken, so the
  // later pictures have the same cursor and roll-over and can be compared whole.
  h.MoveMouse(x, y);
  h.Step(3);
  const harness::Frame before = h.h.Picture();
  h.ClickCentre(print);
  h.Step(1);
  // A failed print uses up its request as a good one does; otherwise each later picture would try
  // again.
  EXPECT_FALSE(h.App().printRequest);
  h.Step(3);
  EXPECT_TRUE(h.h.Picture().pixels == before.pixels);
  const auto& calls = h.h.Printer().log.calls;
  if (GetParam() == 0) {
    EXPECT_EQ(Pages(), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "stretch"), 0);
    // What the application was told: no printer.
    harness::Frame shown = h.h.Picture();
    PixelBuffer buffer;
    // The buffer borrows the pixels of `shown`, which must stay alive until Print returns. The
    // pitch is in bytes, two for each 16-bit pixel.
    buffer.pixels = reinterpret_cast<uint8_t*>(shown.pixels.data());
    buffer.bitsPerPixel = 16;
    buffer.width = shown.width;
    buffer.height = shown.height;
    buffer.pitch = shown.width * 2;
    buffer.formatCode = kFormat565;
    EXPECT_FALSE(buffer.Print(kPrintArea, "Wendel Tales", true));
  } else if (GetParam() == 1) {
    EXPECT_GT(broken.calls, 3);
  } else {
    // The refused document was logged when it was begun, so it counts as one, but no picture was
    // sent after it.
    EXPECT_EQ(Pages(), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "stretch"), 0);
  }
  // A second press fares no worse.
  h.ClickCentre(print);
  h.Step(3);
  EXPECT_TRUE(h.h.Picture().pixels == before.pixels);
  Back();
}

INSTANTIATE_TEST_SUITE_P(Printers, PrintFailure, ::testing::Values(0, 1, 2));

}  // namespace
