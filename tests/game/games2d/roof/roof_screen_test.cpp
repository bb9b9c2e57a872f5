// The Roof screen: what Load builds, the pick-ups (fruit sounds by points,
// health, the parts and their icons, the plane), the win with its bonus and
// countdown, the loss and its pose, the camera, the comment tables, the
// start sequence, and levels that lack layers, a marker or sound data.
#include <algorithm>
#include <cctype>

#include "game/games2d/roof/roof_sounds.h"
#include "graphics/ui/clock.h"
#include "roof_fixture.h"

namespace {

using namespace roof_fixture;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

class RoofScreenTest : public RoofTest {
 protected:
  void With(std::vector<RoofThing> things, float heroX = 400) {
    Park(Flat(heroX, std::move(things)));
    s->heroState = S::kStanding;
    s->idleTimer = 100000;
  }
  int Items(int32_t type) const { return Count(2, type); }
};

// --- Load -------------------------------------------------------------------------------

TEST_F(RoofScreenTest, LoadBuildsTheLevelTheHudAndTheFalcons) {
  With({});
  EXPECT_EQ(s->layerId, 16);
  EXPECT_EQ(s->health, 300.0f);
  EXPECT_EQ(s->maxHealth, 300.0f);
  EXPECT_EQ(s->facing, 1);
  EXPECT_EQ(s->rollSpeed, 16.0f);
  // The hero in slot 2 at his index, standing, with the camera on him.
  EXPECT_EQ(Layer(), Slot(2));
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
  EXPECT_TRUE(ShowsPose(S::kPoseStand));
  float camera[3];
  s->tileView->GetCamera(camera);
  EXPECT_EQ(camera[0], Hero().GetX());
  EXPECT_EQ(camera[1], 300.0f);
  for (int i = 0; i < S::kPartCount; ++i) {
    ASSERT_NE(s->partIcons[i], nullptr);
    EXPECT_EQ(s->partIcons[i]->GetDrawMode(), 12);
    EXPECT_TRUE(s->partIcons[i]->GetAnimation()) << i;
  }
  EXPECT_NE(s->clock, nullptr);
  EXPECT_FALSE(s->clock->IsRunning());
  EXPECT_EQ(s->clock->TotalSeconds(), 180);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(s->distantFalconAnims[i]) << i;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(s->falconAttackAnims[i]) << i;
  for (int pose = 0; pose < S::kPoseCount; ++pose) {
    EXPECT_TRUE(s->heroAnimations[pose]) << pose;
    EXPECT_TRUE(s->heroAnimations[30 + pose]) << pose;
  }
  // The duck is held at its fourth frame, the falcon strikes in six.
  EXPECT_GE(s->heroAnimations[30 + S::kPoseDuck]->GetFrameCount(), 5);
  EXPECT_GE(s->falconAttackAnims[1]->GetFrameCount(), 6);
}

TEST_F(RoofScreenTest, LoadRegistersTheFiftyFiveSoundsInOrder) {
  With({});
  std::vector<std::string> loaded;
  for (const harness::SoundCall& c : h.SoundCalls(harness::SoundCall::Kind::Load)) {
    if (c.name.rfind("sounds\\roof", 0) == 0 || c.name.rfind("sounds\\gen\\gen_", 0) == 0) loaded.push_back(c.name);
  }
  ASSERT_GE(loaded.size(), 55u);
  std::vector<std::string> expected;
  for (const games2d::GameSound& sound : roof::kSounds) expected.push_back(Lower(sound.name));
  // The loading screen's own sounds come first.
  const auto at = std::search(loaded.begin(), loaded.end(), expected.begin(), expected.end());
  EXPECT_NE(at, loaded.end());
  EXPECT_EQ(expected.size(), 55u);
}

TEST_F(RoofScreenTest, CommentTables) {
  const games2d::CommentTables& t = roof::kComments;
  ASSERT_EQ(t.praise.count, 12);
  EXPECT_EQ(t.commiseration.count, 11);
  EXPECT_EQ(t.neutral.count, 5);
  EXPECT_EQ(t.praise.priority, 0);
  EXPECT_EQ(t.commiseration.priority, 8);
  for (int i = 0; i < t.praise.count; ++i) EXPECT_EQ(std::string(t.praise.lines[i]).find("poscom01"), std::string::npos);
  EXPECT_EQ(std::string(t.praise.lines[8]), "Sounds\\Roof\\Voice\\roof_poscom02_VO.wav");
  EXPECT_EQ(std::string(t.commiseration.lines[6]), "Sounds\\Roof\\Voice\\roof_negcom01_VO.wav");
}

// --- pick-ups ---------------------------------------------------------------------------

struct FruitCase {
  float points;
  const char* sound;  // null: none
};
class RoofFruit : public RoofScreenTest, public ::testing::WithParamInterface<FruitCase> {};

// Cherry only from 100 to under 150; banana from 75, including 150 and up.
TEST_P(RoofFruit, SoundByPoints) {
  const FruitCase& c = GetParam();
  With({Item(RoofThing::kFruit, 400, c.points)});
  h.ClearSoundCalls();
  s->UpdatePickups();
  EXPECT_EQ(Items(S::kTypeItem), 0);
  EXPECT_EQ(s->points, c.points);
  h.Step(1);
  int fruitSounds = 0;
  for (const char* f : {"apple", "banana", "cherry", "grapes", "melon", "sberry"}) fruitSounds += PlaysOf(f);
  EXPECT_EQ(fruitSounds, c.sound ? 1 : 0);
  if (c.sound) {
    EXPECT_EQ(PlaysOf(c.sound), 1);
  }
}
INSTANTIATE_TEST_SUITE_P(Bands, RoofFruit,
                         ::testing::Values(FruitCase{150, "banana"}, FruitCase{149.5f, "cherry"}, FruitCase{120, "cherry"},
                                           FruitCase{100, "cherry"}, FruitCase{99, "banana"}, FruitCase{75, "banana"},
                                           FruitCase{60, "melon"}, FruitCase{25, "sberry"}, FruitCase{10, "apple"},
                                           FruitCase{5, "grapes"}, FruitCase{4, nullptr}, FruitCase{0, nullptr}));

TEST_F(RoofScreenTest, HealthItemsAndTheCap) {
  With({Item(RoofThing::kFlower, 400, 0, 0.5f), Item(RoofThing::kFlower, 800, 0, -10.0f),
        Item(RoofThing::kFlower, 1200, 0, 80.0f)});
  // Health changed without a bar update: only a refresh shows it.
  s->health = 100.0f;
  h.ClearSoundCalls();
  s->UpdatePickups();
  EXPECT_EQ(s->health, 100.5f);
  EXPECT_TRUE(s->healthBarGood->IsVisible());
  h.Step(1);
  EXPECT_EQ(PlaysOf("gen_health_powerup"), 1);
  Place(800, kFloor);
  h.ClearSoundCalls();
  s->UpdatePickups();
  EXPECT_EQ(s->health, 90.5f);
  EXPECT_FALSE(s->healthBarGood->IsVisible());
  EXPECT_TRUE(s->healthBarMedium->IsVisible());
  h.Step(1);
  EXPECT_EQ(PlaysOf("gen_health_powerup"), 0);
  s->health = 250.0f;
  Place(1200, kFloor);
  s->UpdatePickups();
  EXPECT_EQ(s->health, 300.0f);
  EXPECT_EQ(Items(S::kTypeItem), 0);
}

TEST_F(RoofScreenTest, TwoItemsTakenInOneUpdateBeforeTheHeroKeepHisIndex) {
  With({Item(RoofThing::kFruit, 400, 10), Item(RoofThing::kFruit, 400, 20)});
  TileLayer* layer = Layer();
  // Both fruit moved in front of the hero in the layer's list.
  for (int k = 0; k < 2; ++k) {
    const int i = layer->GetSpriteCount() - 2;  // the attacker is last
    SharedRef<TileObject> fruit;
    layer->GetSpriteRef(&fruit, i);
    layer->RemoveSprite(i);
    layer->InsertSprite(fruit, 0);
    s->heroSpriteIndex += 1;
  }
  ASSERT_EQ(s->heroSpriteIndex, 2);
  s->UpdatePickups();
  EXPECT_EQ(s->points, 30.0f);
  EXPECT_EQ(s->heroSpriteIndex, 0);
  EXPECT_EQ(layer->GetSprite(s->heroSpriteIndex), s->hero.Get());
}

TEST_F(RoofScreenTest, DuckingReachesOnlyWithTheLowerPartOfTheBox) {
  RoofThing high = Item(RoofThing::kFruit, 400, 10);
  high.y = 340;  // its box (shrunk by 8) ends at 332
  With({high});
  s->duckState = 1;
  s->UpdatePickups();
  EXPECT_EQ(Items(S::kTypeItem), 1);
  s->duckState = 0;
  s->UpdatePickups();
  EXPECT_EQ(Items(S::kTypeItem), 0);
}

TEST_F(RoofScreenTest, PartsLightTheirIconsAndPay) {
  std::vector<RoofThing> parts;
  for (int i = 0; i < 10; ++i) parts.push_back(PartAt(1000 + 200 * i, 1 << i, 10.0f + i));
  With(parts);
  for (int i = 0; i < 10; ++i) {
    Place(1000 + 200 * i, kFloor);
    h.ClearSoundCalls();
    s->UpdatePickups();
    EXPECT_EQ(s->partsMask, (2 << i) - 1) << i;
    EXPECT_EQ(s->partIcons[i]->GetDrawMode(), 0) << i;
    if (i < 9) {
      EXPECT_EQ(s->partIcons[i + 1]->GetDrawMode(), 12);
    }
    h.Step(1);
    EXPECT_EQ(PlaysOf("roof_planepart_throb"), 1);
  }
  EXPECT_EQ(Items(S::kTypePart), 0);
  EXPECT_EQ(s->points, 10.0f * 10 + 45.0f);
}

TEST_F(RoofScreenTest, PartsWithOtherBitsChangeNoIconButCount) {
  With({PartAt(400, 3), PartAt(800, -4), PartAt(1200, 1024)});
  s->UpdatePickups();
  EXPECT_EQ(s->partsMask, 3);
  for (Button* icon : s->partIcons) EXPECT_EQ(icon->GetDrawMode(), 12);
  Place(800, kFloor);
  s->UpdatePickups();
  EXPECT_EQ(s->partsMask, -1);
  EXPECT_EQ(Items(S::kTypePart), 1);
  EXPECT_EQ(s->points, 200.0f);
}

TEST_F(RoofScreenTest, ThePlaneShowsAtAllTheParts) {
  RoofThing plane = Item(RoofThing::kPlane, 400, 1000);
  With({plane, PartAt(800, 512)});
  LevelItem* p = Find(2, S::kTypePart, 0);
  ASSERT_EQ(p->param1, 0);
  // Touched while hidden: a throb, nothing else.
  h.ClearSoundCalls();
  s->UpdatePickups();
  EXPECT_EQ(p->flags & kTileObjectVisible, 0u);
  EXPECT_EQ(s->partsMask, 0);
  EXPECT_EQ(Items(S::kTypePart), 2);
  EXPECT_EQ(s->points, 0.0f);
  h.Step(1);
  EXPECT_EQ(PlaysOf("roof_planepart_throb"), 1);
  // The last part completes the set; the plane shows at the next check.
  s->partsMask = 511;
  Place(800, kFloor);
  s->UpdatePickups();
  EXPECT_EQ(s->partsMask, S::kAllParts);
  Place(1600, kFloor);
  s->UpdatePickups();
  EXPECT_NE(p->flags & kTileObjectVisible, 0u);
  // Brought to it: complete, and it stays (hidden again) for one update.
  Place(400, kFloor);
  const float before = s->points;
  s->UpdatePickups();
  EXPECT_EQ(s->partsMask, S::kPlaneComplete);
  EXPECT_EQ(Items(S::kTypePart), 1);
  EXPECT_EQ(s->points, before);
  s->UpdatePickups();
  EXPECT_EQ(Items(S::kTypePart), 0);
  EXPECT_EQ(s->points, before + 1000.0f);
}

TEST_F(RoofScreenTest, NoHealthNoPay) {
  With({PartAt(400, 4)});
  s->health = 0.0f;
  s->UpdatePickups();
  EXPECT_EQ(s->partsMask, 4);
  EXPECT_EQ(Items(S::kTypePart), 1);
  EXPECT_EQ(s->points, 0.0f);
}

TEST_F(RoofScreenTest, ItemsAndHeroWithoutArtTouchNothing) {
  RoofThing bare = PartAt(400, 1);
  bare.noArt = true;
  With({bare, Item(RoofThing::kFruit, 400, 10)});
  s->UpdatePickups();
  EXPECT_EQ(s->partsMask, 0);
  EXPECT_EQ(Items(S::kTypeItem), 0);
  // A hero without a picture has no box: nothing touches him, and the
  // tiles take his top as his feet.
  Hero().SetAnimation(SharedRef<Animation>(), 0);
  s->heroState = 99;
  Place(800, 400, 0.0f, 20.0f);
  for (int i = 0; i < 5; ++i) {
    s->UpdateHero();
    s->UpdatePickups();
  }
  EXPECT_EQ(Hero().GetY(), kFloor);
}

// --- win, loss, camera -------------------------------------------------------------------

struct BonusCase {
  int secondsLeft;
  int bonus;
};
class RoofWin : public RoofScreenTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(RoofWin, ReturnsOneOnTheThirtiethUpdateWithTheBonus) {
  const BonusCase& c = GetParam();
  With({});
  Tick();  // the first update starts the clock
  s->clock->SetTime(0, c.secondsLeft / 60, c.secondsLeft % 60);
  s->partsMask = S::kPlaneComplete;
  const float before = s->points;
  h.ClearSoundCalls();
  std::vector<int> results;
  for (int i = 0; i < 30; ++i) {
    h.Step(1);
    results.push_back(s->Update());
    if (i == 0) {
      EXPECT_EQ(s->points - before, static_cast<float>(c.bonus));
      EXPECT_FALSE(s->clock->IsRunning());
    }
    // Out of health during the countdown loses nothing.
    s->health = 0.0f;
  }
  EXPECT_EQ(results.back(), 1);
  EXPECT_EQ(std::count(results.begin(), results.end(), 0), 29);
  EXPECT_EQ(PlaysOf("roof_wen_victory"), 1);
  EXPECT_EQ(PlaysOf("gen_you_lose"), 0);
}
INSTANTIATE_TEST_SUITE_P(Clock, RoofWin,
                         ::testing::Values(BonusCase{61, 2000}, BonusCase{60, 1000}, BonusCase{31, 1000},
                                           BonusCase{30, 500}, BonusCase{0, 500}));

struct LoseCase {
  int32_t state;
  int pose;
};
class RoofLose : public RoofScreenTest, public ::testing::WithParamInterface<LoseCase> {};

TEST_P(RoofLose, FallsStandingOnlyFromStanding) {
  With({});
  Tick();
  s->heroState = GetParam().state;
  s->health = 0.0f;
  h.Step(1);
  EXPECT_EQ(s->Update(), -3);
  EXPECT_TRUE(ShowsPose(GetParam().pose));
  h.Step(1);
  EXPECT_EQ(PlaysOf("gen_you_lose"), 1);
}
INSTANTIATE_TEST_SUITE_P(States, RoofLose,
                         ::testing::Values(LoseCase{S::kStanding, S::kPoseStandFall}, LoseCase{S::kRolling, S::kPoseRollFall},
                                           LoseCase{S::kSkidding, S::kPoseRollFall}, LoseCase{S::kRiding, S::kPoseRollFall}));

// 25 updates of the first step, then three of the second.
std::vector<float> Run(float first, float then) {
  std::vector<float> v(25, first);
  v.insert(v.end(), 3, then);
  return v;
}

struct CameraCase {
  float camera;  // where the camera starts; the hero starts on it
  float vx;
  std::vector<float> moves;
};
class RoofCamera : public RoofScreenTest, public ::testing::WithParamInterface<CameraCase> {};

// The camera runs ahead of a rolling hero by 50-60 pixels and stops at
// 575 and 12300.
TEST_P(RoofCamera, FollowsInX) {
  const CameraCase& c = GetParam();
  With({});
  float camera[3];
  s->tileView->GetCamera(camera);
  camera[0] = c.camera;
  s->tileView->SetCamera(camera);
  Place(c.camera, kFloor, c.vx, 0.0f);
  std::vector<float> moves;
  for (size_t i = 0; i < c.moves.size(); ++i) {
    s->tileView->GetCamera(camera);
    const float before = camera[0];
    s->UpdateCamera();
    Hero().ApplyVelocity();
    s->tileView->GetCamera(camera);
    moves.push_back(camera[0] - before);
    EXPECT_EQ(camera[1], 300.0f);
  }
  EXPECT_EQ(moves, c.moves);
}
INSTANTIATE_TEST_SUITE_P(
    Limits, RoofCamera,
    ::testing::Values(CameraCase{2000, 16, Run(18, 16)}, CameraCase{2000, -16, Run(-18, -16)},
                      CameraCase{12290, 16, {18, 0, 0}}, CameraCase{12300, 16, {0, 0}},
                      CameraCase{585, -16, {-18, 0}}, CameraCase{575, -16, {0}}, CameraCase{2000, 0, {0, 0}}));

// --- the start ------------------------------------------------------------------------------

class RoofStart : public RoofTest {
 protected:
  int StartWait() {
    EXPECT_TRUE(h.StepUntil([this] { return s != nullptr; }, 20));
    int n = 0;
    while (s && s->firstUpdate && n < 200) {
      h.Step(1);
      ++n;
    }
    return n;
  }
};

TEST_F(RoofStart, FirstAttemptWaitsHalfTheDelayAndSaysAnIntro) {
  Write(Flat(400, {}));
  Play(1, false, 2000000);
  const int n = StartWait();
  EXPECT_GE(n, 30);
  EXPECT_LE(n, 33);
  h.Step(1);
  EXPECT_EQ(PlaysOf("roof_intro"), 1);
}

TEST_F(RoofStart, RetryWaitsTheWholeDelayWithoutAnIntro) {
  Write(Flat(400, {}));
  Play(1, true, 2000000);
  const int n = StartWait();
  EXPECT_GE(n, 60);
  EXPECT_LE(n, 63);
  h.Step(1);
  EXPECT_EQ(PlaysOf("roof_intro"), 0);
}

TEST_F(RoofStart, HomeEndsTheGameEvenDuringTheWin) {
  Write(Flat(400, {}));
  Play(1, false, 0, 1, [](RoofScreen& screen) { screen.partsMask = S::kPlaneComplete; });
  StartWait();
  h.Step(3);
  const Rect r = s->homeButton->GetScreenRect();
  h.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  h.StepUntil([this] { return unloaded; }, 10);
  EXPECT_EQ(result, -1);
}

// --- levels that lack things ----------------------------------------------------------------

class RoofOdd : public RoofTest, public ::testing::WithParamInterface<int> {};

// Every damaged level loads and plays (rolling right, ducking, jumping)
// with slots 0-3 all there.
TEST_P(RoofOdd, LoadsAndPlays) {
  const RoofLevel level = wtbuild::RoofOddLevels()[static_cast<size_t>(GetParam())];
  Write(level);
  Play(1, false, 0);
  ASSERT_TRUE(h.StepUntil([this] { return s && !s->firstUpdate; }, 50));
  for (int i = 0; i < 4; ++i) EXPECT_NE(Slot(i), nullptr) << i;
  EXPECT_EQ(Slot(3)->GetSprite(0), s->distantFalcon.Get());
  EXPECT_EQ(s->falcon->GetLayer(), Slot(2));
  ASSERT_TRUE(s->hero);
  EXPECT_EQ(Layer()->GetSprite(s->heroSpriteIndex), s->hero.Get());
  h.KeyDown(0x27);
  h.Step(40);
  h.KeyDown(0x28);
  h.Step(40);
  h.KeyDown(0x20);
  h.Step(40);
  EXPECT_FALSE(unloaded);
}
INSTANTIATE_TEST_SUITE_P(Levels, RoofOdd, ::testing::Range(0, static_cast<int>(wtbuild::RoofOddLevels().size())));

class RoofNoLevel : public RoofTest, public ::testing::WithParamInterface<int32_t> {};

// A level number outside 1-3 loads no map: four empty layers, a hero at the
// camera in slot 2, and the game runs.
TEST_P(RoofNoLevel, GetsEmptyLayersAndAHero) {
  Park(Flat(400, {}), GetParam());
  for (int slot = 0; slot < 4; ++slot) EXPECT_NE(Slot(slot), nullptr) << slot;
  EXPECT_EQ(Slot(4), nullptr);
  ASSERT_TRUE(s->hero);
  EXPECT_EQ(Layer(), Slot(2));
  EXPECT_EQ(Hero().GetX(), 0.0f);
  for (int i = 0; i < 30; ++i) Tick();
  Place(2000, 0);
  bool falcon = false;
  for (int i = 0; i < 100; ++i) {
    Tick();
    falcon = falcon || s->falconState != 0;
  }
  EXPECT_TRUE(falcon);
}
INSTANTIATE_TEST_SUITE_P(Numbers, RoofNoLevel, ::testing::Values(0, 4, -1));

}  // namespace
