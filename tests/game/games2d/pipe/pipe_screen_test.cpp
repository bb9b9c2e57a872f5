// The Pipe screen: its sounds, points, the loss before Home, a creature
// that ends a play, the first play's help page, the exit value, levels
// without layers or a hero, and gates without frames.
#include <algorithm>
#include <cctype>

#include "game/shell/save_data.h"
#include "pipe_fixture.h"
#include "tools/wtbuild/frontend_manifest.h"

namespace {

using namespace pipe_fixture;
using S = PipeScreen;

class PipeScreenTest : public PipeTest {};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

TEST_F(PipeScreenTest, Registers54SoundsInOrderAndReleasesThem) {
  Park(Level(Room(), 300, kStandY));
  std::vector<std::string> loaded;
  for (const harness::SoundCall& c : h.SoundCalls(harness::SoundCall::Kind::Load)) {
    if (c.name.find("sounds\\pipe") == 0 || c.name.find("sounds\\gen\\gen_") == 0) loaded.push_back(c.name);
  }
  ASSERT_EQ(loaded.size(), 54u);
  for (int i = 0; i < 54; ++i) EXPECT_EQ(loaded[static_cast<size_t>(i)], Lower(pipe_game::kSounds[i].name)) << i;
  stop = true;
  h.StepUntil([this] { return unloaded; }, 10);
  EXPECT_GE(h.SoundCalls(harness::SoundCall::Kind::Unload).size(), 54u);
}

TEST_F(PipeScreenTest, GetPointsTruncates) {
  Park(Level(Room(), 300, kStandY));
  s->points = 12.9f;
  EXPECT_EQ(s->GetPoints(), 12);
  s->SetPoints(40);
  EXPECT_EQ(s->points, 40.0f);
}

TEST_F(PipeScreenTest, OnlyTwelveIsTheExit) {
  std::vector<std::string> rows = Room();
  for (int r = 1; r <= 9; ++r) rows[r][6] = 'H';
  rows[9][5] = 'E';
  Park(Level(rows, 176, kStandY));
  // On the ladder (8) in column 6: not the way out.
  Place(208, 300, S::kClimbing);
  h.Step(1);
  EXPECT_EQ(s->Update(), 0);
  // Feet in the cell of 12 in column 5.
  Place(176, 300, S::kClimbing);
  h.Step(1);
  EXPECT_EQ(s->Update(), 1);
}

// Health exactly 0 loses, and the loss comes before Home in one update.
TEST_F(PipeScreenTest, HealthZeroLosesBeforeHome) {
  Write(Level(Room(), 300, kStandY));
  Play(1, false, 0, 1, nullptr);
  ASSERT_TRUE(h.StepUntil([this] { return s && h.CurrentLayer() == layers::kPipe; }, 100));
  h.Step(3);
  s->health = 0.0f;
  const Rect r = s->homeButton->GetScreenRect();
  h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ASSERT_TRUE(h.StepUntil([this] { return unloaded; }, 200));
  EXPECT_EQ(result, -2);  // Run's form of -3
  EXPECT_EQ(PlaysOf("gen_you_lose"), 1);
}

// A spider on the hero with 40 health left: the touch loses, the end
// pose shows, and Run ends after the 2.5-second wait (76 updates).
TEST_F(PipeScreenTest, CreatureEndsThePlayAfterTheLoseWait) {
  Write(Level(Room(), 300, kStandY, {Mover(K::kSpider, 300, kFloorY, 100, 0)}));
  Play(1, false, 0, 1, [](PipeScreen& screen) { screen.health = 40.0f; });
  ASSERT_TRUE(h.StepUntil([this] { return PlaysOf("gen_you_lose") > 0; }, 200));
  const int lostAt = h.Updates();
  EXPECT_EQ(s->hero->animation.Get(), s->heroAnimations[s->facing * 30 + S::kEnd].Get());
  ASSERT_TRUE(h.StepUntil([this] { return unloaded; }, 200));
  EXPECT_EQ(result, -2);
  EXPECT_GE(h.Updates() - lostAt, 75);
  EXPECT_LE(h.Updates() - lostAt, 78);
}

class PipeHelpDemo : public PipeTest {
 protected:
  PipeHelpDemo() : PipeTest(Demo()) {}
};

// A player who never played Pipe: the help page first; Play on it starts
// the game with the completion word 1 saved.
TEST_F(PipeHelpDemo, FirstPlayShowsHelpAndSavesTheWord) {
  Play(1, false, 2000000, 0);
  ASSERT_TRUE(h.StepUntil([this] { return h.CurrentLayer() == layers::kHelp; }, 100));
  h.Step(40);
  const wtbuild::FrontPoint play = wtbuild::ButtonCentre("HelpdrainPlay");
  ASSERT_TRUE(play.Valid());
  h.Click(play.x, play.y);
  ASSERT_TRUE(h.StepUntil([this] { return h.CurrentLayer() == layers::kPipe; }, 30));
  const std::vector<uint8_t> profile = h.FileBytes("Data/Tester.dat");
  ASSERT_EQ(profile.size(), static_cast<size_t>(SaveData::kProfileFileSize));
  EXPECT_EQ(profile[SaveData::kProfileCompletion + 4 * 1], 1);
  EXPECT_EQ(h.App().saveData.completion[1], 1);
}

// A level number outside 1-3 loads nothing: the hero gets a layer of his
// own in slot 0 and every pass runs on the empty world.
TEST_F(PipeScreenTest, NoLevelStillPlays) {
  Park(Level(Room(), 300, kStandY), 7);
  ASSERT_NE(Layer(0), nullptr);
  EXPECT_EQ(s->HeroLayer(), Layer(0));
  EXPECT_EQ(Layer(1), nullptr);
  for (int i = 0; i < 10; ++i) {
    h.Step(1);
    EXPECT_EQ(s->Update(), 0);
  }
}

struct LayersCase {
  int layers;
  bool marker;
};

class PipeFewLayers : public PipeTest, public ::testing::WithParamInterface<LayersCase> {};

TEST_P(PipeFewLayers, MissingLayersNeverCrash) {
  PipeLevel level = Level(Room(), 300, kStandY,
                          {Mover(K::kAnt, 400, kFloorY, 10, 0), Thing(K::kClog, 500, kFloorY), Linked(K::kGate, 600, kFloorY, 1),
                           Linked(K::kSwitch, 300, kFloorY, 1)});
  level.layers = GetParam().layers;
  if (!GetParam().marker) level.things.erase(level.things.begin());
  Park(level);
  ASSERT_TRUE(s->hero);
  ASSERT_NE(s->HeroLayer(), nullptr);
  EXPECT_EQ(Layer(0)->GetSprite(s->heroSpriteIndex), s->hero.Get());
  s->hasPlunger = true;
  for (int i = 0; i < 20; ++i) {
    if (i == 5) h.Key(0x0D);
    h.Step(1);
    EXPECT_EQ(s->Update(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, PipeFewLayers,
                         ::testing::Values(LayersCase{0, true}, LayersCase{1, true}, LayersCase{1, false},
                                           LayersCase{2, false}));

TEST_F(PipeScreenTest, GatesShowOpenOrShutAndFramelessOnesFrameZero) {
  PipeThing bare = Linked(K::kGate, 700, kFloorY, 2, 1);
  bare.noArt = true;
  Park(Level(Room(), 300, kStandY, {Linked(K::kGate, 500, kFloorY, 1, 1), Linked(K::kGate, 600, kFloorY, 1, 0), bare}));
  LevelItem* open = Find(S::kTypeGate, 1, 0);
  LevelItem* shut = Find(S::kTypeGate, 1, 1);
  LevelItem* frameless = Find(S::kTypeGate, 1, 2);
  EXPECT_EQ(open->GetFrame(), open->animation->GetFrameCount() - 1);
  EXPECT_EQ(shut->GetFrame(), 0);
  EXPECT_EQ(frameless->GetFrame(), 0);
  EXPECT_EQ(open->flags & kTileObjectAnimating, 0u);
  s->ToggleGates(1);
  EXPECT_EQ(open->param1, 0);
  EXPECT_EQ(shut->param1, 1);
  EXPECT_NE(open->flags & kTileObjectAnimating, 0u);
  EXPECT_EQ(open->animState.direction, -1);
  EXPECT_EQ(shut->animState.direction, 1);
}

}  // namespace
