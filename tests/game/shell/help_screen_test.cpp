// The help page on the running application: each page's buttons and lines,
// the start timing, play and "Done", the narrator's priorities, the voice
// lines' registrations, missing art and lines, and the first-play rule the
// games use.

#include "game/shell/help_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/harness/harness.h"
#include "game/shell/art_fixtures.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

namespace {

using art_fixtures::Centre;
using harness::SoundCall;

// Where the test art puts things: items in a 4 x 3 grid, play at the
// bottom right.
Rect SlotBox(int slot) {
  // Slots fill left to right, then down. Slot 5 gives c = 1 and r = 1, so its box is {230, 200,
  // 380, 300}. The highest slot in use is 10, on the Roof page, and its box ends at y = 440, well
  // above the play box at 520, so a click on an item can't land on play.
  const int c = slot % 4;
  const int r = slot / 4;
  return Rect{40 + 190 * c, 60 + 140 * r, 40 + 190 * c + 150, 60 + 140 * r + 100};
}
const Rect kPlayBox{640, 520, 780, 580};

// What one help page must show. The gameId here is the help page's own number, which differs from
// the game number that HelpPageOfGame and the completion array take.
struct PageCase {
  int gameId;
  const char* picture;
  const char* play;
  // The position in this list is the slot number in HelpScreen::itemButtons and also picks the
  // SlotBox the art is drawn in, so the order is part of what is tested.
  std::vector<std::pair<const char*, const char*>> items;  // button, line
};

// Every page as the player must see it (hero flying on the Air page).
const std::vector<PageCase>& Pages() {
  // The list index is one less than the page number: Pages()[2] is page 3, the Pipe page. The
  // table is built once, so pointers and references into it stay good for the whole run.
  static const std::vector<PageCase> pages = {
      {1,
       "helpair",
       "helpairPlayGame",
       {{"helpairTurbo", "Gen_helpturbo"},
        {"helpairWeninPlane", "Air_helpwen"},
        {"helpairHealth", "Gen_helphealth"},
        {"helpairPoints", "Gen_helppoints"},
        {"helpair4Arrow", "Air_helpkeys"},
        {"helpairFruit", "Gen_helpfruit"},
        {"helpairFlower", "Gen_helphealth2"},
        {"helpairFalcon", "Air_helpfalc"},
        {"helpairBalloon", "Air_helpballoon"},
        {"helpairTimer", "Gen_helptimer"}}},
      {2,
       "HelpBalloon",
       "HelpBalloonPlay",
       {{"HelpBalloonTimer", "Gen_helptimer"},
        {"HelpBalloon4Arrow", "Ball_helpkeys"},
        {"HelpBalloonBee", "ball_helpbee"},
        {"HelpBalloonFirefly", "ball_helpfirefly"},
        {"HelpBalloonFlower", "Gen_helpflo"},
        {"HelpBalloonFruit", "Ball_helpfruit"},
        {"HelpBalloonHealth", "Gen_helphealth"},
        {"HelpBalloonPigeon", "ball_helprug"},
        {"HelpBalloonPoints", "Gen_helppoints"},
        {"HelpBalloonWendel", "ball_helpwen"}}},
      {3,
       "Helpdrain",
       "HelpdrainPlay",
       {{"Helpdrain4Arrow", "Pipe_helpkeys"},
        {"HelpdrainAnt", "Pipe_helpbad"},
        {"HelpdrainBroc", "Pipe_helpbroc"},
        {"HelpdrainFlower", "Gen_helphealth2"},
        {"HelpdrainFruit", "Gen_helpfruit"},
        {"HelpdrainHealth", "Gen_helphealth"},
        {"helpdrainPlunger", "Pipe_helpplung"},
        {"HelpdrainPoints", "Gen_helppoints"},
        {"HelpdrainWendel", "Pipe_helpwen"},
        {"helpdrainSwitch", "Pipe_helpswitch"}}},
      {4,
       "Helpdaredevil",
       "HelpdaredevilStart",
       {{"Helpdaredevil4Arrow", "Drive_helpkeys"},
        {"HelpdaredevilFalcon", "Drive_helpfalc"},
        {"HelpdaredevilFlower", "Gen_helpflo"},
        {"HelpdaredevilFruit", "Gen_helpfruit"},
        {"HelpdaredevilHealth", "Gen_helphealth"},
        {"HelpdaredevilPigeon", "Drive_helpbox"},
        {"HelpdaredevilPoints", "Gen_helppoints"},
        {"HelpdaredevilWendel", "Drive_helpcar"},
        {"HelpdaredevilTimer", "Gen_helptimer"},
        {"HelpdaredevilTurbo", "Gen_helpturbo"}}},
      {5,
       "HelpRoof",
       "HelpRoofPlay",
       {{"HelpRoof4Arrow", "Roof_helpkeys"},
        {"HelpRoofDiamond", "Roof_helpring"},
        {"HelpRoofFalcon", "Roof_helpfalc"},
        {"HelpRoofFlower", "Gen_helpflo"},
        {"HelpRoofFruit", "Gen_helpfruit"},
        {"HelpRoofHealth", "Gen_helphealth"},
        {"HelpRoofPart", "Roof_helppart"},
        {"HelpRoofPlane", "Roof_helpplane"},
        {"HelpRoofPoints", "Gen_helppoints"},
        {"HelpRoofWendel", "Roof_helpwen"},
        {"Helprooftimer", "Gen_helptimer"}}},
  };
  return pages;
}

std::string Art(const std::string& base) { return "art\\Help\\" + base + ".qva"; }
std::string Line(const std::string& base) { return "Sounds\\Help\\" + base + "_VO.wav"; }
// Turns a line's base name into the form the sound log uses, so that it can be compared with the
// names in SoundCalls and Plays.
std::string Played(const std::string& base) { return art_fixtures::LogName(Line(base)); }

// The art of every page (the companion's Air buttons too), each button in
// the slot the test clicks.
void WriteAllHelpArt(const std::filesystem::path& root) {
  for (const PageCase& page : Pages()) {
    art_fixtures::WritePicture(root, Art(page.picture), Rect{0, 0, 800, 600}, {20, 20, 60, 255});
    art_fixtures::WriteButtonArt(root, "art\\Help\\" + std::string(page.play), kPlayBox);
    // The slot index places the button art, which lets a test click item n at the centre of
    // SlotBox(n) on whichever page is up.
    for (size_t slot = 0; slot < page.items.size(); ++slot) {
      art_fixtures::WriteButtonArt(root, "art\\Help\\" + std::string(page.items[slot].first),
                                   SlotBox(static_cast<int>(slot)));
    }
  }
  // These two take the boxes of slots 1 and 2, the same as the pilot's buttons they replace when
  // heroIsPilot is 0. The two sets are not on one page together.
  art_fixtures::WriteButtonArt(root, "art\\Help\\helpairVirInPlane", SlotBox(1));
  art_fixtures::WriteButtonArt(root, "art\\Help\\helpairHealthVir", SlotBox(2));
}

// The length matters to tests about interruption: a line has to be still playing when the next one
// is asked for. Tests that only look for a line's start pass a shorter time.
void WriteAllHelpLines(const std::filesystem::path& root, double seconds = 1.0) {
  for (const char* line : HelpScreen::kVoiceLines) art_fixtures::WriteTone(root, line, seconds);
}

class HelpScreenTest : public ::testing::Test {
 protected:
  // Both interface sounds exist on disk before the application starts. Without them, a check that
  // the play button makes no click or roll would pass for the wrong reason.
  void SetUp() override {
    shell_harness::WriteMenuFonts(h.Root());
    art_fixtures::WriteTone(h.Root(), "Sounds\\Gen\\Gen_Click.wav", 0.1);
    art_fixtures::WriteTone(h.Root(), "Sounds\\Gen\\Gen_Roll.wav", 0.1);
  }
  // The calls of one kind of one sound.
  std::vector<SoundCall> CallsOf(SoundCall::Kind kind, const std::string& name) {
    std::vector<SoundCall> out;
    for (const SoundCall& c : h.SoundCalls(kind)) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }
  bool HasPlayed(const std::string& name) {
    const std::vector<std::string> plays = h.Plays();
    return std::find(plays.begin(), plays.end(), name) != plays.end();
  }
  harness::Harness h;
};

TEST_F(HelpScreenTest, EveryPageHasItsButtonsAndLines) {
  WriteAllHelpArt(h.Root());
  // Plain results copied out in the application's body, because each HelpScreen is unloaded and
  // gone by the time the expectations run.
  struct Seen {
    int gameId;
    int hero;
    int slots;
    std::vector<bool> buttonsMatch;
    std::vector<std::string> voices;
    bool playMatches;
    std::string playText;
  };
  std::vector<Seen> seen;
  ASSERT_TRUE(h.Start([&] {
    // Runs past both ends of the valid pages 1 to 5, so -1, 0 and 6 cover the fallback. Hero value
    // 2 checks that a nonzero value other than 1 still counts as the pilot.
    for (int gameId = -1; gameId <= 6; ++gameId) {
      for (int hero = 0; hero <= 2; ++hero) {
        HelpScreen help;
        help.gameId = gameId;
        help.heroIsPilot = static_cast<uint8_t>(hero);
        help.Load();
        Seen s{gameId, hero, 0, {}, {}, false, ""};
        const PageCase* page = nullptr;
        for (const PageCase& p : Pages()) {
          if (p.gameId == gameId) page = &p;
        }
        for (int slot = 0; slot < HelpScreen::kItemSlots; ++slot) {
          if (!help.itemButtons[slot]) continue;
          ++s.slots;
          std::string button = page ? page->items[static_cast<size_t>(slot)].first : "";
          // On the Air page a hero value of 0 swaps the art of slots 1 and 2; the table holds the
          // pilot's names, so they are overridden here.
          if (gameId == 1 && hero == 0 && slot == 1) button = "helpairVirInPlane";
          if (gameId == 1 && hero == 0 && slot == 2) button = "helpairHealthVir";
          const SharedRef<Animation> expected = LoadPicture(Art(button).c_str());
          // Compares addresses, not pixels: asking for the same picture while the button holds it
          // must give the same Animation. The test of expected keeps two null pointers from
          // passing as a match.
          s.buttonsMatch.push_back(expected && help.itemButtons[slot]->GetAnimation().Get() == expected.Get());
          // A null voice becomes an empty string, since a std::string can't be built from a null
          // pointer; it then fails the comparison with the expected line.
          s.voices.push_back(help.itemVoices[slot] ? help.itemVoices[slot] : "");
        }
        if (page) {
          const SharedRef<Animation> play = LoadPicture(Art(page->play).c_str());
          s.playMatches = play && help.playButton && help.playButton->GetAnimation().Get() == play.Get();
        } else if (help.playButton && help.playButton->GetText()) {
          s.playText = help.playButton->GetText();
        }
        seen.push_back(s);
        help.Unload();
      }
    }
  }));
  h.Step(2);
  ASSERT_TRUE(h.BodyDone());
  // Eight page numbers times three hero values.
  ASSERT_EQ(seen.size(), 24u);
  for (const Seen& s : seen) {
    SCOPED_TRACE("gameId " + std::to_string(s.gameId) + " hero " + std::to_string(s.hero));
    const PageCase* page = nullptr;
    for (const PageCase& p : Pages()) {
      if (p.gameId == s.gameId) page = &p;
    }
    if (!page) {
      EXPECT_EQ(s.slots, 0);
      EXPECT_EQ(s.playText, "Done");
      continue;
    }
    // Has to stop the test on a mismatch, because the loop below indexes buttonsMatch and voices
    // by the table's slots.
    ASSERT_EQ(s.slots, static_cast<int>(page->items.size()));
    EXPECT_TRUE(s.playMatches);
    for (size_t slot = 0; slot < page->items.size(); ++slot) {
      EXPECT_TRUE(s.buttonsMatch[slot]) << "slot " << slot;
      std::string voice = page->items[slot].second;
      // Slot 1 is the one line that follows the hero. Slot 2 changes its art but keeps
      // Gen_helphealth, so it needs no exception here.
      if (s.gameId == 1 && s.hero == 0 && slot == 1) voice = "Air_helpvire";
      EXPECT_EQ(s.voices[slot], Line(voice)) << "slot " << slot;
    }
  }
}

TEST_F(HelpScreenTest, IntroComesOneUpdateAfterRunAndTheFirstUpdateThirtyOneLater) {
  art_fixtures::WriteTone(h.Root(), HelpScreen::kIntroLine);
  // Records when Run first calls Update, then ends Run at once by returning -2, so the test needs
  // neither page art nor a click.
  class Timed : public HelpScreen {
   public:
    explicit Timed(harness::Harness& h) : h_(h) {}
    int Update() override {
      if (firstUpdate < 0) firstUpdate = h_.Updates();
      return -2;
    }
    int firstUpdate = -1;
    harness::Harness& h_;
  };
  int runAt = -1;
  int firstUpdate = -1;
  ASSERT_TRUE(h.Start([&] {
    Timed help(h);
    help.gameId = HelpScreen::kPageDrive;
    help.Load();
    runAt = h.Updates();
    help.Run();
    firstUpdate = help.firstUpdate;
    help.Unload();
  }));
  h.Step(40);
  ASSERT_TRUE(h.BodyDone());
  const std::vector<SoundCall> intro = CallsOf(SoundCall::Kind::Play, art_fixtures::LogName(HelpScreen::kIntroLine));
  ASSERT_EQ(intro.size(), 1u);
  // Said in the update after Run began; the driver starts it at the next.
  EXPECT_EQ(intro[0].update, runAt + 2);
  // With runAt at 5, the intro is said in update 6 and starts at 7, and the first Update comes at
  // 37. The 40 steps above cover that whole wait.
  EXPECT_EQ(firstUpdate, runAt + 1 + 31);
}

TEST_F(HelpScreenTest, PlayEndsThePageWithItsOwnLineAndNoButtonSounds) {
  WriteAllHelpArt(h.Root());
  WriteAllHelpLines(h.Root(), 0.3);
  int result = 0;
  ASSERT_TRUE(h.Start([&] {
    HelpScreen help;
    help.gameId = HelpScreen::kPageBalloon;
    help.Load();
    result = help.Run();
    help.Unload();
  }));
  // Gets past the wait between Run and the first Update, which is 32 updates long, so that the
  // click below meets a page that is already updating.
  h.Step(40);
  // An item button keeps the interface click; the play button has none.
  h.Click(Centre(SlotBox(0)).x, Centre(SlotBox(0)).y);
  h.Step(3);
  EXPECT_TRUE(HasPlayed("sounds\\gen\\gen_click.wav"));
  EXPECT_TRUE(HasPlayed(Played("Gen_helptimer")));
  // Drops the item's click from the log; otherwise the check below that the play button makes no
  // click sound would find it.
  h.ClearSoundCalls();
  h.Click(Centre(kPlayBox).x, Centre(kPlayBox).y);
  h.Step(3);
  ASSERT_TRUE(h.BodyDone());
  // Run hands back -1 when play ends the page. The starting 0 shows that the value was really set.
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(HasPlayed(Played("Gen_helpplayclick")));
  EXPECT_FALSE(HasPlayed("sounds\\gen\\gen_click.wav"));
  EXPECT_EQ(GetGraphicsManager()->GetLayer(layers::kHelp), nullptr);  // gone with Unload
}

TEST_F(HelpScreenTest, PlayRolloverSaysPromptNineteen) {
  WriteAllHelpArt(h.Root());
  WriteAllHelpLines(h.Root(), 0.3);
  ASSERT_TRUE(h.Start([&] {
    HelpScreen help;
    help.gameId = HelpScreen::kPagePipe;
    help.Load();
    help.Run();
    help.Unload();
  }));
  h.Step(40);
  h.ClearSoundCalls();
  h.Move(Centre(kPlayBox).x, Centre(kPlayBox).y);
  h.Step(3);
  const std::vector<SoundCall> roll = CallsOf(SoundCall::Kind::Play, Played("Gen_helpplayroll"));
  // Exactly one, although the pointer rests on the button for three updates: the prompt belongs to
  // entering the button, not to being over it.
  ASSERT_EQ(roll.size(), 1u);
  EXPECT_FALSE(HasPlayed("sounds\\gen\\gen_roll.wav"));
  h.Click(Centre(kPlayBox).x, Centre(kPlayBox).y);
  h.Step(3);
  EXPECT_TRUE(h.BodyDone());
}

TEST(HelpScreenDone, StandsInForPlayOutsideTheFivePages) {
  for (int gameId : {-1, 0, 6}) {
    SCOPED_TRACE(gameId);
    // A new application for each page number, so nothing loaded or logged for one carries over to
    // the next.
    harness::Harness run;
    shell_harness::WriteMenuFonts(run.Root());
    Rect rect, client;
    bool pictureEmpty = false;
    int result = 0;
    ASSERT_TRUE(run.Start([&] {
      HelpScreen help;
      help.gameId = gameId;
      help.Load();
      // Leaves before Run, which would have no button to end it. The result then stays 0 and the
      // checks below fail instead of the body hanging.
      if (!help.playButton) return;
      rect = help.playButton->GetRect();
      client = help.playButton->GetClientRect();
      // The page picture is the one plain sprite on the layer.
      for (GraphicObject* o = GetGraphicsManager()->GetLayer(layers::kHelp)->GetFirstChild(); o; o = o->GetNext()) {
        if (!dynamic_cast<Button*>(o)) pictureEmpty = o->Width() == 0 && o->Height() == 0;
      }
      result = help.Run();
      help.Unload();
    }));
    run.Step(40);
    EXPECT_EQ(rect, (Rect{8, 8, 128, 48}));
    // The client area is the button's box drawn in by 8 on each side. The click at (60, 28) below
    // falls inside it.
    EXPECT_EQ(client, (Rect{16, 16, 120, 40}));
    EXPECT_TRUE(pictureEmpty);
    run.Click(60, 28);
    run.Step(3);
    ASSERT_TRUE(run.BodyDone());
    EXPECT_EQ(result, -1);
  }
}

TEST_F(HelpScreenTest, AnItemLineReplacesAnotherAndYieldsToAHigherWaitingLine) {
  WriteAllHelpArt(h.Root());
  // Two seconds keeps the keys line playing when the second item is clicked five updates later, so
  // a Stop in the log means it was cut off.
  WriteAllHelpLines(h.Root(), 2.0);
  const char* kUrgent = "Sounds\\Gen\\Urgent.wav";
  art_fixtures::WriteTone(h.Root(), kUrgent, 1.0);
  // Offers the urgent line before the page's own Update runs, so it is already waiting when that
  // same update handles the item click.
  class Busy : public HelpScreen {
   public:
    int Update() override {
      if (offerUrgent) {
        GetApp()->Say("Sounds\\Gen\\Urgent.wav", 100);
        offerUrgent = false;
      }
      return HelpScreen::Update();
    }
    bool offerUrgent = false;
  };
  // Points at a local of the body so the test can set offerUrgent between steps. It is valid while
  // Run is going and is cleared before the object dies.
  Busy* page = nullptr;
  ASSERT_TRUE(h.Start([&] {
    Busy help;
    page = &help;
    help.gameId = HelpScreen::kPageDrive;
    help.Load();
    help.Run();
    help.Unload();
    page = nullptr;
  }));
  h.Step(40);
  h.ClearSoundCalls();
  h.Click(Centre(SlotBox(0)).x, Centre(SlotBox(0)).y);  // the keys line
  h.Step(5);
  h.Click(Centre(SlotBox(1)).x, Centre(SlotBox(1)).y);  // the falcon line, same priority
  h.Step(5);
  EXPECT_EQ(CallsOf(SoundCall::Kind::Play, Played("Drive_helpkeys")).size(), 1u);
  // At equal priority the newer line wins: the first is stopped instead of the second being
  // dropped or queued.
  EXPECT_EQ(CallsOf(SoundCall::Kind::Stop, Played("Drive_helpkeys")).size(), 1u);
  EXPECT_EQ(CallsOf(SoundCall::Kind::Play, Played("Drive_helpfalc")).size(), 1u);

  // A higher line waits in the queue when the next item is clicked.
  ASSERT_NE(page, nullptr);
  page->offerUrgent = true;
  h.Click(Centre(SlotBox(2)).x, Centre(SlotBox(2)).y);  // the flower line
  h.Step(5);
  EXPECT_EQ(CallsOf(SoundCall::Kind::Play, "sounds\\gen\\urgent.wav").size(), 1u);
  EXPECT_TRUE(CallsOf(SoundCall::Kind::Play, Played("Gen_helpflo")).empty());
  h.Click(Centre(kPlayBox).x, Centre(kPlayBox).y);
  h.Step(3);
  EXPECT_TRUE(h.BodyDone());
}

TEST_F(HelpScreenTest, TheThirtyNineLinesComeAndGoInOrder) {
  WriteAllHelpLines(h.Root(), 0.1);
  int before = -1, loaded = -1, after = -1;
  std::vector<int> ids;
  ASSERT_TRUE(h.Start([&] {
    SoundDatabase* db = GetSoundDatabase();
    // As in the game, the interface sounds were registered first.
    db->LoadUngrouped("Sounds\\Gen\\Gen_Click.wav", false, 0, 127, 64, -1, -1, -1);
    db->LoadUngrouped("Sounds\\Gen\\Gen_Roll.wav", false, 0, 127, 64, -1, -1, -1);
    before = db->GetRecordCount();
    HelpScreen help;
    help.gameId = HelpScreen::kPageRoof;
    help.Load();
    loaded = db->GetRecordCount();
    // The ids have to be looked up between Load and Unload, while the lines are still registered.
    for (const char* line : HelpScreen::kVoiceLines) ids.push_back(db->FindRecord(line));
    help.Unload();
    after = db->GetRecordCount();
    // The destructor's second Unload finds nothing left to free.
  }));
  h.Step(2);
  ASSERT_TRUE(h.BodyDone());
  EXPECT_EQ(loaded, before + HelpScreen::kVoiceLineCount);
  EXPECT_EQ(after, before);
  ASSERT_EQ(ids.size(), 39u);
  // The ids must be consecutive and follow kVoiceLines. If before were 2, Load would raise the
  // count to 41 and line i would have id 2 + i.
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], before + static_cast<int>(i)) << i;
  // Each line was unloaded once, in the order it was registered.
  std::vector<std::string> unloaded;
  for (const SoundCall& c : h.SoundCalls(SoundCall::Kind::Unload)) unloaded.push_back(c.name);
  // The log covers both the explicit Unload and the destructor's, so a second release of a line
  // would push the count above 39.
  ASSERT_EQ(unloaded.size(), 39u);
  for (size_t i = 0; i < unloaded.size(); ++i) EXPECT_EQ(unloaded[i], art_fixtures::LogName(HelpScreen::kVoiceLines[i]));
}

TEST_F(HelpScreenTest, MissingArtAndLinesStillLetThePlayerOut) {
  // Only the items of the Pipe page exist: no picture, no play button, no
  // voice lines.
  for (size_t slot = 0; slot < Pages()[2].items.size(); ++slot) {
    art_fixtures::WriteButtonArt(h.Root(), "art\\Help\\" + std::string(Pages()[2].items[slot].first),
                                 SlotBox(static_cast<int>(slot)));
  }
  int result = 0;
  std::string playText;
  ASSERT_TRUE(h.Start([&] {
    HelpScreen help;
    help.gameId = HelpScreen::kPagePipe;
    help.Load();
    if (help.playButton && help.playButton->GetText()) playText = help.playButton->GetText();
    result = help.Run();
    help.Unload();
  }));
  h.Step(40);
  // Slot 3 has its button art but no sound file. The click must neither end the page nor get in
  // the way of leaving it afterwards.
  h.Click(Centre(SlotBox(3)).x, Centre(SlotBox(3)).y);
  h.Step(3);
  EXPECT_FALSE(h.BodyDone());
  EXPECT_EQ(playText, "Done");
  // With the play art missing, the "Done" button takes over at the top left, clear of the item
  // boxes, which start at y = 60.
  h.Click(60, 28);
  h.Step(3);
  ASSERT_TRUE(h.BodyDone());
  EXPECT_EQ(result, -1);
}

TEST_F(HelpScreenTest, TheFirstPlayOfAGameShowsItsPageOnce) {
  WriteAllHelpArt(h.Root());
  h.App().saveData.SetPlayerName("Ann");
  // This array is indexed by game number, so 3 is Roof here although Roof's help page is number 5.
  h.App().saveData.completion[3] = 0;  // Roof: never played
  h.App().saveData.completion[1] = 4;  // Pipe: level 2 won
  // The flags start at the opposite of what is expected, so a body that didn't run can't pass.
  bool roofShown = false, pipeShown = true;
  int layerDuring = -1;
  int layerAfter = -2;
  ASSERT_TRUE(h.Start([&] {
    GetGraphicsManager()->SelectLayer(16);
    // Returns at once because Pipe has progress, so the steps and the click below all belong to
    // the Roof page.
    pipeShown = ShowHelpOnFirstPlay(1);
    roofShown = ShowHelpOnFirstPlay(3);
    layerAfter = h.CurrentLayer();
  }));
  h.Step(40);
  // Read while the Roof page is still waiting for its click. The layer selected before the call,
  // 16, must be back once it returns.
  layerDuring = h.CurrentLayer();
  h.Click(Centre(kPlayBox).x, Centre(kPlayBox).y);
  h.Step(3);
  ASSERT_TRUE(h.BodyDone());
  EXPECT_FALSE(pipeShown);
  EXPECT_TRUE(roofShown);
  EXPECT_EQ(layerDuring, 18);
  EXPECT_EQ(layerAfter, 16);
  EXPECT_EQ(h.App().saveData.completion[3], 1);
  const std::vector<uint8_t> profile = h.FileBytes("Data/Ann.dat");
  ASSERT_EQ(profile.size(), 312u);
  // Entries are four bytes apart, so Roof's starts 12 bytes into the block. The values are small
  // enough to compare by the first byte alone. Showing the page turned 0 into 1 and saved it,
  // which is what stops it from showing again.
  EXPECT_EQ(profile[SaveData::kProfileCompletion + 4 * 3], 1);
  EXPECT_EQ(profile[SaveData::kProfileCompletion + 4 * 1], 4);
}

TEST(HelpPageOfGame, NumbersTheGamesAsTheHelpPagesDo) {
  EXPECT_EQ(HelpPageOfGame(0), HelpScreen::kPageDrive);
  EXPECT_EQ(HelpPageOfGame(1), HelpScreen::kPagePipe);
  EXPECT_EQ(HelpPageOfGame(2), HelpScreen::kPageBalloon);
  EXPECT_EQ(HelpPageOfGame(3), HelpScreen::kPageRoof);
  EXPECT_EQ(HelpPageOfGame(4), HelpScreen::kPageAir);
  // An unknown game gives 0, which is no page: a HelpScreen loaded with it has no items, just the
  // "Done" button.
  EXPECT_EQ(HelpPageOfGame(-1), 0);
  EXPECT_EQ(HelpPageOfGame(5), 0);
}

}  // namespace
