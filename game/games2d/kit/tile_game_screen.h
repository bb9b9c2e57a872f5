// TileGameScreen: the common part of the three 2D game screens (Balloon,
// Pipe, Roof). It holds the fields the games share (the tile view, the hero,
// points and health, the HUD widgets, the comment clock) and does what they
// do alike: the level load with each game's loader parameters, the HUD, the
// health bar and hurt blink, the voice-comment scheme with each game's line
// tables, the start sequence with the help page on a first play, the help
// button during play, sprite removal that keeps the indices right, and safe
// conversions and look-ups.
//
// Usage (a game screen derives from it and gives its own facts):
//
//   class PipeScreen : public TileGameScreen {
//    public:
//     PipeScreen() : TileGameScreen(kPipeFacts) { health = maxHealth = 400.0f; }
//     void Load() override {
//       LoadingScreen loading;                 // shown while the level loads
//       loading.Load();
//       loading.Run();
//       commentDelay = 300 + Rand() % 300;
//       LoadSounds();                          // facts().sounds
//       MakeTileView();
//       if (const char* map = tile_levels::PipeMap(level)) LoadLevel(map, nullptr);
//       BuildHud(false);                       // no clock in Pipe
//       ... the game's own widgets, animations, hero ...
//       EnsureHero(0, false);                  // a level without a marker
//     }
//     void Unload() override { UnloadGame(); }
//     void Enter() override { SetGameMusic(); }
//     void Start() override { StartGame(playIntroVoice && !isRetry); }
//     int Update() override {
//       UpdateButtonsAndCursor();
//       UpdateComments();
//       ... the game's behaviours ...
//       MarkViewDirty();
//       if (hurtFrames != 0) UpdateHurtBlink();
//       ...
//       if (WasClicked(homeButton)) return -2;
//       if (WasClicked(helpButton)) ShowHelpDuringPlay();
//       return 0;
//     }
//   };
//
// Every pass over a layer's sprites that may remove some walks down with a
// signed index (ForEachSpriteDown) and removes through RemoveLevelSprite.
// Float values from level files reach integers only through ToInt and
// BoxOf, which clamp before they truncate.
#pragma once

#include <cstdint>
#include <functional>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "game/games2d/tile_level.h"
#include "game/shell/screen.h"

class Animation;
class Button;
class Clock;
class PushButton;
class TileLayer;
class TileObject;
class TileWorldView;

namespace games2d {

// One list of voice lines of the comment scheme; the pick is rand() % count.
struct CommentLines {
  const char* const* lines = nullptr;
  int count = 0;
  int priority = 0;
};

struct CommentTables {
  CommentLines praise;
  CommentLines commiseration;
  CommentLines neutral;
};

struct GameSound {
  const char* name;
  bool loop;
};

// What tells one 2D game from another for the shared code.
struct TileGameFacts {
  int completionIndex = 0;   // SaveData game index (2 Balloon, 1 Pipe, 3 Roof); names the help page
  int layer = 0;             // the screen's display layer
  int musicTheme = 0;
  const char* introLines[2] = {nullptr, nullptr};  // rand() odd: the first
  CommentTables comments;
  const GameSound* sounds = nullptr;  // registered by LoadSounds, released by UnloadGame
  int soundCount = 0;
  TileLevelTypes types = TileLevelTypes::kBalloonPipe;
  bool levelPictures = false;    // the loader loads the pictures of type 2
  bool levelClearsClock = false;  // the loader clears commentClock
};

// The shared HUD art of the 2D games.
namespace hud {
constexpr const char* kHomeStem = "art\\Menu\\BallHome";
constexpr const char* kHelpStem = "art\\Menu\\BallHelp";
constexpr const char* kPoints = "art\\Menu\\BallPoint.qva";
constexpr const char* kTime = "art\\Menu\\BallTime.qva";
constexpr const char* kHealthFrame = "art\\Menu\\Health.qva";
constexpr const char* kHealthGood = "art\\Menu\\HealthGood.qva";
constexpr const char* kHealthMedium = "art\\Menu\\HealthMed.qva";
constexpr const char* kHealthBad = "art\\Menu\\HealthBad.qva";
constexpr const char* kPointsFont = "Art\\Font\\MenuBlackWhite.qvf";
constexpr const char* kClockFont = "Art\\Font\\MenuBlackWhite12.qvf";
constexpr Point kHealthBarAt{342, 554};
constexpr int kHealthBarWidth = 185;
constexpr int kHealthBarHeight = 200;
}  // namespace hud

constexpr const char* kHealthWarningSound = "Sounds\\Gen\\gen_health_warning.wav";
constexpr const char* kLoseSound = "Sounds\\Gen\\gen_you_lose.wav";

// Virtual keys the games read.
constexpr int kKeySpace = 0x20;
constexpr int kKeyEnter = 0x0D;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;

// Rounds toward zero after clamping to lo..hi; NaN gives 0. Every float
// from a level file or from game arithmetic becomes an integer this way.
int32_t ToInt(float v, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX);
// A position or speed as whole pixels, clamped to a billion either way:
// far outside any level, with room left for the box arithmetic.
int32_t Pixel(float v);

// The object box: the current animation's box at the object's position
// (left = trunc(x) + bounds left, top likewise, right and bottom exclusive),
// with positions clamped far outside any level so nothing overflows. Empty
// without an animation.
Rect BoxOf(const TileObject& object);
// The same at another anchor position.
Rect BoxAt(const Animation* animation, float x, float y);

// What every game does by name: a sound effect through the application's
// sound database, a voice line through the application, the keys (held
// now, or pressed since the last question, which takes the press). Each
// does nothing (or answers false) while the application lacks the part.
void PlaySound(const char* name);
void Say(const char* line, int priority);
bool KeyHeld(int vk);
bool KeyPressed(int vk);

// The object's animation reached its last frame in a step since its last
// SetAnimation or SetFrame (an animation of fewer than two frames reports
// it at every step; an object without one never does).
bool AnimationEnded(const TileObject& object);

// Calls f(index, sprite) for every sprite of the layer from the last to the
// first, with a signed index, so f may remove the sprite it is given (and
// only that one or later ones). Nothing for a null layer.
void ForEachSpriteDown(TileLayer* layer, const std::function<void(int, TileObject*)>& f);

class TileGameScreen : public Screen {
 public:
  static constexpr int kHeroAnimationSlots = 60;
  static constexpr int kCommentGapUpdates = 90;
  static constexpr int kCommentRefuseUpdates = 105;
  static constexpr int32_t kHelpSeenDelayUs = 500000;

  explicit TileGameScreen(const TileGameFacts& facts);
  // Releases the hero and the hero animations (the widgets and the view
  // belong to the display layer, which Unload deletes).
  ~TileGameScreen() override;

  int GetPoints() override;
  void SetPoints(int p) override;

  const TileGameFacts& facts() const { return facts_; }

  // --- loading ---
  // Registers the game's sounds (priority 0, volume 127, pan 64).
  void LoadSounds();
  // A new 800 x 600 view at (0, 0) that takes keys but not the mouse, on
  // the screen's layer.
  void MakeTileView();
  // The tile-level loader with this game's parameters and the display's
  // colour format; the tile set is map + ".til" unless tileSetPath is given.
  void LoadLevel(const char* mapPath, const char* tileSetPath);
  // Home and Help buttons, the points display, the clock when asked for,
  // the health frame and the three bars, in that order.
  void BuildHud(bool withClock);
  // When the level gave no hero: a new sprite at the camera's position,
  // appended to the layer in `slot`. With addLayer, a slot without a layer
  // first gets an empty one (so the hero always has a layer); without it an
  // empty slot leaves the hero without a layer. Returns true when a hero
  // had to be made.
  bool EnsureHero(int slot, bool addLayer);
  // The animation of that name from the application's cache.
  static SharedRef<Animation> Picture(const char* name);

  // --- leaving ---
  // Shows the cursor again, releases the game's sounds, deletes the display
  // layer and turns the idle reminders back on.
  void UnloadGame();
  void SetGameMusic();

  // --- the start sequence ---
  // The help page on the player's first game (HelpScreen, then the
  // completion word 1, saved, and a shorter start delay), the hidden cursor,
  // one of the two intro lines when sayIntro, and the start delay (halved
  // on a first attempt) waited out once.
  void StartGame(bool sayIntro);
  // The help button during play: the page, then the game's music, layer
  // and Start again.
  void ShowHelpDuringPlay();

  // --- every update ---
  // The Home and Help roll-over prompts and the cursor watch.
  void UpdateButtonsAndCursor();
  // The view's whole rectangle to the dirty list.
  void MarkViewDirty();
  void RequestPositiveComment(bool force);
  void RequestNegativeComment();
  void UpdateComments();
  void UpdatePointsText();
  // Chooses and sizes the bar by health / maxHealth; the shown width stays
  // within 0..185 whatever health is.
  void UpdateHealthBar();
  void UpdateHurtBlink();
  // Removes the sprite and keeps heroSpriteIndex and targetSpriteIndex on
  // the sprites they name.
  void RemoveLevelSprite(TileLayer* layer, int index);

  // --- look-ups ---
  // The layer in that view slot; null for an empty slot, a slot outside
  // 0-15 or no view.
  TileLayer* LayerAt(int slot) const;
  // The hero's own layer; null without a hero or layer.
  TileLayer* HeroLayer() const;
  // Index of the object in the layer, -1 when it is not there.
  static int IndexOf(TileLayer* layer, const TileObject* object);

  // --- shared fields ---
  PushButton* homeButton = nullptr;
  PushButton* helpButton = nullptr;
  Button* pointsLabel = nullptr;
  Clock* clock = nullptr;
  Button* healthFrame = nullptr;
  Button* healthBarGood = nullptr;
  Button* healthBarMedium = nullptr;
  Button* healthBarBad = nullptr;
  TileWorldView* tileView = nullptr;
  SharedRef<TileObject> hero;
  SharedRef<Animation> heroAnimations[kHeroAnimationSlots];
  int32_t heroState = 0;
  int32_t facing = 0;
  int32_t heroSpriteIndex = 0;
  int32_t targetSpriteIndex = -1;
  float points = 0.0f;
  float health = 300.0f;
  float maxHealth = 300.0f;
  int32_t hurtFrames = 0;
  int32_t commentDelay = 0;
  int32_t commentClock = 0;
  int32_t commentGap = 0;
  bool positiveCommentPending = false;
  bool negativeCommentPending = false;
  bool firstUpdate = true;
  // Set by the creator before Load.
  int32_t level = 1;
  bool isRetry = false;

 private:
  int IndexOfLayer(const TileLayer* layer) const;

  TileGameFacts facts_;
};

}  // namespace games2d
