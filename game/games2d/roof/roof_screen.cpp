/*
 * Runs a roof level from loading to its end. Load builds the map, the hero, his poses and the
 * falcon sprites, and Update then advances them in a fixed order: the machinery sets the hero's
 * velocity or state, the hero moves, and pick-ups, falcon and camera work from where he ended up.
 * partsMask ties the goal together: touched parts add their bits, the full set shows the plane,
 * and bringing them to it starts the countdown to the win. Health running out before that ends the
 * level as lost. The pose art is addressed as facing * 30 + pose throughout.
 */
#include "game/games2d/roof/roof_screen.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "core/random.h"
#include "game/games2d/level_object.h"
#include "game/games2d/roof/roof_sounds.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/movie_screen.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/ui/button.h"
#include "graphics/ui/clock.h"

// Lives outside the screen, and Load does not reset it, so the falcon's timers, the hint's counter
// and the jump's origin carry over from one level to the next.
RoofCarryOver g_roof_carry_over;

namespace {

using games2d::ForEachSpriteDown;
using games2d::PlaySound;
using games2d::Say;

constexpr int32_t kLoseWaitUs = 2500000;
constexpr Point kPartIconsAt{530, 480};

games2d::TileGameFacts RoofFacts() {
  games2d::TileGameFacts f;
  f.completionIndex = 3;
  f.layer = layers::kRoof;
  f.musicTheme = 8;
  f.introLines[0] = roof::kIntro1;
  f.introLines[1] = roof::kIntro2;
  f.comments = roof::kComments;
  f.sounds = roof::kSounds;
  f.soundCount = roof::kSoundCount;
  f.types = TileLevelTypes::kRoof;
  f.levelPictures = false;
  f.levelClearsClock = true;
  return f;
}

// A float from a level file that is not a number counts as nothing.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The sound of a fruit by its points; null below 5.
const char* FruitSound(float p) {
  // The upper bound matters: 120 points sound as the cherry, but 150 or more go on to the banana's
  // test.
  if (p >= 100.0f && p < 150.0f) return roof::kCherry;
  if (p >= 75.0f) return roof::kBanana;
  if (p >= 50.0f) return roof::kMelon;
  if (p >= 25.0f) return roof::kStrawberry;
  if (p >= 10.0f) return roof::kApple;
  if (p >= 5.0f) return roof::kGrapes;
  return nullptr;
}

// The icon of a part whose bit is a single one of the ten; -1 otherwise.
int PartIndex(int32_t bit) {
  for (int i = 0; i < RoofScreen::kPartCount; ++i) {
    // A bit of 4 gives icon 2. A 0, as the plane has, or several bits together match none.
    if (bit == (1 << i)) return i;
  }
  return -1;
}

// A sprite of the falcon kind: hidden at (0, 0) until an appearance places it.
SharedRef<TileObject> MakeFalconSprite(TileLayer* layer, const SharedRef<Animation>& animation) {
  SharedRef<TileObject> sprite(new (std::nothrow) TileObject());
  if (!sprite) return sprite;
  sprite->SetLayer(layer);
  sprite->SetAnimation(animation, -1);
  sprite->flags &= ~kTileObjectVisible;
  return sprite;
}

}  // namespace

RoofScreen::RoofScreen() : TileGameScreen(RoofFacts()) {
  facing = 1;
  health = 300.0f;
  maxHealth = 300.0f;
}

RoofScreen::~RoofScreen() {
  for (SharedRef<Animation>& a : distantFalconAnims) a.Release();
  distantFalcon.Release();
  for (SharedRef<Animation>& a : falconAttackAnims) a.Release();
  falcon.Release();
}

// Keeps the level within what the falcon needs: it is a divisor for the pauses and, less one, an
// index into three damages.
int32_t RoofScreen::FalconLevel() const { return std::clamp<int32_t>(level, 1, 3); }

// --- the screen protocol --------------------------------------------------------

void RoofScreen::Load() {
  LoadingScreen loading;
  loading.Load();
  loading.Run();

  winCountdown = 0;
  commentDelay = 300 + Rand() % 300;
  LoadSounds();
  MakeTileView();
  if (const char* map = tile_levels::RoofMap(level)) LoadLevel(map, tile_levels::RoofTileSet(level));
  // Must come before the falcon and the hero are made, as they are put into layers by slot and a
  // map may lack some.
  AddMissingLayers();
  BuildHud(true);

  for (int i = 0; i < kPartCount; ++i) {
    partIcons[i] = new Button();
    AddSprite(partIcons[i], Picture(roof::kPartIcons[i]));
    const Size size{kSizeBounds, kSizeBounds};
    partIcons[i]->SetRect(&kPartIconsAt, &size, false, false);
    // The icon stays in this mode until TouchPart sets mode 0 for the part it stands for.
    partIcons[i]->SetDrawMode(12);
  }

  const std::string stem = "Art\\Wendel\\Roof_WenSkt_";
  for (int pose = 0; pose < kPoseCount; ++pose) {
    heroAnimations[pose] = Picture((stem + roof::kPoseNames[pose] + "L.qva").c_str());
  }
  for (int pose = 0; pose < kPoseCount; ++pose) {
    // The poses facing right start at 30, whatever the number of poses, so kPoseCount must not
    // exceed 30.
    heroAnimations[30 + pose] = Picture((stem + roof::kPoseNames[pose] + "R.qva").c_str());
  }
  for (int i = 0; i < 4; ++i) distantFalconAnims[i] = Picture(roof::kDistantFalconArt[i]);

  if (TileLayer* far = LayerAt(3)) {
    distantFalcon = MakeFalconSprite(far, distantFalconAnims[0]);
    if (distantFalcon) {
      far->InsertSprite(distantFalcon, 0);
      // The hero's index keeps naming him when he shares the layer.
      if (hero && hero->GetLayer() == far) heroSpriteIndex += 1;
    }
  }
  EnsureHero(2, true);
  heroPhase = 0;
  if (hero) {
    hero->SetAnimation(heroAnimations[facing * 30 + kPoseStand], -1);
    float camera[3];
    tileView->GetCamera(camera);
    // Only x follows the hero at the start; the camera keeps its height and depth.
    camera[0] = hero->GetX();
    tileView->SetCamera(camera);
  }

  for (int i = 0; i < 3; ++i) falconAttackAnims[i] = Picture(roof::kAttackFalconArt[i]);
  if (TileLayer* play = LayerAt(2)) {
    falcon = MakeFalconSprite(play, falconAttackAnims[0]);
    if (falcon) play->AddSprite(falcon);
  }
  IdlePrompt::Disable();
}

void RoofScreen::AddMissingLayers() {
  if (!tileView) return;
  float camera[3];
  tileView->GetCamera(camera);
  // Behind the layers there are (equal depths keep their order), and in
  // front of the camera so that what goes there is drawn.
  float z = camera[2] + 1.0f;
  for (int slot = 0; slot < TileWorldView::kLayerSlots; ++slot) {
    if (const TileLayer* layer = LayerAt(slot)) z = std::max(z, layer->z);
  }
  for (int slot = 0; slot < 4; ++slot) {
    if (LayerAt(slot)) continue;
    SharedRef<TileLayer> empty(new (std::nothrow) TileLayer());
    // Without memory the remaining slots stay empty, so users of LayerAt must still accept null.
    if (!empty) return;
    empty->z = z;
    tileView->AddLayer(empty);
  }
}

void RoofScreen::Unload() {
  UnloadGame();
  falcon.Release();
  distantFalcon.Release();
  for (Button*& icon : partIcons) icon = nullptr;
}

void RoofScreen::Enter() { SetGameMusic(); }

void RoofScreen::Start() { StartGame(firstUpdate && !isRetry); }

// Returns 0 to go on, 1 when the win's countdown is over, -2 when the home button is clicked or
// there is no hero, and -3 when health has run out.
int RoofScreen::Update() {
  UpdateButtonsAndCursor();
  if (clock && firstUpdate) {
    firstUpdate = false;
    clock->Start(true);
  }
  UpdateComments();
  if (!hero) return -2;
  // The three machines go before UpdateHero because they only set his velocity and state, and
  // UpdateHero applies them in the same update.
  UpdateElevators();
  UpdateCranes();
  UpdateTrampolines();
  UpdateHero();
  UpdatePickups();
  UpdateFalcon();
  UpdateCamera();
  MarkViewDirty();
  if (hurtFrames != 0) UpdateHurtBlink();

  // Once the win's countdown runs, he can no longer lose.
  if (health <= 0.0f && winCountdown == 0) {
    const int pose = heroState == kStanding ? kPoseStandFall : kPoseRollFall;
    ShowPose(pose);
    PlaySound(games2d::kLoseSound);
    WaitMicroseconds(kLoseWaitUs);
    return -3;
  }
  if (WasClicked(homeButton)) return -2;
  if (WasClicked(helpButton)) ShowHelpDuringPlay();

  // The countdown doubles as the mark that the bonus was given; being nonzero from here on, it
  // keeps this block from running twice.
  if (partsMask == kPlaneComplete && winCountdown == 0) {
    winCountdown = kWinCountdownUpdates;
    PlaySound(roof::kVictory);
    int left = 0;
    if (clock) {
      clock->Stop();
      left = clock->TotalSeconds();
    }
    // By the seconds left: 61 or more give 2000, 45 gives 1000, and 30 or fewer, or no clock, give
    // 500.
    points += left > 60 ? 2000.0f : (left > 30 ? 1000.0f : 500.0f);
    UpdatePointsText();
  }
  // The update that starts the win counts as the first of the thirty.
  if (partsMask == kPlaneComplete && winCountdown != 0) {
    winCountdown -= 1;
    if (winCountdown == 0) return 1;
  }
  return 0;
}

void RoofScreen::ShowPose(int pose) {
  if (hero) hero->SetAnimation(heroAnimations[facing * 30 + pose], 0);
}

void RoofScreen::UpdateCamera() {
  if (!hero || !tileView) return;
  const float vx = hero->GetVelocityX();
  const float hx = hero->GetX();
  float c[3];
  tileView->GetCamera(c);
  if (vx > 0.0f && c[0] < kCameraRightLimit) {
    const float d = hx - c[0];
    // The camera gains 2 pixels an update on the hero until he is 50 behind it, so more of the way
    // ahead comes into view. Between 50 and 60 it keeps his pace, and beyond that it waits for
    // him. The leftward case mirrors this.
    const float step = d > -50.0f ? 2.0f : 0.0f;
    if (d > -60.0f) c[0] += vx + step;
  } else if (vx < 0.0f && c[0] > kCameraLeftLimit) {
    const float d = hx - c[0];
    const float step = d < 50.0f ? -2.0f : 0.0f;
    if (d < 60.0f) c[0] += vx + step;
  }
  tileView->SetCamera(c);
}

// --- pick-ups -------------------------------------------------------------------

Rect RoofScreen::PickupBox() const {
  Rect box = hero ? games2d::BoxOf(*hero) : Rect{};
  box.Deflate(8);
  // A ducking hero is lower, so things at head height pass over him untouched.
  if (duckState != 0) box.top += 40;
  return box;
}

void RoofScreen::UpdatePickups() {
  TileLayer* layer = HeroLayer();
  if (!layer) return;
  const Rect heroBox = PickupBox();
  // Goes from the last sprite to the first, so removing the one at i does not shift those still to
  // be visited.
  ForEachSpriteDown(layer, [&](int i, TileObject* o) {
    if (o->type != kTypePart && o->type != kTypeItem) return;
    auto* item = dynamic_cast<LevelItem*>(o);
    if (!item) return;
    Rect box = games2d::BoxOf(*item);
    Rect touch;
    if (o->type == kTypePart) {
      // As the pick-up rule has it, the plane shows only while the parts
      // are all there and not yet brought to it.
      if (item->param1 != 0 || partsMask == kAllParts) {
        item->flags |= kTileObjectVisible;
      } else {
        item->flags &= ~kTileObjectVisible;
      }
      box.Deflate(12);
      if (touch.Intersect(heroBox, box)) TouchPart(*item, layer, i);
    } else {
      box.Deflate(8);
      if (touch.Intersect(heroBox, box)) CollectItem(*item, layer, i);
    }
  });
}

void RoofScreen::CollectItem(LevelItem& item, TileLayer* layer, int index) {
  const float p = Finite(item.points);
  const float h = Finite(item.health);
  if (const char* sound = FruitSound(p)) PlaySound(sound);
  points += p;
  // Capped at the maximum: 290 and a gain of 25 give 300.
  health = std::min(health + h, maxHealth);
  if (h > 0.0f) PlaySound(roof::kHealthPowerUp);
  if (!positiveCommentPending) RequestPositiveComment(false);
  if (games2d::ToInt(h) != 0) UpdateHealthBar();
  UpdatePointsText();
  // Kept last because the item may not outlive its removal from the layer.
  RemoveLevelSprite(layer, index);
}

// param1 is the part's bit, and 0 marks the plane. Touched before the parts are complete, the
// plane only makes its sound and stays. Touched with all of them, it sets kPlaneComplete, and a
// touch on a later update scores and removes it.
void RoofScreen::TouchPart(LevelItem& part, TileLayer* layer, int index) {
  if (part.param1 == 0 && partsMask == kAllParts) {
    // Brought to the plane; the plane itself is taken in a later update.
    partsMask = kPlaneComplete;
    return;
  }
  partsMask |= part.param1;
  PlaySound(roof::kPartThrob);
  const int icon = PartIndex(part.param1);
  if (icon >= 0) {
    if (partIcons[icon]) partIcons[icon]->SetDrawMode(0);
    if (Rand() & 1) Say(roof::kPartLine, 64);
  }
  // With no health left a part is neither scored nor removed, though its bit is already set.
  if ((part.param1 != 0 || partsMask == kPlaneComplete) && health > 0.0f) {
    if (!positiveCommentPending) RequestPositiveComment(false);
    points += Finite(part.points);
    UpdatePointsText();
    RemoveLevelSprite(layer, index);
  }
}
