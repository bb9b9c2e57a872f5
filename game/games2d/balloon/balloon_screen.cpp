/*
 * Runs a level in which the hero rises on balloons, leaps between them and falls under a parachute
 * when he has none. Load must come first, as it finds the hero and hands him a balloon. Update
 * then moves the hero with the held balloon, runs the sprite passes that move hazards and test
 * hits, moves the camera and last decides whether the level ends. The steps share heldBalloon,
 * heroState, hurtFrames and gameEnding, which also pauses play during a swarm. Y grows downward,
 * so a negative speed means rising.
 */
#include "game/games2d/balloon/balloon_screen.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "core/random.h"
#include "game/games2d/balloon/balloon_sounds.h"
#include "game/games2d/level_object.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/movie_screen.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/tiles/tile_math.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/ui/button.h"
#include "graphics/ui/clock.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

// 0 faces left and 1 faces right. The value times 30, plus a pose, is an index into
// heroAnimations, so no other value may be stored here.
int32_t g_balloon_hero_facing = 0;

namespace {

using games2d::ForEachSpriteDown;

// These are compared with a sprite's type field, and each pass over the layer skips the types it
// does not handle.
constexpr int32_t kTypeBalloon = 2;
constexpr int32_t kTypeHazard = 3;
constexpr int32_t kTypeBee = 5;
constexpr int32_t kTypeFalling = 6;
constexpr int32_t kTypeGlow = 8;
constexpr int32_t kTypeFan = 9;
constexpr int32_t kTypeFirefly = 10;

// Speeds are in pixels per update, and accelerations are added to the speed once per update.
constexpr float kGravity = 1.6f;
constexpr float kDrag = 0.4f;
constexpr float kMaxSideSpeed = 5.0f;
constexpr float kLeftEdge = 48.0f;
constexpr float kRightEdge = 752.0f;
constexpr float kDefaultLift = 4.0f;
// This is a squared distance, so the search for a balloon reaches about 3162 pixels.
constexpr float kNearBalloonLimit = 10000000.0f;
constexpr float kHearingRange2 = 250000.0f;  // 500 pixels, squared
constexpr int kHitDamage = 30;
constexpr int kHurtUpdates = 30;
constexpr int kSwarmUpdates = 210;
// UpdateBalloons spends no air while gameEnding is set, so the held balloon still has all 240
// updates of air when a swarm ends.
constexpr int kSwarmAir = 240;

games2d::TileGameFacts BalloonFacts() {
  games2d::TileGameFacts f;
  f.completionIndex = 2;
  f.layer = layers::kBalloon;
  f.musicTheme = 5;
  f.introLines[0] = balloon::kIntro1;
  f.introLines[1] = balloon::kIntro2;
  f.comments = balloon::kComments;
  f.sounds = balloon::kSounds;
  f.soundCount = BalloonScreen::kSoundCount;
  f.types = TileLevelTypes::kBalloonPipe;
  f.levelPictures = true;
  f.levelClearsClock = true;
  return f;
}

// This helper and the three after it look their service up on each call and do nothing, or answer
// false, when it is absent, so callers need no check of their own.
void Play(const char* name) {
  if (SoundDatabase* db = GetSoundDatabase()) db->Play(name);
}

void StopSound(const char* name) {
  if (SoundDatabase* db = GetSoundDatabase()) db->Stop(name);
}

void Say(const char* line, int priority) {
  if (WendelApp* app = GetApp()) app->Say(line, priority);
}

bool KeyDown(int vk) {
  GraphicsManager* gm = GetGraphicsManager();
  return gm && gm->IsKeyDown(vk);
}

float Drag(float vx) { return vx < 0.0f ? kDrag : (vx > 0.0f ? -kDrag : 0.0f); }

// The distance stays squared to save a root, so limits compared with it must be squared too.
float Distance2(const TileObject& a, const TileObject& b) {
  const float dx = a.GetX() - b.GetX();
  const float dy = a.GetY() - b.GetY();
  return dx * dx + dy * dy;
}

bool ReachedLastFrame(const TileObject& o) { return (o.GetAnimFlags() & kAnimLastFrame) != 0; }

// A sound that plays while one of its objects is within 500 pixels of the
// hero: a pass hears each object, then ends; the sound starts once and
// stops when no object was near.
class NearbySound {
 public:
  // The flag behind playing must outlive this object. A new NearbySound is made for each pass, and
  // the flag alone remembers from one update to the next that the sound is running.
  NearbySound(const char* name, bool* playing) : name_(name), playing_(playing) {}
  void Hear(const TileObject& object, const TileObject& hero) {
    if (Distance2(object, hero) >= kHearingRange2) return;
    if (!*playing_) {
      Play(name_);
      *playing_ = true;
    }
    near_ = true;
  }
  // Call this after the last Hear of the pass, because only then is it known that no object was
  // near.
  void End() {
    if (!near_ && *playing_) {
      StopSound(name_);
      *playing_ = false;
    }
  }

 private:
  const char* name_;
  bool* playing_;
  bool near_ = false;
};

}  // namespace

BalloonScreen::BalloonScreen() : TileGameScreen(BalloonFacts()) {
  // Every 15 degrees from (60, 0), the angle built by repeated additions.
  double a = 0.0;
  for (Point& p : circle) {
    p.x = static_cast<int32_t>(std::trunc(60.0 * std::cos(a)));
    p.y = static_cast<int32_t>(std::trunc(60.0 * std::sin(a)));
    // The step is slightly more than 15 degrees and the results are cut toward zero, so point 4,
    // near 60 degrees, gets x = 29 and not 30. With y growing downward, rising indexes run
    // clockwise on the screen.
    a += 0.261799388;
  }
}

BalloonScreen::~BalloonScreen() {
  for (SharedRef<Animation>& glow : glows_) glow.Release();
}

// --- the screen protocol --------------------------------------------------------

void BalloonScreen::Load() {
  LoadingScreen loading;
  loading.Load();
  loading.Run();

  // The delay lies between 300 and 599.
  commentDelay = 300 + Rand() % 300;
  LoadSounds();
  MakeTileView();
  const char* map = tile_levels::BalloonMap(level);
  if (map) LoadLevel(map, nullptr);
  if (!hero) {
    // Every later step needs a hero; a level without its marker gets one at
    // the camera, as the other 2D games do.
    std::fprintf(stderr, "Wendel Tales: the Balloon level %s has no player marker\n",
                 map ? map : std::to_string(level).c_str());
    EnsureHero(0, true);
  }
  BuildHud(true);

  // The level's left edge goes to the view's left edge.
  if (TileLayer* front = LayerAt(0)) {
    float camera[3];
    tileView->GetCamera(camera);
    Point origin;
    front->ProjectToScreen(&origin, camera, &tileView->GetScreenRect());
    camera[0] += static_cast<float>(origin.x);
    tileView->SetCamera(camera);
  }

  const std::string stem = "Art\\Wendel\\Ball_Wendel_";
  // Right-facing poses start at slot 30 and left-facing ones at slot 0. kPoseCount must therefore
  // stay at 30 or less, or the second loop would overwrite right-facing poses.
  for (int pose = 0; pose < kPoseCount; ++pose) {
    heroAnimations[30 + pose] = Picture((stem + balloon::kPoseNames[pose] + "R.qva").c_str());
  }
  for (int pose = 0; pose < kPoseCount; ++pose) {
    heroAnimations[pose] = Picture((stem + balloon::kPoseNames[pose] + "L.qva").c_str());
  }
  // Fetched now so that a swarm loads nothing during play.
  glows_[0] = Picture(balloon::kGlowLeft);
  glows_[1] = Picture(balloon::kGlowRight);

  hero->SetAnimation(heroAnimations[0], -1);
  // The level opens with the nearest free balloon brought to the hero, wherever the level file
  // placed it. AttachBalloon can return without attaching, hence the test before the move.
  const int nearest = FindNearestBalloon();
  if (nearest >= 0) {
    AttachBalloon(nearest);
    if (heldBalloon) heldBalloon->SetPosition(hero->GetX(), hero->GetY());
  }
  winCountdown = 0;
  IdlePrompt::Disable();
}

void BalloonScreen::Unload() {
  UnloadGame();
  // Both pointers name sprites of the level that has just been unloaded, so they must not be kept
  // for the next one.
  lungeTarget = nullptr;
  heldBalloon = nullptr;
}

void BalloonScreen::Enter() { SetGameMusic(); }

void BalloonScreen::Start() { StartGame(firstUpdate && !isRetry); }

// Returns 0 to go on, 1 once the countdown after a win has run out, -2 when there is no hero or
// the home button was clicked, and -3 when the hero is out of health or below the bottom line.
int BalloonScreen::Update() {
  UpdateButtonsAndCursor();
  if (clock && firstUpdate) {
    firstUpdate = false;
    clock->Start(true);
    // A Space press made before the game began does not count.
    if (GraphicsManager* gm = GetGraphicsManager()) gm->WasKeyPressed(games2d::kKeySpace);
  }
  UpdateComments();
  if (!hero) return -2;
  // From the final fall line down the hero takes no more input. The branch further below moves him
  // instead, at maxFallSpeed.
  if (hero->GetY() < kFinalFallLine) UpdateHero();
  UpdateBalloons();
  UpdateFallingObjects();
  UpdateBees();
  UpdateFireflies();
  UpdateAnimatedHazards();
  UpdateFans();
  UpdateCamera();
  MarkViewDirty();
  if (hurtFrames != 0) UpdateHurtBlink();

  // The final fall starts on the line itself too: a hero left exactly on
  // it would otherwise never move again.
  if (hero->GetY() >= kFinalFallLine && !gameEnding) {
    StartFinalFall();
  } else if (hero->GetY() >= kFinalFallLine) {
    hero->SetVelocity(0.0f, maxFallSpeed);
    hero->Invalidate();
    hero->ApplyVelocity();
  }

  if (health <= 0.0f || hero->GetY() > kBottomLine) {
    Play(games2d::kLoseSound);
    WaitMicroseconds(500000);
    return -3;
  }

  // Winning takes a held balloon and an idle hero above the line, so a leap that merely crosses it
  // does not count. Once winCountdown is set, UpdateBalloons returns at once and the balloon can
  // no longer lose its air.
  if (hero->GetY() < kWinLine && winCountdown == 0 && heldBalloon && holdingBalloon &&
      heroState == kIdle) {
    Play(balloon::kVictory);
    winCountdown = kWinCountdownUpdates;
    gameEnding = true;
    int left = 0;
    if (clock) {
      clock->Stop();
      left = clock->TotalSeconds();
    }
    ShowPicture(heldBalloon, 0);
    // The limits are exclusive: 61 seconds give 2000 points, 60 give 1000 and 30 give 500. Without
    // a clock the value stays 0 and gives 500.
    points += left > 60 ? 2000.0f : (left > 30 ? 1000.0f : 500.0f);
    UpdatePointsText();
  } else if (hero->GetY() < kWinCountLine && winCountdown != 0) {
    // The countdown moves only while the hero is above kWinCountLine, and it starts in the update
    // after the win.
    winCountdown -= 1;
    if (winCountdown == 0) return 1;
  }

  if (WasClicked(homeButton)) return -2;
  if (WasClicked(helpButton)) {
    ShowHelpDuringPlay();
    return 0;
  }
  return 0;
}

void BalloonScreen::StartFinalFall() {
  // facing is the copy that UpdateHero took as it began, so a turn made later in that same update
  // is not seen here.
  const SharedRef<Animation>& end = heroAnimations[facing * 30 + kEndGame];
  hero->SetAnimation(end, 0);
  gameEnding = true;
}

// --- the hero -------------------------------------------------------------------

void BalloonScreen::ShowPose(int pose) {
  // Starts the pose at frame 0. Calling it in each update would hold the animation at its start,
  // which is why lasting poses use KeepPose.
  hero->SetAnimation(heroAnimations[g_balloon_hero_facing * 30 + pose], 0);
}

// Carries the current frame over, so repeated calls let the animation run on. Frame 7 carried into
// a pose of 5 frames starts again at 0.
void BalloonScreen::KeepPose(int pose) {
  const SharedRef<Animation>& a = heroAnimations[g_balloon_hero_facing * 30 + pose];
  int frame = hero->GetFrame();
  if (!a || frame >= a->GetFrameCount()) frame = 0;
  hero->SetAnimation(a, frame);
}

bool BalloonScreen::HeroReachedLastFrame() const { return ReachedLastFrame(*hero); }

// Either UpdateHeroAction or the free movement below chooses the velocity. It is applied once at
// the end, and the held balloon is then set on the hero's new position.
void BalloonScreen::UpdateHero() {
  hero->MarkDirty();
  hero->Invalidate();
  facing = g_balloon_hero_facing;
  float ay = kGravity;
  if (holdingBalloon) {
    // A lift of 4 gives -0.2, the same pull that is used when no balloon object is at hand.
    ay = heldBalloon ? -0.05f * heldBalloon->lift : -0.2f;
  } else if (fallPhase == 1) {
    ShowPose(kFallPop);
    fallPhase = 2;
    Play(balloon::kFall);
  } else if (fallPhase == 2) {
    if (hero->GetFrame() == 2) Play(balloon::kParachute);
    if (HeroReachedLastFrame()) {
      ShowPose(kFallOpen);
      fallPhase = 0;
    }
  }

  // Asked every update, so a press is used up even when it does nothing.
  GraphicsManager* gm = GetGraphicsManager();
  const bool space = gm && gm->WasKeyPressed(games2d::kKeySpace);
  if (space && !gameEnding && winCountdown == 0 && heroState == kIdle) {
    heroState = kLungeRequested;
    fallPhase = 0;
  }

  if (heroState != kIdle) {
    // The facing is passed by reference, because aiming at a balloon turns the hero.
    UpdateHeroAction(g_balloon_hero_facing);
  } else {
    float vx = hero->GetVelocityX();
    hero->AddVelocity(Drag(vx), ay);
    vx = hero->GetVelocityX();
    float vy = hero->GetVelocityY();
    // Lift also limits the rise: with a lift of 4 the hero climbs at most 4 pixels per update, and
    // a fan that adds lift raises this limit.
    const float lowest = heldBalloon ? -heldBalloon->lift : -kDefaultLift;
    if (vy < lowest) {
      vy = lowest;
    } else if (vy > maxFallSpeed) {
      vy = maxFallSpeed;
    }
    if (vx < -kMaxSideSpeed) {
      vx = -kMaxSideSpeed;
    } else if (vx > kMaxSideSpeed) {
      vx = kMaxSideSpeed;
    } else if (vx > -0.5f && vx < 0.5f) {
      vx = 0.0f;
    }
    // Keys come after drag and limits, so a held key gives full speed at once, and Right wins when
    // both are down. After release, drag takes 0.4 per update, and from 5 the hero stops in the
    // 12th update.
    if (KeyDown(games2d::kKeyLeft)) vx = -kMaxSideSpeed;
    if (KeyDown(games2d::kKeyRight)) vx = kMaxSideSpeed;
    const float x = hero->GetX();
    // A step that would cross an edge is dropped, not shortened: at x = 50 with a speed of -5 the
    // hero stays at 50.
    if (x + vx < kLeftEdge || x + vx > kRightEdge) vx = 0.0f;
    hero->SetVelocity(vx, vy);
    // At zero speed the facing is left alone, so the hero keeps looking the way he last moved.
    if (vx > 0.0f) {
      g_balloon_hero_facing = 1;
    } else if (vx < 0.0f) {
      g_balloon_hero_facing = 0;
    }
    if (holdingBalloon) {
      fallPhase = 1;
      KeepPose(kRising);
    } else if (fallPhase == 0) {
      KeepPose(kFallOpen);
    }
  }

  hero->ApplyVelocity();
  if (heldBalloon) {
    heldBalloon->Invalidate();
    heldBalloon->SetPosition(hero->GetX(), hero->GetY());
    heldBalloon->MarkDirty();
  }
}

// lungeTarget must still be set when this is called, since it tells whether the index is out of
// date. Callers clear it afterwards.
void BalloonScreen::Catch(int index, HeroState next) {
  heroState = next;
  holdingBalloon = true;
  TileLayer* layer = HeroLayer();
  // The index must still name the balloon aimed at; sprites may have moved
  // since it was taken.
  LevelPictureObject* wanted = lungeTarget;
  if (layer && wanted && layer->GetSprite(index) != wanted) index = IndexOf(layer, wanted);
  if (index >= 0) AttachBalloon(index);
}

// Runs one step of a leap or a reach and sets the velocity, which UpdateHero then applies. With a
// balloon the path is kLungeRequested, kLunging, kLungeLaunched, kLungeFalling, then kGrabbing on
// a catch or kParachuteOpening on a miss. Without one it is kOpenGrabRequested, kOpenGrabbing,
// then kOpenGrabHolding, kGrabbing or kOpenMissing. Each path ends in kIdle.
void BalloonScreen::UpdateHeroAction(int32_t& facingRef) {
  float ax = 0.0f;
  float ay = kGravity;
  float vx = hero->GetVelocityX();
  float vy = hero->GetVelocityY();
  // A hero who still holds his balloon keeps his vertical speed while he swings. Without one, the
  // request becomes a reach before the switch looks at it.
  if (holdingBalloon) {
    ay = 0.0f;
  } else if (heroState == kLungeRequested) {
    heroState = kOpenGrabRequested;
  }
  TileLayer* layer = HeroLayer();
  // The decisions below branch on the target as it was when this step began.
  LevelPictureObject* const target = lungeTarget;
  const float hx = hero->GetX();
  const float hy = hero->GetY();
  auto aim = [&](int n) {
    lungeTarget = static_cast<LevelPictureObject*>(layer->GetSprite(n));
    targetSpriteIndex = n;
    facingRef = lungeTarget->GetX() - hx < 0.0f ? 0 : 1;
  };
  auto within = [&](const TileObject* b, float wx, float wy) {
    return std::fabs(hx - b->GetX()) < wx && std::fabs(hy - b->GetY()) < wy;
  };
  // The aimed-at balloon caught: held from now on, with a chance of praise.
  auto catchTarget = [&](HeroState next) {
    Catch(targetSpriteIndex, next);
    ay = -0.2f;
    lungeTarget = nullptr;
    if (!positiveCommentPending) RequestPositiveComment(false);
  };
  // The second chance: the nearest free balloon becomes the target and is
  // caught when it lies within wx by wy.
  auto catchNearest = [&](float wx, float wy) {
    const int n = FindNearestBalloon();
    if (n < 0) return false;
    lungeTarget = static_cast<LevelPictureObject*>(layer->GetSprite(n));
    // A balloon out of reach stays in lungeTarget, while a catch clears it. The callers tell a
    // miss from a catch by this.
    if (!within(lungeTarget, wx, wy)) return false;
    Catch(n, kGrabbing);
    ay = -0.2f;
    lungeTarget = nullptr;
    return true;
  };

  switch (heroState) {
    case kLungeRequested: {
      const int n = FindNearestBalloon();
      if (n >= 0) aim(n);
      Play(balloon::kSwing);
      ShowPose(kLunge);
      heroState = kLunging;
      break;
    }
    case kLunging:
      if (HeroReachedLastFrame()) {
        ShowPose(kLungeFall);
        // The state changes before ReleaseBalloon, which plays the popping sound only in kIdle, so
        // a leap lets go of the balloon silently.
        heroState = kLungeLaunched;
        holdingBalloon = false;
        ReleaseBalloon();
        // Facing right, a velocity of (5, -2) becomes (9, -5). kMaxSideSpeed is not applied in
        // this method, so the extra side speed lasts through the leap.
        hero->SetVelocity(facingRef == 1 ? vx + 4.0f : vx - 4.0f, vy - 3.0f);
      }
      break;
    case kLungeLaunched:
      heroState = kLungeFalling;
      break;
    case kLungeFalling:
      if (HeroReachedLastFrame()) {
        if (target) {
          if (within(target, 40.0f, 40.0f)) {
            catchTarget(kGrabbing);
            ShowPose(kLungeGrab);
          } else {
            lungeTarget = nullptr;
            if (catchNearest(30.0f, 30.0f)) ShowPose(kLungeGrab);
            // If there was no free balloon, lungeTarget is null and the state is unchanged. The
            // next update that finds the pose at its last frame then takes the branch without a
            // target and opens the parachute.
            if (lungeTarget) {
              Play(balloon::kParachute);
              ShowPose(kLungeOpen);
              heroState = kParachuteOpening;
              lungeTarget = nullptr;
            }
          }
        } else {
          Play(balloon::kParachute);
          ShowPose(kLungeOpen);
          heroState = kParachuteOpening;
        }
        ax = Drag(vx);
      }
      break;
    case kParachuteOpening:
      ax = Drag(vx);
      if (HeroReachedLastFrame()) {
        heroState = kIdle;
        ShowPose(kFallOpen);
      }
      break;
    case kGrabbing:
      ay = heldBalloon ? -0.05f * heldBalloon->lift : -0.2f;
      ax = Drag(vx);
      if (HeroReachedLastFrame()) {
        ShowPose(kRising);
        heroState = kIdle;
      }
      break;
    case kOpenGrabRequested: {
      const int n = FindNearestBalloon();
      if (n >= 0) aim(n);
      ShowPose(kGrabOpen);
      heroState = kOpenGrabbing;
      break;
    }
    case kOpenGrabbing: {
      // The reach is decided once it shows frame 3; frames that pass faster
      // than the updates, or a reach of fewer frames, decide at the first
      // later frame or at the reach's last frame.
      const SharedRef<Animation>& reach = hero->animation;
      const int frames = reach ? reach->GetFrameCount() : 0;
      const bool decide =
          hero->GetFrame() >= 3 || (frames < 4 && HeroReachedLastFrame());
      if (!decide) break;
      if (target) {
        if (within(target, 50.0f, 50.0f)) {
          catchTarget(kOpenGrabHolding);
        } else {
          catchNearest(40.0f, 30.0f);
          if (lungeTarget) {
            ShowPose(kOpenMiss);
            heroState = kOpenMissing;
            lungeTarget = nullptr;
          }
        }
      } else {
        ShowPose(kOpenMiss);
        heroState = kOpenMissing;
      }
      break;
    }
    case kOpenGrabHolding:
      if (HeroReachedLastFrame()) {
        ShowPose(kRising);
        heroState = kIdle;
      }
      break;
    case kOpenMissing:
      if (HeroReachedLastFrame()) {
        ShowPose(kFallOpen);
        heroState = kIdle;
      }
      break;
    default:
      heroState = kIdle;
      break;
  }

  hero->AddVelocity(ax, ay);
  vx = hero->GetVelocityX();
  vy = hero->GetVelocityY();
  if (vy > maxFallSpeed) vy = maxFallSpeed;
  if (vx > -0.5f && vx < 0.5f) vx = 0.0f;
  const float x = hero->GetX();
  // The arrow keys steer only while the parachute opens. The other action states keep the side
  // speed they began with, less any drag.
  if (heroState == kParachuteOpening) {
    if (KeyDown(games2d::kKeyLeft)) vx = -kMaxSideSpeed;
    if (KeyDown(games2d::kKeyRight)) vx = kMaxSideSpeed;
  }
  if (x + vx < kLeftEdge || x + vx > kRightEdge) vx = 0.0f;
  hero->SetVelocity(vx, vy);
  // The pull uses the speeds after limits and edge tests, so the balloon is drawn to where the
  // hero will really be.
  if (lungeTarget) LungePull(x, vx, vy);
}

// Draws the target into the hero's path to make a catch easier. A moving hero must sweep over the
// target's x in this step. With the hero at (100, 200), velocity (5, 2) and the balloon at (103,
// 170), the balloon goes to (105, 176), and the gap above him shrinks from 30 to 26.
void BalloonScreen::LungePull(float x, float vx, float vy) {
  const float nx = x + vx;
  const float hy = hero->GetY();
  const float tx = lungeTarget->GetX();
  const float ty = lungeTarget->GetY();
  const float d = hy - ty;
  if (vx != 0.0f) {
    const float lo = x < nx ? x : nx;
    const float hi = x < nx ? nx : x;
    if (tx < lo || tx > hi) return;
    if (d >= 0.0f && d < 60.0f) {
      lungeTarget->SetPosition(nx, d <= 4.0f ? hy + vy : ty + 4.0f + vy);
    } else if ((d > -60.0f && d < 0.0f) || d >= 60.0f) {
      // Here the balloon is below the hero or at least 60 pixels above him, so only its x is
      // brought into line.
      lungeTarget->SetPosition(nx, ty);
    }
  } else if (std::fabs(tx - x) < 15.0f && d >= 0.0f && d <= 40.0f) {
    lungeTarget->SetPosition(nx, d <= 2.0f ? hy + vy : ty - 2.0f + vy);
  }
}

// Returns a sprite index, or -1 for none. The index holds only until sprites are added or removed.
// Inactive balloons are skipped because they have been released or hit, and of two equally near
// the lower index wins.
int BalloonScreen::FindNearestBalloon() {
  TileLayer* layer = HeroLayer();
  if (!hero || !layer) return -1;
  float best = kNearBalloonLimit;
  int bestIndex = -1;
  for (int i = 0; i < layer->GetSpriteCount(); ++i) {
    TileObject* s = layer->GetSprite(i);
    if (!s || s == heldBalloon || s->type != kTypeBalloon) continue;
    auto* balloon = dynamic_cast<LevelPictureObject*>(s);
    if (!balloon || !balloon->active) continue;
    const float d2 = Distance2(*hero, *s);
    if (d2 < best) {
      best = d2;
      bestIndex = i;
    }
  }
  return bestIndex;
}

// Moves the balloon to the place just before the hero in the sprite list and keeps heroSpriteIndex
// right. With the hero at 7 and the balloon at 3, removal puts the hero at 6, the balloon goes in
// at 6 and the hero is at 7 again. With the balloon at 10, the hero ends at 8.
void BalloonScreen::AttachBalloon(int index) {
  TileLayer* layer = HeroLayer();
  if (!layer) return;
  // This counted handle keeps the balloon alive between its removal and its insertion.
  SharedRef<TileObject> balloon;
  layer->GetSpriteRef(&balloon, index);
  auto* picture = dynamic_cast<LevelPictureObject*>(balloon.Get());
  if (!picture) return;
  // The hero's own place, whatever moved since it was last known.
  if (layer->GetSprite(heroSpriteIndex) != hero.Get()) {
    const int at = IndexOf(layer, hero.Get());
    if (at >= 0) heroSpriteIndex = at;
  }
  if (index < heroSpriteIndex) heroSpriteIndex -= 1;
  layer->RemoveSprite(index);
  layer->InsertSprite(balloon, heroSpriteIndex);
  heldBalloon = picture;
  heroSpriteIndex += 1;
}

void BalloonScreen::ReleaseBalloon() {
  if (!heldBalloon) return;
  if (heroState == kIdle) Play(balloon::kPop);
  // Inactive is what makes UpdateBalloons treat it as drifting. The sprite stays in the layer
  // until its air and its last animation are over.
  heldBalloon->active = false;
  heldBalloon->SetVelocity(0.0f, hero ? hero->GetVelocityY() : 0.0f);
  heldBalloon = nullptr;
  holdingBalloon = false;
}

// Follows the hero only in the direction he moves. In a fall the camera gains 2 pixels per update
// on him until he is at least 50 above its centre, then keeps pace, which leaves more of the view
// below him. Rising mirrors this, and at zero speed the camera rests.
void BalloonScreen::UpdateCamera() {
  if (!tileView || !hero) return;
  float camera[3];
  tileView->GetCamera(camera);
  const float vy = hero->GetVelocityY();
  const float d = hero->GetY() - camera[1];
  if (vy > 0.0f && camera[1] < 7872.0f) {
    const float step = d > -50.0f ? 2.0f : 0.0f;
    if (d > -60.0f) camera[1] += vy + step;
    tileView->SetCamera(camera);
  } else if (vy < 0.0f && camera[1] > 3200.0f) {
    const float step = d < 50.0f ? -2.0f : 0.0f;
    if (d < 60.0f) camera[1] += vy + step;
    tileView->SetCamera(camera);
  }
}

// --- balloons and hits ----------------------------------------------------------

void BalloonScreen::ShowPicture(LevelPictureObject* balloon, int k) {
  if (!balloon) return;
  SharedRef<Animation> picture;
  balloon->GetPicture(&picture, k);
  balloon->SetAnimation(picture, 0);
}

void BalloonScreen::UpdateBalloons() {
  if (winCountdown != 0) return;
  TileLayer* layer = HeroLayer();
  ForEachSpriteDown(layer, [&](int i, TileObject* s) {
    if (s->type != kTypeBalloon) return;
    auto* b = dynamic_cast<LevelPictureObject*>(s);
    if (!b || b->active) return;
    // A released balloon keeps speeding up by its own lift, from the vertical speed the hero had
    // when he let go.
    b->AddVelocity(0.0f, -0.05f * b->lift);
    // One step of the air a turn: a balloon with 240 left deflates in the
    // 241st update, when its air is found at 0.
    if (b->lifeLeft > 0) {
      b->lifeLeft -= 1;
    } else if (b->lifeLeft == 0) {
      ShowPicture(b, 1);
      // -1 marks a balloon whose air is gone and which only waits for its last frame.
      b->lifeLeft = -1;
    } else if (ReachedLastFrame(*b)) {
      b->Invalidate();
      RemoveLevelSprite(layer, i);
      return;
    }
    b->MarkDirty();
    b->Invalidate();
    b->ApplyVelocity();
  });

  LevelPictureObject* b = heldBalloon;
  if (!b) return;
  // A twentieth of the balloon's points is paid in each update it is held, so 10 points add 0.5
  // each time.
  const float p = 0.05f * b->points;
  if (p > 0.0f) {
    points += p;
    UpdatePointsText();
  }
  const float h = b->health;
  if (h > 0.0f) {
    health += h;
    UpdateHealthBar();
  }
  // During a swarm or after the end has begun, the held balloon still pays points and health but
  // loses no air.
  if (gameEnding) return;
  if (b->lifeLeft > 0) {
    b->lifeLeft -= 1;
  } else if (b->lifeLeft == 0) {
    Play(balloon::kDeflate);
    ShowPicture(b, 1);
    b->lifeLeft = -1;
  } else if (ReachedLastFrame(*b)) {
    b->Invalidate();
    // Released before it is removed, so that heldBalloon does not name a sprite that has left the
    // layer. The local b is still needed for the search.
    ReleaseBalloon();
    // Found by identity: the sprite before the hero need not be this one.
    const int at = IndexOf(layer, b);
    if (at >= 0) RemoveLevelSprite(layer, at);
  }
}

// The box is taken in by 8, so touching the rim of a picture is not a hit. An object without an
// animation gets an empty box.
Rect BalloonScreen::FrameBox(const TileObject& object) {
  if (!object.animation) return Rect{};
  Rect r = games2d::BoxOf(object);
  r.Deflate(8);
  return r;
}

Rect BalloonScreen::BalloonBox(const TileObject& balloon) {
  if (!balloon.animation) return Rect{};
  Rect r = games2d::BoxOf(balloon);
  // Whatever the picture shows below the object's own y is left out, so it cannot be hit.
  r.bottom = tile_math::Trunc(balloon.GetY());
  r.Deflate(8);
  return r;
}

// Values 0 and 2 are offsets from the item, 1 and 3 the width and height. An item at (400, 1000)
// with -50, 100, 20, 60 covers x from 350 to 450 and y from 1020 to 1080.
Rect BalloonScreen::ZoneBox(const LevelItem& item) {
  const float dx = item.ValueFloat(0);
  const float w = item.ValueFloat(1);
  const float dy = item.ValueFloat(2);
  const float h = item.ValueFloat(3);
  const float x = item.GetX();
  const float y = item.GetY();
  Rect r;
  r.left = tile_math::Trunc(x + dx);
  r.top = tile_math::Trunc(y + dy);
  r.right = tile_math::Trunc(x + w + dx);
  r.bottom = tile_math::Trunc(y + h + dy);
  return r;
}

bool BalloonScreen::Overlap(const Rect& a, const Rect& b) {
  Rect r;
  return r.Intersect(a, b);
}

void BalloonScreen::SayHazardComment(Hazard hazard) {
  switch (hazard) {
    case Hazard::kPigeons:
      Say(balloon::kPigeonComment, 0);
      break;
    case Hazard::kBee:
      Say(balloon::kBeeComment, 0);
      break;
    default:
      RequestNegativeComment();
      break;
  }
}

// The air is set to -1 so that UpdateBalloons removes the balloon when its hit picture ends.
// ReleaseBalloon comes last because it clears heldBalloon. The blink started by hurtFrames keeps
// the hit gates shut, so one touch costs health once.
void BalloonScreen::HitHeldBalloon(Hazard hazard) {
  LevelPictureObject* b = heldBalloon;
  if (!b) return;
  b->active = false;
  ShowPicture(b, 2);
  b->lifeLeft = -1;
  hurtFrames = kHurtUpdates;
  health -= static_cast<float>(kHitDamage);
  UpdateHealthBar();
  SayHazardComment(hazard);
  ReleaseBalloon();
}

void BalloonScreen::HitHero(Hazard hazard) {
  health -= static_cast<float>(kHitDamage);
  UpdateHealthBar();
  hurtFrames = kHurtUpdates;
  SayHazardComment(hazard);
  // The hit passes call this only when no balloon is held, and then this call returns at once.
  ReleaseBalloon();
}

// --- falling objects, animated hazards, fans ------------------------------------------

void BalloonScreen::UpdateFallingObjects() {
  TileLayer* layer = HeroLayer();
  if (!layer) return;
  int size[2] = {0, 0};
  layer->GetSize(size);
  const float bottom = static_cast<float>(size[1]) * 32.0f;
  ForEachSpriteDown(layer, [&](int i, TileObject* s) {
    if (s->type != kTypeFalling) return;
    auto* item = dynamic_cast<LevelItem*>(s);
    if (!item) return;
    if (item->active) {
      // Active means still waiting here. An item at y = 1000 with param2 = 300 drops once the hero
      // is above 1300, which includes a hero already higher than the item.
      if (hero->GetY() - item->GetY() < static_cast<float>(item->param2)) {
        item->active = false;
        const int width = item->animation ? item->animation->GetWidth() : 0;
        // The sound follows the picture's width: 86 pixels or less is a flower pot, 87 or more a
        // paint can.
        Play(width < 87 ? balloon::kFlowerPot : balloon::kPaintCan);
      }
      return;
    }
    item->AddVelocity(0.0f, kGravity);
    // At 1.6 per update the fall reaches its top speed of 16 after about ten updates.
    if (item->GetVelocityY() > 16.0f) item->SetVelocity(0.0f, 16.0f);
    item->MarkDirty();
    item->Invalidate();
    item->ApplyVelocity();
    if (item->GetY() > bottom) {
      RemoveLevelSprite(layer, i);
      return;
    }
    if (!HitGatesOpen()) return;
    const Rect box = FrameBox(*item);
    // A held balloon takes the hit in the hero's place. His own box counts only when he has none.
    if (heldBalloon) {
      if (Overlap(box, BalloonBox(*heldBalloon))) HitHeldBalloon(Hazard::kFalling);
    } else if (Overlap(box, FrameBox(*hero))) {
      HitHero(Hazard::kFalling);
    }
  });
}

void BalloonScreen::UpdateAnimatedHazards() {
  TileLayer* layer = HeroLayer();
  ForEachSpriteDown(layer, [&](int, TileObject* s) {
    if (s->type != kTypeHazard) return;
    auto* item = dynamic_cast<LevelItem*>(s);
    if (!item) return;
    const int32_t kind = item->ValueInt(4);
    // Kind 2 has no waiting state, so its zone is tested in each update whatever frame it shows.
    if (kind == 2) item->active = false;
    if (!item->active) {
      // The animation has played out, so the hazard goes back to waiting and can be set off again.
      if ((kind == 0 || kind == 1) && ReachedLastFrame(*item)) {
        item->active = true;
        return;
      }
      const int f = item->GetFrame();
      bool test;
      if (kind == 0) {
        if (f == 6) {
          Play(balloon::kRugShake);
          return;
        }
        test = f >= 23 && f <= 29;
      } else if (kind == 2) {
        test = true;
      } else {
        test = f >= 4 && f <= 10;
      }
      // These hazards harm only a held balloon. Kind 0 does so on frames 23 to 29 and kind 1 on
      // frames 4 to 10, while the movement is at its height.
      if (test && HitGatesOpen() && heldBalloon && Overlap(ZoneBox(*item), BalloonBox(*heldBalloon))) {
        HitHeldBalloon(kind == 1 ? Hazard::kPigeons : Hazard::kRug);
      }
      return;
    }
    const float dy = hero->GetY() - item->GetY();
    const float dx = std::fabs(hero->GetX() - item->GetX());
    const float reach = kind == 0 ? 200.0f : 100.0f;
    // The hero must be below the hazard. With param2 = 200 it starts when he is less than 300
    // pixels under it and within 200 pixels to the side for kind 0, or 100 otherwise.
    if (dy > 0.0f && dy < 1.5f * static_cast<float>(item->param2) && dx < reach) {
      item->active = false;
      item->SetFrame(0);
      if (kind == 1) Play(balloon::kPecking);
    }
  });
}

void BalloonScreen::UpdateFans() {
  TileLayer* layer = HeroLayer();
  NearbySound sound(balloon::kFanBlow, &fanBlowPlaying);
  ForEachSpriteDown(layer, [&](int, TileObject* s) {
    if (s->type != kTypeFan) return;
    auto* item = dynamic_cast<LevelItem*>(s);
    if (!item) return;
    // No hit gates: a fan blows also while the hero blinks or a swarm runs.
    if (heldBalloon && Overlap(BalloonBox(*heldBalloon), ZoneBox(*item))) heldBalloon->lift += 0.2f;
    sound.Hear(*item, *hero);
  });
  sound.End();
}

// --- bees, fireflies, steering ------------------------------------------------------

void BalloonScreen::SteerToward(TileObject* object, float dx, float dy, float accel, float speed) {
  if (!object) return;
  const float len = std::sqrt(dx * dx + dy * dy);
  // An object on its target (or an offset that is not a number) has no
  // direction to turn to: its velocity stays.
  if (!(len > 0.0f)) return;
  const float a = len < accel ? len : accel;
  float ax = dx / len * a;
  float ay = dy / len * a;
  const float vx0 = object->GetVelocityX();
  const float vy0 = object->GetVelocityY();
  // The target lies behind. Instead of braking through zero, the push goes at right angles to the
  // target, on the side the object already drifts to, so it swings round. Velocity (12, 0) with
  // offset (-100, 0) and accel 2 becomes (9.6, -2), which is then scaled back to length 12.
  if (vx0 * ax + vy0 * ay < 0.0f) {
    const float c = vy0 * ax - vx0 * ay;
    const float tx = c >= 0.0f ? -ay : ay;
    const float ty = c >= 0.0f ? ax : -ax;
    ax = tx;
    ay = ty;
    object->SetVelocity(vx0 * 0.8f, vy0 * 0.8f);
  }
  object->AddVelocity(ax, ay);
  const float vx = object->GetVelocityX();
  const float vy = object->GetVelocityY();
  const float v = std::sqrt(vx * vx + vy * vy);
  // A sum of zero length has no direction to scale, so the velocity from before the turn is put
  // back.
  if (!(v > 0.0f) || !std::isfinite(v)) {
    object->SetVelocity(vx0, vy0);
    return;
  }
  object->SetVelocity(vx / v * speed, vy / v * speed);
}

// Chases the point (x, y) until it is nearer than 75 pixels, then sets the object on a circle of
// radius 60 around it. The nearest circle point not behind the movement is taken, so the object
// does not jump backward. When none qualifies, the chase goes on.
void BalloonScreen::SteerAround(TileObject* object, float x, float y) {
  if (!object) return;
  const float dx = x - object->GetX();
  const float dy = y - object->GetY();
  if (dx * dx + dy * dy >= 5625.0f) {
    SteerToward(object, dx, dy, 5.0f, 12.0f);
    return;
  }
  const float vx = object->GetVelocityX();
  const float vy = object->GetVelocityY();
  float best = 5625.0f;
  int found = -1;
  for (int i = 0; i < 24; ++i) {
    const float ex = x + static_cast<float>(circle[i].x) - object->GetX();
    const float ey = y + static_cast<float>(circle[i].y) - object->GetY();
    const float e2 = ex * ex + ey * ey;
    if (vx * ex + vy * ey >= 0.0f && e2 < best) {
      best = e2;
      found = i;
    }
  }
  auto* item = dynamic_cast<LevelItem*>(object);
  if (found < 0 || !item) {
    SteerToward(object, dx, dy, 5.0f, 12.0f);
    return;
  }
  // param1 now holds the place on the circle, and flag tells UpdateFireflies to step along it. For
  // a waiting firefly the same field was the sideways trigger range, which is no longer read once
  // it is inactive.
  item->param1 = found;
  item->flag = true;
  object->SetVelocity(0.0f, 0.0f);
  object->SetPosition(x + static_cast<float>(circle[found].x), y + static_cast<float>(circle[found].y));
}

void BalloonScreen::UpdateBees() {
  TileLayer* layer = HeroLayer();
  NearbySound buzz(balloon::kBeeBuzz, &beeBuzzPlaying);
  ForEachSpriteDown(layer, [&](int i, TileObject* s) {
    if (s->type != kTypeBee) return;
    auto* bee = dynamic_cast<LevelItem*>(s);
    if (!bee) return;
    if (bee->active) {
      if (hero->GetY() - bee->GetY() < static_cast<float>(bee->param2)) bee->active = false;
    } else {
      // Zero velocity marks a bee that has just been woken.
      if (bee->GetVelocityX() == 0.0f && bee->GetVelocityY() == 0.0f) {
        // The dart toward the hero's side.
        if (hero->GetX() - bee->GetX() < 0.0f) {
          bee->SetVelocity(-12.0f, 0.0f);
          bee->flag = false;
        } else {
          bee->SetVelocity(12.0f, 0.0f);
          bee->flag = true;
        }
        // Zero legs left makes the next update choose the first goal. The aim of 0 keeps the bee
        // inside the range tested below until then.
        bee->legFrames = 0;
        bee->wobbleA = 0.0f;
      } else if (bee->legFrames != 0) {
        bee->legFrames -= 1;
        SteerToward(bee, bee->wobbleA - bee->GetX(), bee->wobbleB - bee->GetY(), 2.0f, 12.0f);
      } else {
        // A leg lasts 0 to 63 updates and aims up to 127 pixels further in the bee's direction and
        // up to 255 pixels higher, so bees climb as they cross.
        bee->legFrames = Rand() % 64;
        const int r = Rand() % 128;
        bee->wobbleA = bee->flag ? bee->GetX() + static_cast<float>(r) : bee->GetX() - static_cast<float>(r);
        bee->wobbleB = bee->GetY() - static_cast<float>(Rand() % 256);
      }
      bee->MarkDirty();
      bee->Invalidate();
      bee->ApplyVelocity();
      // The goal is tested here, not the bee's own place, so a bee goes as soon as its next goal
      // lies far enough outside.
      if (bee->wobbleA < -400.0f || bee->wobbleA > 1200.0f) {
        RemoveLevelSprite(layer, i);
        return;
      }
      if (HitGatesOpen()) {
        const Rect box = FrameBox(*bee);
        if (heldBalloon) {
          if (Overlap(box, BalloonBox(*heldBalloon))) HitHeldBalloon(Hazard::kBee);
        } else if (Overlap(box, FrameBox(*hero))) {
          HitHero(Hazard::kBee);
        }
      }
    }
    buzz.Hear(*bee, *hero);
  });
  buzz.End();
}

void BalloonScreen::MakeGlow(const SharedRef<TileObject>& firefly, TileLayer* layer) {
  auto* source = dynamic_cast<LevelItem*>(firefly.Get());
  if (!source || !layer) return;
  SharedRef<TileObject> glow(new (std::nothrow) LevelItem());
  if (!glow) return;
  auto* g = static_cast<LevelItem*>(glow.Get());
  g->type = kTypeGlow;
  g->SetAnimation(glows_[source->ValueInt(4) != 0 ? 1 : 0], -1);
  g->SetLayer(layer);
  g->SetPosition(source->GetX(), source->GetY());
  g->SetDrawFlags(8);
  // A counted handle: the glow never reads a firefly that has been freed.
  g->followed = firefly;
  layer->AddSprite(glow);
}

// Needs a held balloon and a LevelItem at leaderIndex, which UpdateFireflies has checked. While
// gameEnding is set the hero cannot leap, the balloon keeps its air and no second swarm starts.
// hurtFrames keeps the hit gates shut for the same 210 updates.
void BalloonScreen::StartSwarm(int leaderIndex, TileLayer* layer) {
  SharedRef<TileObject> leaderRef;
  layer->GetSpriteRef(&leaderRef, leaderIndex);
  auto* leader = static_cast<LevelItem*>(leaderRef.Get());
  leader->active = false;
  leader->wobbleA = heldBalloon->GetX();
  leader->wobbleB = heldBalloon->GetY() - 50.0f;
  leader->legFrames = kSwarmUpdates;
  Say(balloon::kSwarmComment, 0);
  gameEnding = true;
  hurtFrames = kSwarmUpdates;
  ShowPicture(heldBalloon, 0);
  heldBalloon->lifeLeft = kSwarmAir;
  // The leader is steered at once toward a point 50 pixels above the balloon's own position, the
  // centre that the whole swarm circles.
  SteerAround(leader, leader->wobbleA, leader->wobbleB);
  MakeGlow(leaderRef, layer);
  const int32_t direction = leader->ValueInt(4);
  SharedRef<Animation> look;
  leader->GetAnimation(&look);
  for (int k = 0; k < 8; ++k) {
    // Followers start higher and further out one after another. For k = 2, d is 264, so that one
    // starts 164 pixels to the side and 264 above the leader.
    const float d = 200.0f + 32.0f * static_cast<float>(k);
    SharedRef<TileObject> followerRef(new (std::nothrow) LevelItem());
    if (!followerRef) continue;
    auto* f = static_cast<LevelItem*>(followerRef.Get());
    f->type = kTypeFirefly;
    f->SetValueInt(4, direction);
    f->active = false;
    f->wobbleA = leader->wobbleA;
    f->wobbleB = leader->wobbleB;
    // The leader leaves after 210 updates, and the followers after 217, 224 and so on up to 266,
    // so the swarm departs in a line.
    f->legFrames = 217 + 7 * k;
    const float side = direction != 0 ? -(d - 100.0f) : d - 100.0f;
    f->SetPosition(leader->GetX() + side, leader->GetY() - d);
    f->SetAnimation(look, -1);
    f->SetLayer(layer);
    layer->AddSprite(followerRef);
    MakeGlow(followerRef, layer);
  }
}

void BalloonScreen::UpdateFireflies() {
  TileLayer* layer = HeroLayer();
  if (!layer) return;
  NearbySound swarm(balloon::kSwarm, &fireflySwarmPlaying);
  // Sprites appended during the pass (a new swarm) wait for the next one.
  for (int i = layer->GetSpriteCount() - 1; i >= 0; --i) {
    if (i >= layer->GetSpriteCount()) continue;
    TileObject* s = layer->GetSprite(i);
    if (!s || s->type != kTypeFirefly) continue;
    auto* fly = dynamic_cast<LevelItem*>(s);
    if (!fly) continue;
    const int32_t direction = fly->ValueInt(4);
    if (!fly->active) {
      // legFrames is positive while the firefly chases or circles, 0 in the update it departs, and
      // negative while it flies out of view.
      if (fly->legFrames > 0) {
        if (heldBalloon) {
          const float bx = heldBalloon->GetX();
          const float by = heldBalloon->GetY() - 50.0f;
          if (fly->flag) {
            int32_t index = fly->param1 + (direction != 0 ? -1 : 1);
            // Keeps the index from 0 to 23 in both directions: stepping back from 0 gives -1,
            // which becomes 23. One point per update makes a full round in 24 updates.
            index = ((index % 24) + 24) % 24;
            fly->param1 = index;
            fly->SetVelocity(0.0f, 0.0f);
            fly->SetPosition(bx + static_cast<float>(circle[index].x), by + static_cast<float>(circle[index].y));
          } else {
            fly->wobbleA = bx;
            fly->wobbleB = by;
            SteerAround(fly, fly->wobbleA, fly->wobbleB);
          }
        }
        fly->legFrames -= 1;
      } else if (fly->legFrames == 0) {
        // The leader gets here first and hands play back to the hero while the followers still
        // circle. The pass over the glows below then removes them in this same update.
        gameEnding = false;
        fly->SetVelocity(direction != 0 ? 8.0f : -8.0f, -12.0f);
        fly->legFrames -= 1;
      } else {
        // A departing firefly stays in the layer until it is 30 pixels beyond either side of an
        // 800-pixel width.
        if (fly->GetX() < -30.0f || fly->GetX() > 830.0f) {
          RemoveLevelSprite(layer, i);
          continue;
        }
        fly->legFrames -= 1;
      }
      fly->MarkDirty();
      fly->Invalidate();
      fly->ApplyVelocity();
    } else if (heldBalloon && !gameEnding && heroState == kIdle) {
      const double dy = std::fabs(hero->GetY() - fly->GetY());
      const double dx = std::fabs(hero->GetX() - fly->GetX());
      // Three times a stored parameter does not fit 32 bits for every file.
      if (dy < 3.0 * static_cast<double>(fly->param2) && dx < 3.0 * static_cast<double>(fly->param1)) {
        StartSwarm(i, layer);
      }
    }
    swarm.Hear(*fly, *hero);
  }
  swarm.End();

  ForEachSpriteDown(layer, [&](int i, TileObject* s) {
    if (s->type != kTypeGlow) return;
    auto* glow = dynamic_cast<LevelItem*>(s);
    TileObject* firefly = glow ? glow->followed.Get() : nullptr;
    // A firefly that has left the layer is held by its glow alone; a glow
    // from a level file follows nothing.
    const bool followed = firefly && glow->followed.RefCount() > 1 && firefly->GetLayer() == layer;
    // This runs after the fireflies have taken their new places, so a glow does not lag behind the
    // one it follows.
    if (gameEnding && followed) {
      s->MarkDirty();
      s->Invalidate();
      s->SetPosition(firefly->GetX(), firefly->GetY());
    } else {
      RemoveLevelSprite(layer, i);
    }
  });
}
