/*
 * Runs the shared life of a 2D game screen, from loading through play to unloading, with the
 * differences between games read from the stored facts. Loading has an order: the view must exist
 * before LoadLevel or EnsureHero can do anything, and EnsureHero comes after the level because it
 * acts only if no hero was made. During play, request methods set flags and counters that
 * UpdateComments later turns into speech, while health and points are pushed into the HUD widgets.
 * The widgets and the view are plain pointers owned by the display layer, so UnloadGame clears
 * them once that layer is gone.
 */
#include "game/games2d/kit/tile_game_screen.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "core/random.h"
#include "game/shell/help_screen.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/tiles/tile_math.h"
#include "graphics/tiles/tile_world_view.h"
#include "graphics/ui/button.h"
#include "graphics/ui/clock.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/video/dirty_rects.h"
#include "sound/sound_database.h"

namespace games2d {

namespace {

// Sums of clamped pixel positions and animation offsets stay far inside
// int32, so boxes never overflow.
int32_t AddClamped(int32_t a, int32_t b) {
  // The sum is made in 64 bits, since adding first in int32 could overflow. With 1000000000 and
  // 200000000 the result is held at 1073741823, half the int32 range, which leaves room for the
  // next addition.
  const int64_t s = static_cast<int64_t>(a) + b;
  const int64_t limit = INT32_MAX / 2;
  return static_cast<int32_t>(s > limit ? limit : (s < -limit ? -limit : s));
}

// Accepts null, so the points can be updated before BuildHud has made the label or after
// UnloadGame has cleared it.
void SetText(Button* label, const char* text) {
  if (label) label->SetText(text, 0);
}

}  // namespace

int32_t ToInt(float v, int32_t lo, int32_t hi) {
  // Tested first because every comparison with NaN is false, so it would pass both bounds checks
  // and reach the cast. The 0 is returned even when it lies outside lo..hi.
  if (std::isnan(v)) return 0;
  // Compared in double: every int32 bound is exact there.
  const double d = v;
  if (d <= static_cast<double>(lo)) return lo;
  if (d >= static_cast<double>(hi)) return hi;
  // Only values strictly between the bounds get here, which matters because casting an
  // out-of-range value is undefined. 3.9 becomes 3 and -3.9 becomes -3, while 3e9 has already
  // returned as 2147483647 with the default bounds.
  return static_cast<int32_t>(d);
}

int32_t Pixel(float v) { return ToInt(v, -1000000000, 1000000000); }

Rect BoxAt(const Animation* animation, float x, float y) {
  Rect r;
  if (!animation) return r;
  r.left = AddClamped(tile_math::Trunc(x), animation->BoundsLeft());
  r.top = AddClamped(tile_math::Trunc(y), animation->BoundsTop());
  // Measured from the finished left edge, so the box keeps the animation's width. With x 100.7,
  // bounds left -20 and width 40, left is 80 and right is 120.
  r.right = AddClamped(r.left, animation->GetWidth());
  r.bottom = AddClamped(r.top, animation->GetHeight());
  return r;
}

Rect BoxOf(const TileObject& object) { return BoxAt(object.animation.Get(), object.x, object.y); }

void PlaySound(const char* name) {
  if (SoundDatabase* db = GetSoundDatabase()) db->Play(name);
}

void Say(const char* line, int priority) {
  if (WendelApp* app = GetApp()) app->Say(line, priority);
}

bool KeyHeld(int vk) {
  GraphicsManager* gm = GetGraphicsManager();
  return gm && gm->IsKeyDown(vk);
}

bool KeyPressed(int vk) {
  GraphicsManager* gm = GetGraphicsManager();
  return gm && gm->WasKeyPressed(vk);
}

bool AnimationEnded(const TileObject& object) { return (object.GetAnimFlags() & kAnimLastFrame) != 0; }

void ForEachSpriteDown(TileLayer* layer, const std::function<void(int, TileObject*)>& f) {
  if (!layer) return;
  // The count is read once here, so sprites that f appends are not visited in this pass. Walking
  // down means that removing sprite 4 moves only sprites already visited, and index 3 still names
  // the same one.
  for (int i = layer->GetSpriteCount() - 1; i >= 0; --i) {
    // A removal made by an earlier step may have shortened the list.
    if (i >= layer->GetSpriteCount()) continue;
    if (TileObject* sprite = layer->GetSprite(i)) f(i, sprite);
  }
}

// The facts are copied, but the sound list, the line tables and the strings they point to are not,
// so those must outlive the screen.
TileGameScreen::TileGameScreen(const TileGameFacts& facts) : facts_(facts) { layerId = facts.layer; }

TileGameScreen::~TileGameScreen() {
  for (SharedRef<Animation>& a : heroAnimations) a.Release();
  hero.Release();
}

// Points are kept as a float and lose their fraction only when read: 12.9 is reported as 12.
int TileGameScreen::GetPoints() { return ToInt(points); }

void TileGameScreen::SetPoints(int p) { points = static_cast<float>(p); }

SharedRef<Animation> TileGameScreen::Picture(const char* name) { return LoadPicture(name); }

void TileGameScreen::LoadSounds() {
  SoundDatabase* db = GetSoundDatabase();
  if (!db) return;
  for (int i = 0; i < facts_.soundCount; ++i) {
    db->Load(facts_.sounds[i].name, facts_.sounds[i].loop, 0, 127, 64, -1, -1, -1);
  }
}

void TileGameScreen::MakeTileView() {
  tileView = new TileWorldView();
  const Point origin{0, 0};
  const Size size{800, 600};
  tileView->SetRect(&origin, &size, false, false);
  tileView->RemoveState(kStateTakesMouse);
  AddToOwnLayer(tileView);
}

void TileGameScreen::LoadLevel(const char* mapPath, const char* tileSetPath) {
  if (!tileView || !mapPath) return;
  WendelApp* app = GetApp();
  TileLevelParams params;
  params.mapPath = mapPath;
  params.tileSetPath = tileSetPath;
  params.types = facts_.types;
  params.loadPictures = facts_.levelPictures;
  params.colourFormat = app ? app->GetDisplayImageFormat() : 0;
  params.animations = app ? &app->GetResourceCache() : nullptr;
  // The loader gets the address of commentClock only for games whose facts ask for it to be
  // cleared; the others pass null and keep their value.
  params.commentClock = facts_.levelClearsClock ? &commentClock : nullptr;
  LoadTileLevel(tileView, params, TileLevelHero{&hero, &heroSpriteIndex});
}

void TileGameScreen::BuildHud(bool withClock) {
  const std::string home = hud::kHomeStem;
  const std::string help = hud::kHelpStem;
  homeButton = new PushButton();
  AddImageButton(homeButton, Picture((home + ".qva").c_str()), Picture((home + "Over.qva").c_str()),
                 Picture((home + "Down.qva").c_str()));
  homeButton->SetDrawMode(8);
  homeButton->SetDownDrawMode(4);
  helpButton = new PushButton();
  AddImageButton(helpButton, Picture((help + ".qva").c_str()), Picture((help + "Over.qva").c_str()),
                 Picture((help + "Down.qva").c_str()));
  helpButton->SetDrawMode(8);
  helpButton->SetDownDrawMode(4);

  pointsLabel = new Button();
  AddSprite(pointsLabel, Picture(hud::kPoints));
  Rect client = pointsLabel->GetClientRect();
  client.Deflate(12);
  client.top += 16;
  client.right -= 4;
  pointsLabel->SetClientRect(client);
  pointsLabel->RemoveStyle(4);
  pointsLabel->AddStyle(8);
  pointsLabel->SetFont(LoadFont(hud::kPointsFont));
  // Fills the label at once, so it does not stay blank until the points next change.
  UpdatePointsText();

  if (withClock) {
    clock = new Clock();
    AddSprite(clock, Picture(hud::kTime));
    Rect face = clock->GetClientRect();
    face.Deflate(16);
    face.top += 7;
    clock->SetClientRect(face);
    clock->AddStyle(4 | 8);
    clock->SetFont(LoadFont(hud::kClockFont));
    clock->SetTarget(0, 0, 0);
    clock->SetTime(0, 3, 0);
  }

  healthFrame = new Button();
  AddSprite(healthFrame, Picture(hud::kHealthFrame));
  const Point at = hud::kHealthBarAt;
  const Size size{hud::kHealthBarWidth, hud::kHealthBarHeight};
  // Addresses of the three member pointers, so the loop stores each new bar in its own field. Only
  // the good bar stays visible until UpdateHealthBar makes a choice.
  Button** bars[3] = {&healthBarGood, &healthBarMedium, &healthBarBad};
  const char* art[3] = {hud::kHealthGood, hud::kHealthMedium, hud::kHealthBad};
  for (int i = 0; i < 3; ++i) {
    *bars[i] = new Button();
    AddSprite(*bars[i], Picture(art[i]));
    (*bars[i])->SetRect(&at, &size, false, false);
    if (i > 0) (*bars[i])->RemoveState(kStateVisible);
  }
}

bool TileGameScreen::EnsureHero(int slot, bool addLayer) {
  if (hero || !tileView) return false;
  TileLayer* layer = LayerAt(slot);
  if (!layer && addLayer) {
    SharedRef<TileLayer> fresh(new (std::nothrow) TileLayer());
    if (fresh) {
      // In front of the camera, so the hero is drawn.
      fresh->z = tileView->camera[2] + 1.0f;
      tileView->AddLayer(fresh);
      layer = fresh.Get();
      // Confirms that the view really took the layer. If it did not, the new layer dies with the
      // local reference at the end of this block, and the pointer must not be used below; the hero
      // is then made without a layer.
      if (IndexOfLayer(layer) < 0) layer = nullptr;
    }
  }
  SharedRef<TileObject> made(new (std::nothrow) TileObject());
  if (!made) return false;
  made->SetPosition(tileView->camera[0], tileView->camera[1]);
  if (layer) {
    made->SetLayer(layer);
    // Read before the sprite is added, when the count equals the index the hero is about to get:
    // with 7 sprites present, the hero becomes number 7.
    heroSpriteIndex = layer->GetSpriteCount();
    layer->AddSprite(made);
  }
  hero = made;
  return true;
}

int TileGameScreen::IndexOfLayer(const TileLayer* layer) const {
  if (!tileView || !layer) return -1;
  for (int slot = 0; slot < TileWorldView::kLayerSlots; ++slot) {
    if (tileView->layers[slot].Get() == layer) return slot;
  }
  return -1;
}

void TileGameScreen::UnloadGame() {
  if (WendelApp* app = GetApp()) app->RequestShowCursor();
  if (SoundDatabase* db = GetSoundDatabase()) {
    for (int i = 0; i < facts_.soundCount; ++i) db->Unload(facts_.sounds[i].name);
  }
  Screen::Unload();
  // The layer took the widgets and the view with it.
  homeButton = helpButton = nullptr;
  // Cleared so that later calls such as UpdatePointsText and MarkViewDirty find null and do
  // nothing, instead of touching deleted widgets.
  pointsLabel = healthFrame = healthBarGood = healthBarMedium = healthBarBad = nullptr;
  clock = nullptr;
  tileView = nullptr;
  // Its layer is gone; nothing may reach it through the hero any more.
  hero.Release();
  IdlePrompt::Enable();
}

void TileGameScreen::SetGameMusic() {
  if (WendelApp* app = GetApp()) app->SetMusic(facts_.musicTheme);
}

void TileGameScreen::StartGame(bool sayIntro) {
  WendelApp* app = GetApp();
  // The page, then the word 1 saved.
  if (ShowHelpOnFirstPlay(facts_.completionIndex)) {
    // The help page had its own music and layer, so both are set back to the game's before play
    // begins.
    Enter();
    if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(layerId);
    startDelayUs = kHelpSeenDelayUs;
  }
  if (app) app->RequestHideCursor();
  if (sayIntro && app) {
    const char* line = (Rand() & 1) ? facts_.introLines[0] : facts_.introLines[1];
    if (line) app->Say(line, 64);
  }
  if (startDelayUs != 0) {
    // After the first-play help page, a first attempt waits 500000 / 2 = 250000 microseconds and a
    // retry the full 500000. Clearing the delay afterwards keeps a later Start, such as the one
    // from ShowHelpDuringPlay, from waiting again.
    if (!isRetry) startDelayUs /= 2;
    WaitMicroseconds(startDelayUs);
    startDelayUs = 0;
  }
}

void TileGameScreen::ShowHelpDuringPlay() {
  {
    // The inner block destroys the page before the game takes its music and layer back.
    HelpScreen help;
    help.gameId = HelpPageOfGame(facts_.completionIndex);
    help.Load();
    help.Run();
    help.Unload();
  }
  Enter();
  if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(layerId);
  Start();
}

void TileGameScreen::UpdateButtonsAndCursor() {
  WendelApp* app = GetApp();
  if (!app) return;
  app->PlayRolloverPrompt(homeButton, 1);
  app->PlayRolloverPrompt(helpButton, 0);
  app->UpdateCursorVisibility(helpButton, homeButton);
}

void TileGameScreen::MarkViewDirty() {
  if (!tileView) return;
  Rect r = tileView->GetRect();
  AddDirtyRect(&r, true, false, nullptr, 0);
}

void TileGameScreen::RequestPositiveComment(bool force) {
  // A negative clock marks the quiet time after a spoken line, when requests are dropped, not
  // queued. Praise also gives way to a commiseration already waiting.
  if (commentClock < 0 || negativeCommentPending) return;
  // The mask tests three bits, so about one unforced request in eight passes: 17 & 14 is 0 and
  // goes on, 18 & 14 is 2 and is dropped. The delay set below is 15 to 29 updates.
  if (!force && (Rand() & 14) != 0) return;
  positiveCommentPending = true;
  commentDelay = 15 + Rand() % 15;
}

void TileGameScreen::RequestNegativeComment() {
  if (commentClock < 0) return;
  negativeCommentPending = true;
  // Praise has to be dropped here because UpdateComments looks at its flag first and would speak
  // it instead.
  positiveCommentPending = false;
  commentDelay = 0;
}

void TileGameScreen::UpdateComments() {
  commentClock += 1;
  commentDelay -= 1;
  commentGap -= 1;
  if (commentDelay > 0 || commentGap > 0) return;
  const CommentTables& t = facts_.comments;
  // The request methods never leave both flags set. With neither set, the countdown has simply run
  // out and a neutral line is due.
  const CommentLines& kind =
      positiveCommentPending ? t.praise : (negativeCommentPending ? t.commiseration : t.neutral);
  // An empty list says nothing and avoids a remainder by zero, yet the counters below are still
  // reset as if a line had been spoken.
  if (kind.count > 0 && kind.lines) {
    const char* line = kind.lines[Rand() % kind.count];
    if (WendelApp* app = GetApp()) app->Say(line, kind.priority);
  }
  commentGap = kCommentGapUpdates;
  positiveCommentPending = false;
  negativeCommentPending = false;
  // The clock gains one per update, so requests are accepted again after 105 updates. Without any
  // request the next neutral line follows 300 to 599 updates after this one.
  commentClock = -kCommentRefuseUpdates;
  commentDelay = 300 + Rand() % 300;
}

void TileGameScreen::UpdatePointsText() {
  // The longest int32 text, -2147483648, needs 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(ToInt(points)));
  SetText(pointsLabel, text);
}

void TileGameScreen::UpdateHealthBar() {
  const float r = maxHealth != 0.0f ? health / maxHealth : 0.0f;
  Button* bars[3] = {healthBarGood, healthBarMedium, healthBarBad};
  // NaN counts as no health left.
  if (!(r > 0.0f)) {
    for (Button* b : bars) {
      if (b) b->RemoveState(kStateVisible);
    }
    return;
  }
  // Health 225 of 300 gives 0.75 * 185 = 138.75, so 138 pixels. Health 450 of 300 would give 277
  // and is held at 185.
  const int32_t width = ToInt(r * static_cast<float>(hud::kHealthBarWidth), 0, hud::kHealthBarWidth);
  int shown = 0;
  if (r > 0.5f) {
    shown = 0;
  } else if (r > 0.25f) {
    shown = 1;
  } else {
    // Sounds on every call with the ratio above 0 and at most 0.25, so how often the caller
    // updates the bar decides how often it is heard. A ratio of exactly 0.5 shows the medium bar,
    // and exactly 0.25 the bad one.
    if (SoundDatabase* db = GetSoundDatabase()) db->Play(kHealthWarningSound);
    shown = 2;
  }
  for (int i = 0; i < 3; ++i) {
    if (!bars[i]) continue;
    if (i == shown) {
      bars[i]->AddState(kStateVisible);
      const Point at = hud::kHealthBarAt;
      const Size size{width, hud::kHealthBarHeight};
      bars[i]->SetRect(&at, &size, false, false);
    } else {
      bars[i]->RemoveState(kStateVisible);
    }
  }
}

void TileGameScreen::UpdateHurtBlink() {
  // Two updates with the flag and two without, by the low two bits: counting down from 8, the flag
  // is on at 8, off at 7 and 6, and on at 5 and 4. Call this only while hurtFrames is above zero,
  // or the count goes negative and the blinking does not end.
  if (hero) hero->SetDrawFlags((hurtFrames & 3) <= 1 ? 8u : 0u);
  hurtFrames -= 1;
  // The count of 1 has just set the flag, so it must be cleared here or the hero would keep it.
  if (hurtFrames == 0 && hero) hero->SetDrawFlags(0);
}

void TileGameScreen::RemoveLevelSprite(TileLayer* layer, int index) {
  if (!layer) return;
  layer->RemoveSprite(index);
  // Both indices name sprites of the hero's layer.
  TileLayer* heroLayer = HeroLayer();
  if (heroLayer && layer != heroLayer) return;
  // Sprites behind the removed one move down by one: with the hero at 7, removing 3 makes it 6,
  // and removing 9 changes nothing. A target of -1, meaning none, is never below a valid index and
  // so stays -1.
  if (index < heroSpriteIndex) heroSpriteIndex -= 1;
  if (index < targetSpriteIndex) targetSpriteIndex -= 1;
}

TileLayer* TileGameScreen::LayerAt(int slot) const {
  if (!tileView || slot < 0 || slot >= TileWorldView::kLayerSlots) return nullptr;
  return tileView->layers[slot].Get();
}

TileLayer* TileGameScreen::HeroLayer() const { return hero ? hero->GetLayer() : nullptr; }

int TileGameScreen::IndexOf(TileLayer* layer, const TileObject* object) {
  if (!layer || !object) return -1;
  // Compares addresses, not contents, and looks through the list from the start, so the cost grows
  // with the number of sprites.
  for (int i = 0; i < layer->GetSpriteCount(); ++i) {
    if (layer->GetSprite(i) == object) return i;
  }
  return -1;
}

}  // namespace games2d
