// The Pipe hero's movement: the tile collision, the ladder test, jumps and
// turns in the air, dropped Space presses, the idle cycle, the camera and a
// hero beyond the edges of his grid.
#include "pipe_fixture.h"

namespace {

using namespace pipe_fixture;
using S = PipeScreen;

constexpr int kLeft = 0x25, kRight = 0x27, kSpace = 0x20;

// Walls at foot height in columns 5 and 10, a block in the air at column 15
// row 9, a ladder top at column 20 row 9 and a ladder in column 24.
std::vector<std::string> Features() {
  std::vector<std::string> rows = Room();
  for (int r = 7; r <= 9; ++r) rows[r][5] = rows[r][10] = '#';
  rows[9][15] = '#';
  rows[9][20] = 'H';
  for (int r = 3; r <= 8; ++r) rows[r][24] = 'H';
  rows[9][24] = 'h';
  return rows;
}

class PipeHero : public PipeTest {
 protected:
  void SetUp() override {
    Park(Level(Features(), 200, kStandY));
    s->facing = 1;
  }
};

struct TileCase {
  const char* name;
  float x, y, vx, vy;
  float nx, ny, nvx, nvy;
};

class PipeTiles : public PipeHero, public ::testing::WithParamInterface<TileCase> {};

TEST_P(PipeTiles, CorrectPositionAndVelocity) {
  const TileCase& c = GetParam();
  Hero().SetPosition(c.x, c.y);
  Hero().SetVelocity(c.vx, c.vy);
  s->CollideWithTiles();
  EXPECT_EQ(Hero().GetX(), c.nx);
  EXPECT_EQ(Hero().GetY(), c.ny);
  EXPECT_EQ(Hero().GetVelocityX(), c.nvx);
  EXPECT_EQ(Hero().GetVelocityY(), c.nvy);
}

INSTANTIATE_TEST_SUITE_P(
    Collide, PipeTiles,
    ::testing::Values(
        // Feet on the last pixel row above the floor: row x 32 - 1.
        TileCase{"Landing", 300, 310, 0, 12, 300, 319, 0, 0},
        TileCase{"FallingInTheOpen", 300, 200, 0, 5, 300, 200, 0, 5},
        // Only the ground ahead: he keeps his x and stands on it.
        TileCase{"GroundAhead", 300, 319, 4.5f, 1.6f, 300, 319, 4.5f, 0},
        // His right side (x + 12) ends on the last pixel before the wall.
        TileCase{"WallOnTheRight", 306, 319, 4.5f, 1.6f, 307, 319, 0, 0},
        // His left side (x - 12) ends 1 pixel inside the cell it is in.
        TileCase{"WallOnTheLeft", 206, 319, -4.5f, 1.6f, 205, 319, 0, 0},
        // The corrected feet would lie in the block: only the velocity
        // changes.
        TileCase{"RolledBack", 470, 300, 0, 24, 470, 300, 0, 0},
        // A ladder's top cell is walked on.
        TileCase{"LadderTop", 656, 280, 0, 9.6f, 656, 287, 0, 0}),
    [](const ::testing::TestParamInfo<TileCase>& info) { return info.param.name; });

struct LadderCase {
  const char* name;
  float x, y, vy;
  bool climbs;
  float nx, ny, nvy;
};

class PipeLadder : public PipeHero, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(PipeLadder, SplitsColumnsAndSnaps) {
  const LadderCase& c = GetParam();
  Hero().SetPosition(c.x, c.y);
  Hero().SetVelocity(0, c.vy);
  EXPECT_EQ(s->CheckLadder(), c.climbs);
  EXPECT_EQ(Hero().GetX(), c.nx);
  EXPECT_EQ(Hero().GetY(), c.ny);
  EXPECT_EQ(Hero().GetVelocityY(), c.nvy);
}

INSTANTIATE_TEST_SUITE_P(
    Check, PipeLadder,
    ::testing::Values(
        // x - 4 and x + 4 in columns 23 and 24: no climb, nothing moves.
        LadderCase{"AcrossTheColumnBorder", 766, kStandY, -4.5f, false, 766, kStandY, -4.5f},
        // Both in column 24: snapped to its middle, 24 x 32 + 16.
        LadderCase{"InTheColumn", 772, kStandY, -4.5f, true, 784, kStandY, -4.5f},
        LadderCase{"RightEdgeOfTheColumn", 795, kStandY, -4.5f, true, 784, kStandY, -4.5f},
        // Climbing down onto the floor stands him on it.
        LadderCase{"DownOntoTheFloor", 784, 317, 4.5f, true, 784, kStandY, 0},
        LadderCase{"NoLadder", 300, kStandY, -4.5f, false, 300, kStandY, -4.5f}),
    [](const ::testing::TestParamInfo<LadderCase>& info) { return info.param.name; });

TEST_F(PipeHero, FallsFasterBy16TenthsUpTo24) {
  Hero().SetPosition(300, 40);
  Hero().SetVelocity(0, 0);
  s->stateTimer = 1000;
  float last = 0;
  for (int i = 1; i <= 20; ++i) {
    HeroTick();
    const float vy = Hero().GetVelocityY();
    if (Hero().GetY() >= kStandY) break;
    EXPECT_FLOAT_EQ(vy, std::min(24.0f, last + 1.6f)) << i;
    last = vy;
  }
}

struct JumpCase {
  const char* name;
  int fromState;
  float vx;
  int32_t kind;
  float speed;
};

class PipeJumps : public PipeHero, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(PipeJumps, SpeedByKind) {
  const JumpCase& c = GetParam();
  Place(230, kStandY, c.fromState);
  Hero().SetVelocity(c.vx, 0);
  if (c.fromState == S::kWalking) h.KeyDown(kRight);
  h.Key(kSpace);
  HeroTick();
  ASSERT_EQ(s->heroState, S::kJumping);
  const float x = Hero().GetX();
  HeroTick();
  EXPECT_EQ(g_pipe_jump_kind, c.kind);
  EXPECT_EQ(Hero().GetVelocityX(), c.speed);
  EXPECT_EQ(Hero().GetX(), x + c.speed);
  EXPECT_EQ(Hero().GetY(), kStandY);
  EXPECT_GE(PlaysOf("drain_wen_jumping"), 1);
  h.KeyUp(kRight);
}

INSTANTIATE_TEST_SUITE_P(Jump, PipeJumps,
                         ::testing::Values(JumpCase{"Standing", S::kStanding, 0, 0, 4.5f},
                                           JumpCase{"Running", S::kWalking, 4.5f, 1, 6.75f}),
                         [](const ::testing::TestParamInfo<JumpCase>& info) { return info.param.name; });

TEST_F(PipeHero, TurnInTheAirKeepsTheFrameAndSlowsTo45) {
  Place(230, kStandY, S::kWalking);
  Hero().SetVelocity(4.5f, 0);
  h.KeyDown(kRight);
  h.Key(kSpace);
  HeroTick();
  for (int i = 0; i < 4; ++i) HeroTick();
  ASSERT_EQ(s->heroState, S::kJumping);
  ASSERT_EQ(Hero().GetVelocityX(), 6.75f);
  h.KeyUp(kRight);
  h.KeyDown(kLeft);
  h.Step(1);
  const int frame = Hero().GetFrame();
  s->UpdateHero();
  EXPECT_EQ(s->facing, 0);
  EXPECT_EQ(Hero().GetVelocityX(), -4.5f);
  EXPECT_EQ(Hero().animation.Get(), s->heroAnimations[S::kWalkJump].Get());
  EXPECT_EQ(Hero().GetFrame(), frame);
  // The jump ends on its last frame: a running jump goes on walking.
  ASSERT_TRUE(h.StepUntil([&] {
    s->UpdateHero();
    return s->heroState != S::kJumping;
  }, 40));
  EXPECT_EQ(s->heroState, S::kWalking);
  EXPECT_EQ(g_pipe_jump_kind, -1);
  h.KeyUp(kLeft);
}

TEST_F(PipeHero, OverAGapHeSinks16TenthsAnUpdate) {
  Place(300, 100, S::kJumping);
  Hero().SetAnimation(s->heroAnimations[30 + S::kStandJump], 0);
  g_pipe_jump_kind = 0;
  for (int i = 1; i <= 5; ++i) {
    HeroTick();
    EXPECT_FLOAT_EQ(Hero().GetY(), 100 + 1.6f * i);
  }
}

class PipeSpaceDropped : public PipeHero, public ::testing::WithParamInterface<int> {};

TEST_P(PipeSpaceDropped, InStatesThatDoNotJump) {
  Place(300, kStandY, GetParam());
  if (GetParam() == S::kClimbing) Place(784, 200, S::kClimbing);
  h.Key(kSpace);
  HeroTick();
  EXPECT_NE(s->heroState, S::kJumping);
  // Standing at the next update: the press is gone.
  Place(300, kStandY, S::kStanding);
  HeroTick();
  EXPECT_EQ(s->heroState, S::kStanding);
}

INSTANTIATE_TEST_SUITE_P(State, PipeSpaceDropped, ::testing::Values(S::kStopping, S::kPlunging, S::kClimbing));

TEST_F(PipeHero, IdleCycleDrawsRandAnd511) {
  Place(300, kStandY, S::kStanding);
  s->stateTimer = 0;
  HeroTick();
  EXPECT_EQ(s->heroState, S::kIdle);
  EXPECT_EQ(Hero().animation.Get(), s->heroAnimations[30 + S::kIdleAnimation].Get());
  // The idle animation plays out; then he stands for rand() & 511 updates.
  h.StepUntil([&] { return (Hero().GetAnimFlags() & 4) != 0; }, 60);
  SeedRand(99);
  const int expected = Rand() & 511;
  SeedRand(99);
  s->UpdateHero();
  EXPECT_EQ(s->heroState, S::kStanding);
  EXPECT_EQ(s->stateTimer, expected);
}

struct CameraCase {
  const char* name;
  float cx, cy, x, y, vx, vy;
  float ncx, ncy;
};

class PipeCamera : public PipeHero, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(PipeCamera, Follows) {
  const CameraCase& c = GetParam();
  const float camera[3] = {c.cx, c.cy, 0};
  s->tileView->SetCamera(camera);
  Hero().SetPosition(c.x, c.y);
  Hero().SetVelocity(c.vx, c.vy);
  s->UpdateCamera();
  float now[3];
  s->tileView->GetCamera(now);
  EXPECT_EQ(now[0], c.ncx);
  EXPECT_EQ(now[1], c.ncy);
}

INSTANTIATE_TEST_SUITE_P(
    Step, PipeCamera,
    ::testing::Values(CameraCase{"RunsAheadRight", 400, 300, 400, 300, 4.5f, 0, 406.5f, 300},
                      CameraCase{"KeepsPaceAt50Behind", 450, 300, 400, 300, 4.5f, 0, 454.5f, 300},
                      CameraCase{"StopsAt60Behind", 460, 300, 400, 300, 4.5f, 0, 460, 300},
                      CameraCase{"RunsAheadLeft", 400, 300, 400, 300, -4.5f, 0, 393.5f, 300},
                      CameraCase{"Down", 400, 1000, 400, 1000, 0, 4.5f, 400, 1006.5f},
                      CameraCase{"NotDownAt9600", 400, 9600, 400, 9600, 0, 4.5f, 400, 9600},
                      CameraCase{"UpBelow9600", 400, 9600, 400, 9600, 0, -4.5f, 400, 9593.5f},
                      CameraCase{"NotUpAt300", 400, 300, 400, 300, 0, -4.5f, 400, 300},
                      CameraCase{"DownAt300", 400, 300, 400, 300, 0, 4.5f, 400, 306.5f}),
    [](const ::testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

// Walking off the left of the grid: every cell out there reads 0, so he
// falls, and never finds an exit.
TEST_F(PipeHero, OffTheGridCellsReadZero) {
  for (float x : {-40.0f, 2000.0f}) {
    Place(x, kStandY, S::kWalking);
    h.KeyDown(kLeft);
    for (int i = 0; i < 30; ++i) {
      h.Step(1);
      EXPECT_EQ(s->Update(), 0);
    }
    h.KeyUp(kLeft);
    EXPECT_GT(Hero().GetY(), kStandY) << x;
  }
  EXPECT_EQ(S::AttributeAt(Layer(), -1, 5), 0u);
  EXPECT_EQ(S::AttributeAt(Layer(), 30, 5), 0u);
  EXPECT_EQ(S::AttributeAt(Layer(), 5, -1), 0u);
  EXPECT_EQ(S::AttributeAt(Layer(), 5, 12), 0u);
  EXPECT_EQ(S::AttributeAt(nullptr, 5, 5), 0u);
}

}  // namespace
