/*
 * Runs one side-view pipe level in which a keyboard-driven hero walks, jumps, climbs ladders,
 * plunges clogs and turns switches while creatures patrol around him. Loading builds the level,
 * guarantees a hero and caches the pictures; each update then moves the hero, the creatures and
 * the camera, in that order, and answers with the outcome. The hero is a state machine over
 * heroState, heroPhase and facing, and his picture reaching its last frame is what moves many of
 * its steps on. Collision code corrects velocity and position before the velocity is applied.
 * Clogs and switches are sought on layer 0 and gates on layer 1, and a switch reaches its gates
 * through a shared linkId.
 */
#include "game/games2d/pipe/pipe_screen.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "core/random.h"
#include "game/games2d/level_object.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/movie_screen.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/tiles/tile_math.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

// Negative means that no jump has been classified yet. The first update of a jump sets 0 for a
// standing jump or 1 for a walking one, and the end of the jump puts -1 back so that the next one
// is judged afresh.
int32_t g_pipe_jump_kind = -1;
// Paces the Enter hint near clogs: set to 1 when the hint is spoken, then counted up while the
// hero stays near. It must pass 150 before the hint may be repeated.
int32_t g_pipe_hint_timer = 0;

namespace {

constexpr int kLeft = games2d::kKeyLeft;
constexpr int kRight = games2d::kKeyRight;
constexpr int kUp = games2d::kKeyUp;
constexpr int kDown = games2d::kKeyDown;
constexpr int kEnter = games2d::kKeyEnter;
constexpr int kSpace = games2d::kKeySpace;
using tile_math::Trunc;

// Added to the vertical velocity once per update, so a free fall from rest reaches kMaxFall after
// 15 updates (15 * 1.6 = 24).
constexpr float kGravity = 1.6f;
constexpr float kMaxFall = 24.0f;
constexpr float kStopDrag = 0.8f;
constexpr float kStopLimit = 0.9f;
constexpr float kCreatureHearing2 = 160000.0f;  // 400 pixels, squared
constexpr float kClogHintRange2 = 10000.0f;      // 100 pixels, squared
// The waits are in microseconds: one second after a win, two and a half after a loss.
constexpr int32_t kWinWaitUs = 1000000;
constexpr int32_t kLoseWaitUs = 2500000;

games2d::TileGameFacts PipeFacts() {
  games2d::TileGameFacts f;
  f.completionIndex = 1;
  f.layer = layers::kPipe;
  f.musicTheme = 6;
  f.introLines[0] = pipe_game::kIntro1;
  f.introLines[1] = pipe_game::kIntro2;
  f.comments = pipe_game::kComments;
  f.sounds = pipe_game::kSounds;
  f.soundCount = pipe_game::kSoundCount;
  f.types = TileLevelTypes::kBalloonPipe;
  f.levelPictures = false;
  f.levelClearsClock = false;
  return f;
}

using games2d::KeyHeld;
using games2d::KeyPressed;
using games2d::PlaySound;
using games2d::Say;

// Every nonzero attribute blocks, and that includes ladder and exit cells. This is why climbing
// must stay out of CollideWithTiles.
bool Solid(uint32_t attribute) { return attribute != 0; }

// A float from a level file that is not a number counts as nothing.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

bool HasArt(const TileObject& o) { return o.animation.Get() != nullptr; }

// Only gates the loader made as level items carry an open flag.
LevelItem* AsGate(TileObject* o) {
  return o && o->type == PipeScreen::kTypeGate ? dynamic_cast<LevelItem*>(o) : nullptr;
}

// param1 is the open flag of a gate: 0 is closed, anything else open. A null pointer or a gate
// that is not a level item answers false, so it blocks nothing.
bool GateClosed(TileObject* o) {
  LevelItem* gate = AsGate(o);
  return gate && gate->param1 == 0;
}

// How far a jumping hero's box bottom lies above his feet, by frame.
int JumpRaise(int frame) {
  // The rise of a jump is in the picture while the hero's y stays near the ground, so touch tests
  // lift the box by this table. With his feet at y 200 and frame 8 showing, the box ends at 148.
  switch (frame) {
    case 5: return 18;
    case 6: return 36;
    case 7:
    case 8:
    case 9:
    case 10: return 52;
    case 11: return 38;
    case 12: return 18;
    default: return 0;
  }
}

}  // namespace

// The facts of each creature kind.
struct PipeScreen::CreatureKind {
  int32_t type;
  // The pace of the first leg; later legs only flip its sign. Flies ignore it, since StartLeg
  // gives them fixed velocities.
  float speed;
  int damage;
  // How far the sprite's box is shrunk on each side before it is tested against the hero, so that
  // grazing the picture's edge does not hurt.
  Insets insets;
  // A mask of 63 passes about one draw in 64, a mask of 31 about one in 32. The mask has to be one
  // less than a power of two for this to hold.
  int soundMask;  // rand() & mask == 0 plays the sound
  const char* sound;
  // Pictures: left, right, up, down (null: keeps its picture).
  const char* art[4];
};

PipeScreen::PipeScreen() : TileGameScreen(PipeFacts()) {
  health = 400.0f;
  maxHealth = 400.0f;
  facing = 0;
}

PipeScreen::~PipeScreen() {
  for (SharedRef<Animation>& a : creatureArt_) a.Release();
  for (SharedRef<Animation>& a : plungedArt_) a.Release();
  targetClog.Release();
  targetLayer.Release();
}

// --- the screen protocol --------------------------------------------------------

void PipeScreen::Load() {
  LoadingScreen loading;
  loading.Load();
  loading.Run();

  commentDelay = 300 + Rand() % 300;
  LoadSounds();
  MakeTileView();
  // Without a map for this level nothing is loaded, and the code below still has to work: layer
  // look-ups tolerate a null layer and EnsureHero supplies the hero.
  if (const char* map = tile_levels::PipeMap(level)) LoadLevel(map, nullptr);
  BuildHud(false);
  plungerIcon = new Button();
  AddSprite(plungerIcon, Picture(pipe_game::kPlungerIcon));
  // Mode 8 is the icon's look while no plunger is held. CheckPickups switches it to 0 and the end
  // of a plunge puts 8 back.
  plungerIcon->SetDrawMode(8);

  for (int f = 0; f < 2; ++f) {
    for (int k = 0; k < pipe_game::kHeroKinds; ++k) {
      const std::string file = std::string(pipe_game::kHeroPoseStem) + pipe_game::kHeroPoseNames[f][k] + "_01.qva";
      // Each facing owns a block of 30 slots, so kind 4 is slot 4 facing left and slot 34 facing
      // right. Show computes the same index; more than 30 kinds would make the blocks overlap.
      heroAnimations[f * 30 + k] = Picture(file.c_str());
    }
  }
  // These arrays run parallel to the name tables, which lets Art find a cached picture by the
  // position of its name.
  for (int i = 0; i < pipe_game::kCreaturePictureCount; ++i) creatureArt_[i] = Picture(pipe_game::kCreaturePictures[i]);
  for (int i = 0; i < 4; ++i) plungedArt_[i] = Picture(pipe_game::kPlungedPictures[i]);

  // A level without a marker, or without a first layer, still gets a hero
  // in slot 0.
  EnsureHero(0, true);
  if (hero) hero->SetAnimation(heroAnimations[30 + kStand], -1);
  // Has to follow LoadLevel, because it walks the gates that the level put on layer 1.
  InitGates();
  IdlePrompt::Disable();
}

// The clog and its layer are counted handles, so they are let go before the game data is unloaded;
// otherwise a plunge cut short would keep them alive. The icon pointer is cleared because other
// methods test it before use.
void PipeScreen::Unload() {
  targetClog.Release();
  targetLayer.Release();
  UnloadGame();
  plungerIcon = nullptr;
}

void PipeScreen::Enter() { SetGameMusic(); }

// The intro is said again after the help page: playIntroVoice stays set.
void PipeScreen::Start() { StartGame(playIntroVoice && !isRetry); }

// Answers 0 to go on, 1 when the exit is reached, -2 when there is no hero or the home button was
// clicked, and -3 when health has run out. The hero moves first, so creatures test against his new
// place. Health is checked before the exit, so a hero who loses his last health on the exit cell
// still loses.
int PipeScreen::Update() {
  UpdateButtonsAndCursor();
  if ((Rand() & 31) == 0) PlaySound(pipe_game::kAmbient);
  UpdateComments();
  if (!hero) return -2;
  UpdateHero();
  UpdateAnts();
  UpdateSpiders();
  UpdateInchworms();
  UpdateFlies();
  UpdateCamera();
  MarkViewDirty();
  if (hurtFrames != 0) UpdateHurtBlink();

  if (health <= 0.0f) {
    Show(kEnd);
    PlaySound(games2d::kLoseSound);
    WaitMicroseconds(kLoseWaitUs);
    return -3;
  }
  if (WasClicked(homeButton)) return -2;
  if (WasClicked(helpButton)) ShowHelpDuringPlay();

  // The cell under the hero's feet point decides, not his whole box: a position of (100, 70) is
  // column 3, row 2.
  const int column = Trunc(hero->GetX()) / 32;
  const int row = Trunc(hero->GetY()) / 32;
  if (AttributeAt(HeroLayer(), column, row) == kExit) {
    PlaySound(pipe_game::kVictory);
    WaitMicroseconds(kWinWaitUs);
    return 1;
  }
  return 0;
}

// --- look-ups -------------------------------------------------------------------

uint32_t PipeScreen::AttributeAt(TileLayer* layer, int column, int row) {
  // A missing layer reads as empty cells, which lets callers pass a layer without testing it
  // first.
  if (!layer) return 0;
  return *layer->CellAt(column, row) >> kCellAttributeShift;
}

// An object without a picture gets a box of no size at its position. Code that needs a real touch
// checks HasArt beforehand.
Rect PipeScreen::ObjectBox(const TileObject& object) {
  if (HasArt(object)) return games2d::BoxOf(object);
  const int32_t x = Trunc(object.x);
  const int32_t y = Trunc(object.y);
  return Rect{x, y, x, y};
}

bool PipeScreen::Overlap(const Rect& a, const Rect& b) {
  Rect r;
  return r.Intersect(a, b);
}

// The product is formed in 64 bits because param comes from a level file and could overflow 32.
// The result is held between 0 and kMaxLeg; a param of -5 gives 0, which makes the creature turn
// again on its next update.
int32_t PipeScreen::ScaledLeg(int32_t param, int32_t factor) {
  const int64_t n = static_cast<int64_t>(param) * factor;
  return static_cast<int32_t>(n < 0 ? 0 : (n > kMaxLeg ? kMaxLeg : n));
}

// The factors offset the different speeds. With a param of 30 an ant gets 30 updates at 2.0, a
// spider 40 at 1.5 and an inchworm 120 at 0.5, about 60 pixels for all three.
int32_t PipeScreen::LegLength(int32_t type, int32_t param) {
  switch (type) {
    case kTypeInchworm: return ScaledLeg(param, 4);
    case kTypeSpider: {
      const int64_t n = static_cast<int64_t>(param) * 4 / 3;
      return static_cast<int32_t>(n < 0 ? 0 : (n > kMaxLeg ? kMaxLeg : n));
    }
    default: return ScaledLeg(param, 1);
  }
}

// Searches from the highest index down and returns the first sprite of the type that match
// accepts. match runs only on sprites of that type, and index is written only on success. The
// pointer is not counted, so a caller that keeps it beyond the update must take its own reference.
template <class Match>
TileObject* PipeScreen::FindDown(TileLayer* layer, int32_t type, int* index, Match match) {
  if (!layer) return nullptr;
  for (int i = layer->GetSpriteCount() - 1; i >= 0; --i) {
    TileObject* o = layer->GetSprite(i);
    if (!o || o->type != type || !match(o)) continue;
    if (index) *index = i;
    return o;
  }
  return nullptr;
}

// Compares names against the two tables filled in Load and hands out the cached picture. A name in
// neither table is fetched through Picture instead.
SharedRef<Animation> PipeScreen::Art(const char* name) const {
  for (int i = 0; i < pipe_game::kCreaturePictureCount; ++i) {
    if (std::strcmp(pipe_game::kCreaturePictures[i], name) == 0) return creatureArt_[i];
  }
  for (int i = 0; i < 4; ++i) {
    if (std::strcmp(pipe_game::kPlungedPictures[i], name) == 0) return plungedArt_[i];
  }
  return Picture(name);
}

// --- the hero: small helpers ----------------------------------------------------

void PipeScreen::Show(int kind) {
  // The picture is chosen by facing and restarts at frame 0. Set facing before calling this, and
  // do not call it on every update for a picture that has to run to its end.
  if (hero) hero->SetAnimation(heroAnimations[facing * 30 + kind], 0);
}

bool PipeScreen::HeroAnimationEnded() const { return hero && (hero->GetAnimFlags() & kAnimLastFrame) != 0; }

// The hero's position is at his feet, and adding this value to his y gives the top of his box. It
// is 0 without a picture, which leaves a box of no height.
int PipeScreen::HeroBoundsTop() const {
  const Animation* a = hero ? hero->animation.Get() : nullptr;
  return a ? a->BoundsTop() : 0;
}

int PipeScreen::HeroHeight() const {
  const Animation* a = hero ? hero->animation.Get() : nullptr;
  return a ? a->GetHeight() : 0;
}

void PipeScreen::SetHeroAnimating(bool on) {
  if (!hero) return;
  if (on) {
    hero->flags |= kTileObjectAnimating;
  } else {
    hero->flags &= ~kTileObjectAnimating;
  }
}

// Callers strike only while hurtFrames is 0. Setting it here therefore gives the hero a pause
// between hits, which is all that stops a lasting touch from draining health on each update.
// Health may go below zero.
void PipeScreen::HurtHero(int damage) {
  health -= static_cast<float>(damage);
  UpdateHealthBar();
  RequestNegativeComment();
  hurtFrames = kHurtUpdates;
}

// --- the hero's movement --------------------------------------------------------

void PipeScreen::UpdateHero() {
  if (!hero) return;
  CheckPickups();
  hero->Invalidate();
  switch (heroState) {
    case kStanding: HeroStanding(); break;
    case kWalking: HeroWalking(); break;
    case kJumping: HeroJumping(); break;
    case kIdle: HeroIdle(); break;
    case kStopping: HeroStopping(); break;
    case kPlunging: HeroPlunging(); break;
    case kClimbing: HeroClimbing(); break;
    default: break;
  }
  // Relies on the order of the state values: those up to kStopping get gravity and all three
  // collisions. Climbing calls the gate and clog checks itself, and plunging hangs still. Place a
  // new state on the right side of this line.
  if (heroState <= kStopping) {
    hero->AddVelocity(0.0f, kGravity);
    // The limit of 24 stays below the cell height of 32, so a falling hero cannot pass a whole row
    // of cells between two collision checks.
    if (hero->GetVelocityY() > kMaxFall) hero->SetVelocity(hero->GetVelocityX(), kMaxFall);
    // Each check reads the velocity and position left by the one before it, so cells are settled
    // before gates and clogs.
    CollideWithTiles();
    CollideWithGates();
    CollideWithClogs();
  }
  hero->ApplyVelocity();
  // A Space press that no state used is forgotten.
  KeyPressed(kSpace);
}

// heroPhase 1 means that a one-shot picture, the dial turn, is still playing; when it ends he
// returns to the standing picture. stateTimer counts down to the idle animation. Enter tries a
// switch and then a clog, so a plunge that starts replaces the dial picture.
void PipeScreen::HeroStanding() {
  TileObject& h = *hero;
  if (KeyHeld(kLeft)) {
    facing = 0;
    heroPhase = 1;
    heroState = kWalking;
    Show(kStandToWalk);
  } else if (KeyHeld(kRight)) {
    facing = 1;
    heroPhase = 1;
    heroState = kWalking;
    Show(kStandToWalk);
  } else if (KeyHeld(kDown)) {
    // The vertical velocity is set just for CheckLadder, which looks one step ahead in its
    // direction. It is cleared afterwards, so the climb itself begins on the next update.
    h.SetVelocity(h.GetVelocityX(), walkSpeed);
    if (CheckLadder()) {
      heroState = kClimbing;
      facing = 1;
      Show(kClimb);
    }
    h.SetVelocity(h.GetVelocityX(), 0.0f);
  } else if (KeyHeld(kUp)) {
    h.SetVelocity(h.GetVelocityX(), -walkSpeed);
    if (CheckLadder()) {
      heroState = kClimbing;
      facing = 0;
      Show(kClimb);
    }
    h.SetVelocity(h.GetVelocityX(), 0.0f);
  } else if (heroPhase == 1) {
    if (HeroAnimationEnded()) {
      heroPhase = 0;
      Show(kStand);
      h.SetVelocity(0.0f, h.GetVelocityY());
    }
  } else {
    h.SetVelocity(0.0f, h.GetVelocityY());
  }
  if (h.GetVelocityY() < 0.0f) h.SetVelocity(h.GetVelocityX(), 0.0f);
  if (KeyPressed(kEnter)) {
    if (TurnSwitchInReach()) {
      Show(kDialTurn);
      heroPhase = 1;
    }
    TryPlunge();
  }
  if (stateTimer == 0) {
    Show(kIdleAnimation);
    heroState = kIdle;
    heroPhase = 0;
  } else {
    stateTimer -= 1;
  }
  // Tested last, so a jump overrides the walking, climbing or idle state chosen earlier in the
  // same update.
  if (KeyPressed(kSpace)) {
    heroState = kJumping;
    Show(kStandJump);
    PlaySound(pipe_game::kJumping);
  }
}

// Takes the same keys as standing, but leaves by itself: when the idle animation ends he stands
// again, with a fresh wait of 0 to 511 updates before the next one.
void PipeScreen::HeroIdle() {
  TileObject& h = *hero;
  if (KeyHeld(kLeft)) {
    facing = 0;
    heroPhase = 1;
    heroState = kWalking;
    Show(kStandToWalk);
  } else if (KeyHeld(kRight)) {
    facing = 1;
    heroPhase = 1;
    heroState = kWalking;
    Show(kStandToWalk);
  } else {
    h.SetVelocity(0.0f, h.GetVelocityY());
  }
  if (HeroAnimationEnded()) {
    stateTimer = Rand() & 511;
    heroState = kStanding;
    Show(kStand);
  }
  if (KeyPressed(kEnter)) {
    if (TurnSwitchInReach()) {
      Show(kDialTurn);
      heroState = kStanding;
      stateTimer = Rand() & 511;
      heroPhase = 1;
    }
    TryPlunge();
  }
  if (KeyHeld(kDown)) {
    h.SetVelocity(h.GetVelocityX(), walkSpeed);
    if (CheckLadder()) {
      heroState = kClimbing;
      facing = 1;
      Show(kClimb);
    }
    h.SetVelocity(h.GetVelocityX(), 0.0f);
  }
  if (KeyHeld(kUp)) {
    h.SetVelocity(h.GetVelocityX(), -walkSpeed);
    if (CheckLadder()) {
      heroState = kClimbing;
      facing = 0;
      Show(kClimb);
    }
    h.SetVelocity(h.GetVelocityX(), 0.0f);
  }
  if (KeyPressed(kSpace)) {
    heroState = kJumping;
    Show(kStandJump);
    PlaySound(pipe_game::kJumping);
  }
}

// Speed is given only while the held key agrees with facing. The opposite key goes through
// kStopping instead, and HeroStanding then does the actual turn.
void PipeScreen::HeroWalking() {
  TileObject& h = *hero;
  float s = 0.0f;
  auto stop = [this] {
    heroState = kStopping;
    Show(kWalkToStand);
  };
  if (KeyHeld(kLeft)) {
    if (facing == 0) {
      s = -walkSpeed;
    } else {
      stop();
    }
  } else if (KeyHeld(kRight)) {
    if (facing == 1) {
      s = walkSpeed;
    } else {
      stop();
    }
  } else if (KeyHeld(kDown) || KeyHeld(kUp)) {
    // Down or Up only puts him on the ladder's column; the climb starts
    // from standing.
    const bool down = KeyHeld(kDown);
    h.SetVelocity(h.GetVelocityX(), down ? walkSpeed : -walkSpeed);
    if (CheckLadder()) facing = down ? 1 : 0;
    h.SetVelocity(h.GetVelocityX(), 0.0f);
    stop();
  } else {
    stop();
  }
  if (KeyPressed(kSpace)) {
    heroState = kJumping;
    Show(kWalkJump);
    PlaySound(pipe_game::kJumping);
  }
  // Phase 1 is the stand-to-walk picture. The walking picture takes over when it has ended.
  if (heroPhase == 1 && HeroAnimationEnded()) {
    Show(kWalk);
    heroPhase = 0;
  }
  // Written last because the ladder check above uses the vertical velocity. Only the horizontal
  // part changes here.
  h.SetVelocity(s, h.GetVelocityY());
}

void PipeScreen::HeroStopping() {
  TileObject& h = *hero;
  if (h.GetVelocityX() > 0.0f) {
    h.AddVelocity(-kStopDrag, kGravity);
  } else if (h.GetVelocityX() < 0.0f) {
    h.AddVelocity(kStopDrag, kGravity);
  }
  // The limit of 0.9 is wider than the drag of 0.8, so the drag cannot carry him past zero and
  // back forever: 0.5 becomes -0.3, which is set to 0.
  if (h.GetVelocityX() > -kStopLimit && h.GetVelocityX() < kStopLimit) h.SetVelocity(0.0f, h.GetVelocityY());
  if (HeroAnimationEnded()) {
    Show(kStand);
    heroState = kStanding;
    heroPhase = 0;
  }
}

void PipeScreen::HeroJumping() {
  TileObject& h = *hero;
  // Decided once, from the horizontal velocity he brings into the jump. Later updates must not
  // decide again, since the jump sets a velocity of its own.
  if (g_pipe_jump_kind < 0) g_pipe_jump_kind = h.GetVelocityX() != 0.0f ? 1 : 0;
  // A walking jump is half as fast again as a standing one: a walkSpeed of 4 gives 6 against 4. In
  // the update of a turn in the air the plain walkSpeed applies.
  const float extra = static_cast<float>(g_pipe_jump_kind) * walkSpeed * 0.5f;
  float j = facing == 1 ? walkSpeed + extra : -walkSpeed - extra;
  const int jumpKind = g_pipe_jump_kind == 1 ? kWalkJump : kStandJump;
  // A turn in the air keeps the frame the jump had reached.
  auto turn = [&](int newFacing) {
    facing = newFacing;
    const int frame = h.GetFrame();
    h.SetAnimation(heroAnimations[facing * 30 + jumpKind], frame);
  };
  if (KeyHeld(kLeft) && facing == 1) {
    turn(0);
    j = -walkSpeed;
  }
  if (KeyHeld(kRight) && facing == 0) {
    turn(1);
    j = walkSpeed;
  }
  // The length of the picture is the length of the jump. He goes back to walking or standing
  // according to how it began.
  if (HeroAnimationEnded()) {
    if (g_pipe_jump_kind == 1) {
      heroState = kWalking;
      Show(kWalk);
    } else {
      heroState = kStanding;
      Show(kStand);
    }
    heroPhase = 0;
    h.SetVelocity(0.0f, 0.0f);
    g_pipe_jump_kind = -1;
  } else {
    h.SetVelocity(j, 0.0f);
  }
}

void PipeScreen::HeroClimbing() {
  TileObject& h = *hero;
  bool moved = false;
  // UpdateHero runs no collisions for this state, so they are done here. They see the velocity of
  // the previous update, because the new one is set further down.
  CollideWithClogs();
  if (KeyHeld(kDown)) {
    moved = true;
    CollideWithGates();
    SetHeroAnimating(true);
    // Show restarts the picture, so it is called only when the direction changes or a dial picture
    // was showing. Calling it on each update would hold the climb at its first frame.
    if (facing != 1 || heroPhase != 0) {
      facing = 1;
      Show(kClimb);
    }
    h.SetVelocity(0.0f, walkSpeed);
    heroPhase = 0;
  } else if (KeyHeld(kUp)) {
    moved = true;
    CollideWithGates();
    SetHeroAnimating(true);
    if (facing != 0 || heroPhase != 0) {
      facing = 0;
      Show(kClimb);
    }
    h.SetVelocity(0.0f, -walkSpeed);
    heroPhase = 0;
  } else {
    if (heroPhase == 1) {
      if (HeroAnimationEnded()) heroPhase = 0;
    } else if (heroPhase == 0) {
      // The climbing picture holds still.
      SetHeroAnimating(false);
    }
    h.SetVelocity(0.0f, 0.0f);
    if (KeyPressed(kEnter)) {
      if (TurnSwitchInReach()) {
        Show(kDialLadder);
        heroPhase = 1;
      }
      TryPlunge();
      // The animation may have been paused just above. A dial or plunge picture has to run, since
      // HeroAnimationEnded is what ends those phases.
      SetHeroAnimating(true);
    }
  }
  // He steps off only where his feet are in an empty cell: at a floor.
  if (KeyHeld(kLeft) && !moved) {
    if (!FeetInSolidCell()) {
      facing = 0;
      heroPhase = 0;
      heroState = kWalking;
      Show(kWalk);
      SetHeroAnimating(true);
    }
  } else if (KeyHeld(kRight) && !moved && !FeetInSolidCell()) {
    facing = 1;
    heroState = kWalking;
    heroPhase = 0;
    Show(kWalk);
    SetHeroAnimating(true);
  }
  // Runs after the new velocity is set, so it looks ahead in the direction of the climb. It also
  // keeps him centred on the ladder, and where no ladder is left he stands.
  if (!CheckLadder()) {
    Show(kStand);
    heroState = kStanding;
    heroPhase = 0;
    SetHeroAnimating(true);
  }
}

// Tests the cells his feet, 12 pixels to either side of x, will reach in this update. A blocked
// fall puts him on the last pixel above the cell: from y 95 with a velocity of 1.6 the row is 96 /
// 32 = 3, and if it is solid y becomes 3 * 32 - 1 = 95.
void PipeScreen::CollideWithTiles() {
  TileObject& h = *hero;
  TileLayer* layer = HeroLayer();
  auto solid = [layer](int c, int r) { return Solid(AttributeAt(layer, c, r)); };
  const float x = h.GetX();
  const float y = h.GetY();
  const int feet = Trunc(y);
  const int left = Trunc(x) - 12;
  const int right = Trunc(x) + 12;
  float nx = x;
  float ny = y;
  bool landed = false;
  float vx = h.GetVelocityX();
  float vy = h.GetVelocityY();
  if (vx == 0.0f) {
    const int row = (Trunc(vy) + feet) / 32;
    if (solid(left / 32, row)) {
      vy = 0.0f;
      ny = static_cast<float>(row * 32 - 1);
      landed = true;
    }
    if (solid(right / 32, row)) {
      vy = 0.0f;
      ny = static_cast<float>(row * 32 - 1);
      landed = true;
    }
  } else {
    const int footRow = feet / 32;
    const int nextRow = (Trunc(vy) + feet) / 32;
    const int nextLeft = (Trunc(vx) + left) / 32;
    const int nextRight = (Trunc(vx) + right) / 32;
    if (solid(nextLeft, nextRow) || solid(nextRight, nextRow)) {
      // The next row is blocked; the row of his feet tells why. If that is solid too, a wall is
      // ahead and x is corrected, otherwise it is a floor and only the fall stops.
      if (solid(nextLeft, footRow) || solid(nextRight, footRow)) {
        // A wall at the height of his feet.
        if (vx > 0.0f) {
          // Brings his edge next to the wall. With right at 90 and a velocity of 8, nextRight is
          // 98 / 32 = 3, so x moves by 96 - 90 - 1 = 5 and the edge ends at 95.
          nx = x + static_cast<float>(nextRight * 32 - right - 1);
        } else {
          // To the left the stop is one pixel inside his present column: with left at 70 the
          // column starts at 64, so x moves by 64 - 70 + 1 = -5 and the edge ends at 65.
          nx = x + static_cast<float>((left / 32) * 32 - left + 1);
        }
        vx = 0.0f;
        if (solid(left / 32, nextRow) || solid(right / 32, nextRow)) {
          vy = 0.0f;
          ny = static_cast<float>(nextRow * 32 - 1);
          landed = true;
        }
      } else {
        vy = 0.0f;
        ny = static_cast<float>(nextRow * 32 - 1);
      }
    }
  }
  // The corrected place can itself lie in a solid cell, for instance where two solid cells are
  // stacked. Then he keeps his old position, while the velocity stays cleared.
  if (landed) {
    const int r = Trunc(ny) / 32;
    if (solid((Trunc(nx) - 12) / 32, r) || solid((Trunc(nx) + 12) / 32, r)) {
      nx = x;
      ny = y;
    }
  }
  h.SetVelocity(vx, vy);
  h.SetPosition(nx, ny);
}

bool PipeScreen::FeetInSolidCell() {
  const TileObject& h = *hero;
  TileLayer* layer = HeroLayer();
  const int left = Trunc(h.GetX()) - 12;
  const int right = Trunc(h.GetX()) + 12;
  const int row = (Trunc(h.GetVelocityY()) + Trunc(h.GetY())) / 32;
  const int vx = Trunc(h.GetVelocityX());
  return Solid(AttributeAt(layer, (vx + left) / 32, row)) || Solid(AttributeAt(layer, (vx + right) / 32, row));
}

// More than a test: on success it moves the hero to the middle of the ladder's column, and a floor
// in his way stops him and stands him on it. The vertical velocity must be set before the call, as
// it selects the direction searched.
bool PipeScreen::CheckLadder() {
  TileObject& h = *hero;
  TileLayer* layer = HeroLayer();
  const int l = Trunc(h.GetX()) - 4;
  const int r = Trunc(h.GetX()) + 4;
  const int feet = Trunc(h.GetY());
  const int head = feet + HeroBoundsTop();
  const int col = l / 32;
  // The middle 8 pixels of the hero must lie in one column. At x 100 they span 96 to 104, all in
  // column 3; at x 98 they span 94 to 102 and the ladder is refused.
  if (r / 32 != col) return false;
  float vy = h.GetVelocityY();
  // Climbing onto a floor (up through it or down onto it) stands him on it.
  if (vy > 0.0f || vy < 0.0f) {
    // Going down the feet are probed, going up the head. A floor in row 5 puts his feet at 5 * 32
    // - 1 = 159.
    const int row = (Trunc(vy) + (vy > 0.0f ? feet : head)) / 32;
    if (AttributeAt(layer, col, row) & kFloorBits) {
      h.SetVelocity(0.0f, 0.0f);
      vy = 0.0f;
      h.SetPosition(h.GetX(), static_cast<float>(row * 32 - 1));
    }
  }
  const int dv = Trunc(vy);
  if ((AttributeAt(layer, col, head / 32) & kLadderBit) || (AttributeAt(layer, col, feet / 32) & kLadderBit) ||
      (AttributeAt(layer, col, (dv + head) / 32) & kLadderBit) ||
      (AttributeAt(layer, col, (dv + feet) / 32) & kLadderBit)) {
    h.SetPosition(static_cast<float>(col * 32 + 16), h.GetY());
    return true;
  }
  return false;
}

void PipeScreen::UpdateCamera() {
  if (!tileView || !hero) return;
  float c[3];
  tileView->GetCamera(c);
  const float x = hero->GetX();
  const float y = hero->GetY();
  const float vx = hero->GetVelocityX();
  const float vy = hero->GetVelocityY();
  if (vx > 0.0f) {
    const float d = x - c[0];
    // The camera moves with the hero and gains 2 pixels per update until it is 50 pixels ahead of
    // him. Between 50 and 60 it only keeps pace, and from 60 on it waits. Starting level with him
    // it needs 25 updates to gain its lead.
    const float step = d > -50.0f ? 2.0f : 0.0f;
    if (d > -60.0f) c[0] = c[0] + vx + step;
    tileView->SetCamera(c);
  } else if (vx < 0.0f) {
    const float d = x - c[0];
    const float step = d < 50.0f ? -2.0f : 0.0f;
    if (d < 60.0f) c[0] = c[0] + vx + step;
    tileView->SetCamera(c);
  }
  // The same lead as sideways, but a camera at or beyond 9600 no longer goes down, and one at or
  // above 300 no longer goes up. The limits are tested before the step.
  if (vy > 0.0f && c[1] < 9600.0f) {
    const float d = y - c[1];
    const float step = d > -50.0f ? 2.0f : 0.0f;
    if (d > -60.0f) c[1] = c[1] + vy + step;
    tileView->SetCamera(c);
  } else if (vy < 0.0f && c[1] > 300.0f) {
    const float d = y - c[1];
    const float step = d < 50.0f ? -2.0f : 0.0f;
    if (d < 60.0f) c[1] = c[1] + vy + step;
    tileView->SetCamera(c);
  }
}

// --- the hero's interactions ----------------------------------------------------

void PipeScreen::CheckPickups() {
  TileLayer* layer = HeroLayer();
  const Rect heroBox = ObjectBox(*hero);
  // The walk goes from the highest index down, so removing the sprite at i does not shift those
  // still to be visited.
  games2d::ForEachSpriteDown(layer, [&](int i, TileObject* o) {
    if (o->type != kTypePickup || !HasArt(*o) || !Overlap(ObjectBox(*o), heroBox)) return;
    auto* item = dynamic_cast<LevelItem*>(o);
    if (!item) return;
    // A nonzero param1 marks a plunger. It then goes on to pay its points and health like any
    // other pickup.
    if (item->param1 != 0) {
      // One plunger at a time: a second stays where it is.
      if (hasPlunger) return;
      PlaySound(pipe_game::kGrabPlunger);
      hasPlunger = true;
      if (plungerIcon) plungerIcon->SetDrawMode(0);
    }
    // A value that is not finite would spoil the running totals for good, so it counts as 0.
    const float p = Finite(item->points);
    const float h = Finite(item->health);
    // Thresholds run from high to low and the first that fits wins: 80 points play the banana, and
    // less than 5 plays no fruit sound.
    const char* fruit = p >= 100.0f  ? pipe_game::kCherry
                        : p >= 75.0f ? pipe_game::kBanana
                        : p >= 50.0f ? pipe_game::kMelon
                        : p >= 25.0f ? pipe_game::kStrawberry
                        : p >= 10.0f ? pipe_game::kApple
                        : p >= 5.0f  ? pipe_game::kGrapes
                                     : nullptr;
    if (fruit) PlaySound(fruit);
    points += p;
    health += h;
    if (h > 0.0f) PlaySound(pipe_game::kPowerUp);
    if (health > maxHealth) health = maxHealth;
    if (games2d::ToInt(h) != 0) UpdateHealthBar();
    UpdatePointsText();
    if (!positiveCommentPending) RequestPositiveComment(false);
    RemovePipeSprite(layer, i);
  });
}

// h is the hero's box one step ahead and in its overlap with the obstacle. On each axis he is
// moved against his motion by the depth of the overlap and that velocity is cleared: moving right
// with h.right 130 and in.left 120, x drops by 10. An axis without motion is left alone.
void PipeScreen::PushHeroOut(const Rect& h, const Rect& in) {
  TileObject& o = *hero;
  float x = o.GetX();
  float y = o.GetY();
  float vx = o.GetVelocityX();
  float vy = o.GetVelocityY();
  if (vx < 0.0f && h.left < in.right) {
    x += static_cast<float>(in.right - h.left);
    vx = 0.0f;
  } else if (vx > 0.0f && h.right > in.left) {
    x += static_cast<float>(in.left - h.right);
    vx = 0.0f;
  }
  if (vy < 0.0f && h.top < in.bottom) {
    y += static_cast<float>(in.bottom - h.top);
    vy = 0.0f;
  } else if (vy > 0.0f && h.bottom > in.top) {
    y += static_cast<float>(in.top - h.bottom);
    vy = 0.0f;
  }
  o.SetVelocity(vx, vy);
  o.SetPosition(x, y);
}

void PipeScreen::CollideWithGates() {
  const TileObject& h = *hero;
  const int nx = Trunc(h.GetX() + h.GetVelocityX());
  const int ny = Trunc(h.GetY() + h.GetVelocityY());
  const Rect box{nx - 24, ny + HeroBoundsTop(), nx + 24, ny};
  Rect in;
  const auto overlaps = [&](TileObject* g) {
    if (!GateClosed(g) || !HasArt(*g)) return false;
    Rect gate = ObjectBox(*g);
    // Taking 16 pixels off each side lets the hero overlap the edge of a gate before it stops him.
    gate.Deflate(16);
    return in.Intersect(gate, box);
  };
  // Only the first closed gate in the way counts.
  if (FindDown(LayerAt(1), kTypeGate, nullptr, overlaps)) PushHeroOut(box, in);
}

void PipeScreen::CollideWithClogs() {
  const TileObject& h = *hero;
  const int nx = Trunc(h.GetX() + h.GetVelocityX());
  const int ny = Trunc(h.GetY() + h.GetVelocityY());
  const int top = ny + HeroBoundsTop();
  const Rect box{nx - 24, top, nx + 24, top + HeroHeight()};
  TileLayer* layer = LayerAt(0);
  for (int i = layer ? layer->GetSpriteCount() - 1 : -1; i >= 0; --i) {
    TileObject* clog = layer->GetSprite(i);
    if (!clog || clog->type != kTypeClog) continue;
    const float dx = clog->GetX() - h.GetX();
    const float dy = clog->GetY() - h.GetY();
    if (dx * dx + dy * dy < kClogHintRange2) {
      if (!helpHintGiven) {
        helpHintGiven = true;
        Say(pipe_game::kEnterHint, 32);
        g_pipe_hint_timer = 1;
      } else if ((Rand() & 255) == 0 && g_pipe_hint_timer > 150) {
        Say(pipe_game::kEnterHint, 32);
        g_pipe_hint_timer = 1;
      } else if (g_pipe_hint_timer < INT32_MAX) {
        g_pipe_hint_timer += 1;
      }
    }
    Rect in;
    if (HasArt(*clog) && in.Intersect(ObjectBox(*clog), box)) {
      PushHeroOut(box, in);
      return;
    }
  }
}

void PipeScreen::TryPlunge() {
  if (!hasPlunger) return;
  TileObject& h = *hero;
  const int x = Trunc(h.GetX());
  const int y = Trunc(h.GetY());
  const Rect reach{x - 24, y + HeroBoundsTop(), x + 24, y};
  TileLayer* layer = LayerAt(0);
  int index = -1;
  TileObject* clog = FindDown(layer, kTypeClog, &index,
                              [&](TileObject* c) { return HasArt(*c) && Overlap(ObjectBox(*c), reach); });
  if (!clog) return;
  targetSpriteIndex = index;
  // A plunge lasts for several updates, so the clog and its layer are held by counted handles
  // instead of the bare pointer from FindDown.
  layer->GetSpriteRef(&targetClog, index);
  tileView->GetLayer(&targetLayer, 0);
  const Rect box = ObjectBox(*clog);
  // He hangs still while he plunges: no gravity and no cells stop him.
  h.SetVelocity(0.0f, 0.0f);
  // heroPhase picks one of two chains for HeroPlunging: 1, 3, 5 on a ladder, ending in a climb,
  // and 0, 2, 4 elsewhere, ending on his feet.
  if (heroState == kClimbing) {
    heroPhase = 1;
    heroState = kPlunging;
    // On a ladder facing 1 means down, as in climbing: it is chosen when the clog reaches lower
    // than his feet. Off the ladder the right edges are compared in the same way.
    facing = reach.bottom < box.bottom ? 1 : 0;
    Show(kPlungeStartVertical);
  } else {
    heroPhase = 0;
    heroState = kPlunging;
    facing = reach.right < box.right ? 1 : 0;
    Show(kPlungeStart);
  }
  RequestPositiveComment(false);
}

// Advances one phase each time the current picture ends. The clog changes its picture in the first
// step and is removed in the second. The plunger is used up in the last, and only then can another
// be picked up.
void PipeScreen::HeroPlunging() {
  if (!HeroAnimationEnded()) return;
  auto showClog = [this](const SharedRef<Animation>& art) {
    if (targetClog) targetClog->SetAnimation(art, 0);
  };
  auto removeClog = [this] {
    if (!targetClog) return;
    // The index is looked up again because sprites removed since the plunge began may have shifted
    // it. A negative answer means that the clog has already left its layer.
    const int index = IndexOf(targetLayer.Get(), targetClog.Get());
    if (index >= 0) RemovePipeSprite(targetLayer.Get(), index);
    targetClog.Release();
    targetLayer.Release();
  };
  switch (heroPhase) {
    case 0:
      PlaySound(pipe_game::kPlunge);
      Show(kPlungeMiddle);
      heroPhase = 2;
      // Slots 0 and 1 are for facing left and right, slots 2 and 3 for up and down on a ladder.
      showClog(plungedArt_[facing == 1 ? 1 : 0]);
      break;
    case 1:
      PlaySound(pipe_game::kPlunge);
      Show(kPlungeMiddleVertical);
      heroPhase = 3;
      showClog(plungedArt_[facing == 1 ? 3 : 2]);
      break;
    case 2:
      Show(kPlungeEnd);
      heroPhase = 4;
      removeClog();
      break;
    case 3:
      Show(kPlungeEndVertical);
      heroPhase = 5;
      removeClog();
      break;
    case 5:
      Show(kClimb);
      heroPhase = 0;
      heroState = kClimbing;
      hasPlunger = false;
      if (plungerIcon) plungerIcon->SetDrawMode(8);
      break;
    default:
      // Phase 4, and any phase a test or a fault left, ends the plunge
      // standing.
      Show(kStand);
      heroPhase = 0;
      heroState = kStanding;
      hasPlunger = false;
      if (plungerIcon) plungerIcon->SetDrawMode(8);
      targetClog.Release();
      targetLayer.Release();
      break;
  }
}

bool PipeScreen::TurnSwitchInReach() {
  const TileObject& h = *hero;
  const int x = Trunc(h.GetX());
  const int y = Trunc(h.GetY());
  const Rect reach{x - 24, y + HeroBoundsTop(), x + 24, y};
  TileObject* sw = SwitchUnder(reach);
  if (!sw) return false;
  TurnSwitch(sw);
  RequestPositiveComment(false);
  return true;
}

// Shared by the hero and the inchworms. The switch's box loses 8 pixels on each side, so a bare
// touch at its edge does not count.
TileObject* PipeScreen::SwitchUnder(const Rect& box) {
  return FindDown(LayerAt(0), kTypeSwitch, nullptr, [&box](TileObject* sw) {
    if (!HasArt(*sw)) return false;
    Rect r = ObjectBox(*sw);
    r.Deflate(8);
    return Overlap(r, box);
  });
}

void PipeScreen::TurnSwitch(TileObject* sw) {
  sw->SetFrame(0);
  ToggleGates(sw->linkId);
  PlaySound(pipe_game::kSwitchFlip);
  PlaySound(pipe_game::kPathwayOpen);
}

// --- level objects --------------------------------------------------------------

void PipeScreen::InitGates() {
  games2d::ForEachSpriteDown(LayerAt(1), [](int, TileObject* o) {
    LevelItem* gate = AsGate(o);
    if (!gate) return;
    gate->flags &= ~kTileObjectAnimating;
    const Animation* a = gate->animation.Get();
    // A gate rests on its last frame when open and on its first when closed. Without a picture or
    // frames this falls back to 0 instead of -1.
    const int last = a && a->GetFrameCount() > 0 ? a->GetFrameCount() - 1 : 0;
    gate->SetFrame(gate->param1 != 0 ? last : 0);
  });
}

// Each gate of the group flips its own state, so in a mixed group the open ones close while the
// closed ones open. param1 changes at once, and collisions follow it without waiting for the
// animation.
void PipeScreen::ToggleGates(int32_t linkId) {
  games2d::ForEachSpriteDown(LayerAt(1), [linkId](int, TileObject* o) {
    LevelItem* gate = AsGate(o);
    if (!gate || gate->linkId != linkId) return;
    gate->flags |= kTileObjectAnimating;
    if (gate->param1 == 0) {
      gate->PlayForward();
      gate->param1 = 1;
    } else {
      gate->PlayBackward();
      gate->param1 = 0;
    }
  });
}

// A removal can shift the sprites behind it, so the index of a clog being plunged is worked out
// again. Sprites of this screen should be removed through here.
void PipeScreen::RemovePipeSprite(TileLayer* layer, int index) {
  RemoveLevelSprite(layer, index);
  if (targetClog) targetSpriteIndex = IndexOf(targetLayer.Get(), targetClog.Get());
}

// --- the creatures --------------------------------------------------------------

void PipeScreen::UpdateAnts() {
  using namespace pipe_game;
  static const CreatureKind kAnt{kTypeAnt, 2.0f, 20, {2, 0, 2, 2}, 63, kAntsMove, {kAntLeft, kAntRight, kAntUp, kAntDown}};
  UpdateCreatures(kAnt);
}

void PipeScreen::UpdateSpiders() {
  using namespace pipe_game;
  // Slower than an ant but twice as harmful: ten touches use up the starting health of 400, where
  // an ant needs twenty.
  static const CreatureKind kSpider{
      kTypeSpider, 1.5f, 40, {8, 0, 16, 16}, 63, kAntsMove, {kSpiderLeft, kSpiderRight, kSpiderUp, kSpiderDown}};
  UpdateCreatures(kSpider);
}

void PipeScreen::UpdateInchworms() {
  // The insets depend on the worm's direction and the hero's jump.
  using namespace pipe_game;
  static const CreatureKind kInchworm{
      kTypeInchworm, 0.5f, 20, {0, 0, 8, 8}, 63, kAntsMove, {kInchLeft, kInchRight, kInchUp, kInchDown}};
  UpdateCreatures(kInchworm);
}

void PipeScreen::UpdateFlies() {
  using namespace pipe_game;
  static const CreatureKind kFly{kTypeFly, 3.0f, 20, {2, 2, 2, 2}, 31, kFlyBuzz, {kFlyLeft, kFlyRight, nullptr, nullptr}};
  UpdateCreatures(kFly);
}

void PipeScreen::UpdateCreatures(const CreatureKind& kind) {
  TileLayer* layer = HeroLayer();
  if (!layer || !hero) return;
  // Shared by all creatures of the kind, so at most one of them plays the sound in an update.
  bool sounded = false;
  for (int i = layer->GetSpriteCount() - 1; i >= 0; --i) {
    TileObject* o = layer->GetSprite(i);
    if (!o || o->type != kind.type) continue;
    auto* creature = dynamic_cast<LevelItem*>(o);
    if (!creature) continue;
    creature->Invalidate();
    const Rect box = ObjectBox(*creature);
    const bool goOn = kind.type == kTypeInchworm ? UpdateInchworm(kind, creature, box, &sounded)
                                                 : MoveCreature(kind, creature, box, kind.insets, &sounded);
    if (!goOn) return;
  }
}

// The order matters: the touch is tested before the creature moves, the leg and the bounce settle
// the velocity, the picture follows it, and the move comes last. A nonzero param1 means a
// horizontal path. False tells UpdateCreatures to stop for this kind.
bool PipeScreen::MoveCreature(const CreatureKind& kind, LevelItem* c, const Rect& box, Insets in, bool* sounded) {
  if (CreatureTouchesHero(box, in.top, in.bottom, in.left, in.right) && hurtFrames == 0) HurtHero(kind.damage);

  const float dx = c->GetX() - hero->GetX();
  const float dy = c->GetY() - hero->GetY();
  // Comparing squares avoids a root. At 240 across and 320 down the sum is exactly 160000, which
  // is already out of hearing.
  if (dx * dx + dy * dy < kCreatureHearing2) {
    // Drawn for every creature in hearing, whether or not one has sounded.
    if ((Rand() & kind.soundMask) == 0 && !*sounded) {
      PlaySound(kind.sound);
      *sounded = true;
    }
  }

  const bool horizontal = c->param1 != 0;
  bool turned = false;
  // A creature that has not moved yet also has 0 here, so its first update starts its first leg.
  // The starting update moves too without counting down, so a leg of 30 makes 31 moves.
  if (c->legFrames == 0) {
    StartLeg(kind, c);
    turned = true;
  } else {
    if (kind.type == kTypeFly) {
      // The wobble across the path: towards the target, which jumps to
      // the other side of the centre once reached.
      if (horizontal) {
        const float d = c->wobbleA - c->GetY();
        if (d < 0.0f) {
          c->SetVelocity(c->GetVelocityX(), -1.0f);
        } else if (d > 0.0f) {
          c->SetVelocity(c->GetVelocityX(), 1.0f);
        } else {
          // On a horizontal path wobbleB is the centre and wobbleA the target: a centre of 100 and
          // a target of 124 give 200 - 124 = 76 next. On a vertical path the two swap roles. The
          // exact comparison with zero works because the target lies a whole number of 1.0 steps
          // away.
          c->wobbleA = 2.0f * c->wobbleB - c->wobbleA;
        }
      } else {
        const float d = c->wobbleB - c->GetX();
        if (d < 0.0f) {
          c->SetVelocity(-1.0f, c->GetVelocityY());
        } else if (d > 0.0f) {
          c->SetVelocity(1.0f, c->GetVelocityY());
        } else {
          c->wobbleB = 2.0f * c->wobbleA - c->wobbleB;
        }
      }
    }
    c->legFrames -= 1;
  }

  if (BounceCreature(c, box)) {
    // A bounce in the same update as the end of a leg reverses the creature twice. It keeps its
    // direction, so the picture must not change.
    turned = !turned;
    if (kind.type == kTypeFly) {
      // BounceCreature clears the velocity across the path. The wobble code sets it again on the
      // next update, and here only the speed along the path is restored.
      if (horizontal) {
        c->SetVelocity(c->GetVelocityX() < 0.0f ? -3.0f : 3.0f, c->GetVelocityY());
      } else {
        c->SetVelocity(c->GetVelocityX(), c->GetVelocityY() < 0.0f ? -3.0f : 3.0f);
      }
    }
  }
  if (turned) ShowCreatureDirection(kind, c);

  if (HasArt(*c)) {
    TileObject* gate = FindDown(LayerAt(1), kTypeGate, nullptr, [&box](TileObject* g) {
      if (!GateClosed(g) || !HasArt(*g)) return false;
      const Rect r = ObjectBox(*g);
      return box.left > r.left && box.right < r.right && box.top > r.top && box.bottom < r.bottom;
    });
    // Held in a closed gate: it stays, and so do the rest of its kind in
    // this update.
    if (gate) return false;
  }
  c->ApplyVelocity();
  return true;
}

// A velocity of zero along the path marks the first leg, which goes right or down; later legs
// reverse the present direction. A fly also fixes its wobble centre and a target 24 pixels off,
// once, on that first leg. param1 gives the length of a horizontal leg, param2 that of a vertical
// one.
void PipeScreen::StartLeg(const CreatureKind& kind, LevelItem* c) {
  const bool horizontal = c->param1 != 0;
  const float vx = c->GetVelocityX();
  const float vy = c->GetVelocityY();
  if (kind.type == kTypeFly) {
    if (horizontal) {
      if (vx == 0.0f) {
        c->SetVelocity(3.0f, 1.0f);
        c->wobbleB = c->GetY();
        c->wobbleA = c->GetY() + 24.0f;
      } else {
        c->SetVelocity(-vx, vy);
      }
      c->legFrames = LegLength(kind.type, c->param1);
    } else {
      if (vy == 0.0f) {
        c->SetVelocity(1.0f, 3.0f);
        c->wobbleA = c->GetX();
        c->wobbleB = c->GetX() + 24.0f;
      } else {
        c->SetVelocity(vx, -vy);
      }
      c->legFrames = LegLength(kind.type, c->param2);
    }
    return;
  }
  if (horizontal) {
    c->SetVelocity(vx == 0.0f ? kind.speed : -vx, 0.0f);
    c->legFrames = LegLength(kind.type, c->param1);
  } else {
    c->SetVelocity(0.0f, vy == 0.0f ? kind.speed : -vy);
    c->legFrames = LegLength(kind.type, c->param2);
  }
}

void PipeScreen::ShowCreatureDirection(const CreatureKind& kind, LevelItem* c) {
  const char* art = nullptr;
  if (c->param1 != 0) {
    art = kind.art[c->GetVelocityX() < 0.0f ? 0 : 1];
  } else {
    art = kind.art[c->GetVelocityY() < 0.0f ? 2 : 3];
  }
  // A vertical fly keeps the picture its object file gave it.
  if (art) c->SetAnimation(Art(art), 0);
}

// active is false while the worm turns a switch; it then stands still until the turning picture
// ends. While it crawls it moves like the other creatures, with insets chosen here instead of
// those of its kind.
bool PipeScreen::UpdateInchworm(const CreatureKind& kind, LevelItem* worm, const Rect& box, bool* sounded) {
  const bool horizontal = worm->param1 != 0;
  if (worm->active) {
    if (horizontal) {
      // Narrowed by 24 pixels on both sides, so the middle of the worm has to be at the switch
      // before it starts to turn it.
      const Rect probe{box.left + 24, box.top, box.right - 24, box.bottom};
      if (InchwormCanTurnSwitch(probe) && worm->legFrames < ScaledLeg(worm->param1, 4)) {
        worm->active = false;
        worm->SetAnimation(Art(worm->GetVelocityX() < 0.0f ? pipe_game::kInchTurnLeft : pipe_game::kInchTurnRight), 0);
      }
    }
    Insets in = horizontal ? Insets{0, 0, 8, 8} : Insets{8, 8, 0, 0};
    // The sides shrink to a third of their usual reach or less being needed only for a jumping
    // hero, so he can clear the worm more easily.
    if (horizontal && heroState == kJumping) in = Insets{6, 6, 24, 24};
    return MoveCreature(kind, worm, box, in, sounded);
  }
  // Turning a switch: it stays where it is.
  if (CreatureTouchesHero(box, 0, 0, 16, 16) && hurtFrames == 0) HurtHero(kind.damage);
  // Frame 18 is where the switch goes over. Raising legFrames to six times param1 keeps this from
  // repeating and stops a new turn until it is below four times param1: with 30 it is set to 180
  // and needs 61 counted updates to fall to 119.
  if (worm->GetFrame() == 18 && worm->legFrames < ScaledLeg(worm->param1, 4)) {
    InchwormTurnSwitch(box);
    worm->legFrames = ScaledLeg(worm->param1, 6);
  }
  if (worm->GetAnimFlags() & kAnimLastFrame) {
    worm->active = true;
    worm->SetAnimation(Art(worm->GetVelocityX() < 0.0f ? pipe_game::kInchLeft : pipe_game::kInchRight), 0);
  }
  return true;
}

// The hero counts as 16 pixels wide here, narrower than against gates and clogs. During a jump his
// lower edge is raised by JumpRaise, so creatures can pass under him.
bool PipeScreen::CreatureTouchesHero(Rect box, int topInset, int bottomInset, int leftInset, int rightInset) {
  if (!hero) return false;
  const Rect c{box.left + leftInset, box.top + topInset, box.right - rightInset, box.bottom - bottomInset};
  const int hx = Trunc(hero->GetX());
  const int hy = Trunc(hero->GetY());
  Rect h{hx - 8, hy + HeroBoundsTop(), hx + 8, hy};
  if (heroState == kJumping) h.bottom -= JumpRaise(hero->GetFrame());
  return Overlap(c, h);
}

bool PipeScreen::BounceCreature(LevelItem* c, Rect box) {
  TileLayer* walls = LayerAt(0);
  TileLayer* gates = LayerAt(1);
  const float vx = c->GetVelocityX();
  const float vy = c->GetVelocityY();
  auto closedGates = [&](const std::function<int(TileObject*, const Rect&)>& f) {
    // f: 1 bounce, -1 stop looking, 0 go on.
    for (int i = gates ? gates->GetSpriteCount() - 1 : -1; i >= 0; --i) {
      TileObject* g = gates->GetSprite(i);
      if (!g || !GateClosed(g) || !HasArt(*g)) continue;
      const Rect r = ObjectBox(*g);
      if (!Overlap(r, box)) continue;
      const int answer = f(g, r);
      if (answer != 0) return answer > 0;
    }
    return false;
  };
  if (c->param1 != 0) {
    // Looks 4 pixels beyond the leading edge plus one step: with box.right 90 and a velocity of 2
    // the probe is at 96, which is column 3.
    const int px = Trunc(vx) + (vx < 0.0f ? box.left - 4 : box.right + 4);
    const int py = Trunc(c->GetY());
    if (AttributeAt(walls, px / 32, py / 32) == kCreatureWall) {
      c->SetVelocity(-vx, 0.0f);
      return true;
    }
    return closedGates([&](TileObject*, const Rect& r) {
      // A slow creature turns only at a gate's near edge.
      const bool turn = (vx >= 1.0f || vx <= -1.0f) || (vx > -1.0f && vx < 0.0f && box.left >= r.left) ||
                        (vx >= 0.0f && vx < 1.0f && box.left <= r.left);
      // A creature below one pixel per update may already be past the near edge after turning
      // there. Answering -1 ends the search, so it can walk clear instead of reversing again and
      // again.
      if (!turn) return (vx > -1.0f && vx < 1.0f) ? -1 : 0;
      c->SetVelocity(-vx, 0.0f);
      return 1;
    });
  }
  const int py = Trunc(vy) + (vy < 0.0f ? box.top - 4 : box.bottom + 4);
  // The row probed is offset from the one at the leading edge: a py of 130 is row 4, so going down
  // looks at row 5 and going up at row 2.
  const int row = vy < 0.0f ? py / 32 - 2 : py / 32 + 1;
  const int col = Trunc(c->GetX()) / 32;
  if (AttributeAt(walls, col, row) == kCreatureWall) {
    c->SetVelocity(0.0f, -vy);
    return true;
  }
  return closedGates([&](TileObject*, const Rect&) {
    c->SetVelocity(0.0f, -vy);
    return 1;
  });
}

// Refuses when a gate linked to the switch overlaps the hero. Whether that gate is open or closed
// makes no difference, so one that would open is refused as well.
bool PipeScreen::InchwormCanTurnSwitch(Rect probe) {
  TileObject* sw = SwitchUnder(probe);
  if (!sw || !hero) return false;
  const Animation* a = hero->animation.Get();
  const int hb = a ? a->BoundsLeft() : 0;
  const int hx = Trunc(hero->GetX());
  const int hy = Trunc(hero->GetY());
  const Rect h{hx + hb - 18, hy + HeroBoundsTop(), hx + hb + 18, hy};
  // No gate of the switch's group may close on the hero.
  const int32_t link = sw->linkId;
  TileObject* onHero = FindDown(LayerAt(1), kTypeGate, nullptr, [&](TileObject* g) {
    return g->linkId == link && HasArt(*g) && Overlap(ObjectBox(*g), h);
  });
  return onHero == nullptr;
}

// Looks the switch up again with the worm's full box, since frames have passed since the turn
// began. Nothing happens if none is found.
bool PipeScreen::InchwormTurnSwitch(Rect box) {
  TileObject* sw = SwitchUnder(box);
  if (!sw) return false;
  TurnSwitch(sw);
  return true;
}
