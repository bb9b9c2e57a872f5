// PipeScreen: the Pipe game. Wendel walks, climbs and jumps through a drain
// built as a tile level, picks up fruit and a plunger, plunges broccoli
// clogs out of the pipe, turns switches that open and close gates, keeps
// clear of flies, ants, inchworms and spiders, and climbs out at the exit.
//
// Update order, once per update: prompts and cursor; the ambient drip;
// comments; the hero; ants, spiders, inchworms, flies; the camera; the view
// redrawn; hurt blink; lost (health 0 or less); Home; Help; the exit.
//
// Levels ("Levels\Pipe_Level<n>.qtw"): object types 1 pick-up (param1 not 0:
// the plunger), 3 clog, 4 the hero, 5 fly, 6 ant, 7 gate (param1: open),
// 8 switch, 10 inchworm, 11 spider. Pick-ups and creatures are looked for in
// the hero's own layer, clogs and switches in view slot 0, gates in slot 1;
// creature walls (attribute 3) are read from slot 0's cells. Cell
// attributes (bits 16-31): any non-zero value is solid underfoot and beside
// him, bits 1 and 2 are floors that stop a climb, bit 8 is a ladder, 12 is
// the exit. Cells outside a layer's grid read 0.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/shared_ref.h"
#include "game/games2d/kit/tile_game_screen.h"
#include "game/games2d/pipe/pipe_sounds.h"

class Animation;
class Button;
class LevelItem;
class TileLayer;
class TileObject;

// The kind of the jump in progress: -1 none, 0 from standing, 1 running.
// One value for the whole program: a game that ends in mid-jump hands its
// kind to the next game's first jump.
extern int32_t g_pipe_jump_kind;
// Updates spent near clogs since the clog hint was last said; never reset.
extern int32_t g_pipe_hint_timer;

class PipeScreen : public games2d::TileGameScreen {
 public:
  enum HeroState : int32_t {
    kStanding = 0,
    kWalking = 1,
    kJumping = 2,
    kIdle = 3,
    kStopping = 4,
    kPlunging = 5,
    kClimbing = 6,
  };
  // Hero animation kinds: index facing x 30 + kind.
  enum Kind : int {
    kClimb = 0,
    kDialTurn,
    kEnd,
    kPlungeStart,
    kPlungeMiddle,
    kPlungeEnd,
    kPlungeStartVertical,
    kPlungeMiddleVertical,
    kPlungeEndVertical,
    kStand,
    kStandToWalk,
    kStandJump,
    kWalkToStand,
    kWalkJump,
    kWalk,
    kIdleAnimation,
    kDialLadder,
  };
  // Object types.
  static constexpr int32_t kTypePickup = 1;
  static constexpr int32_t kTypeClog = 3;
  static constexpr int32_t kTypeFly = 5;
  static constexpr int32_t kTypeAnt = 6;
  static constexpr int32_t kTypeGate = 7;
  static constexpr int32_t kTypeSwitch = 8;
  static constexpr int32_t kTypeInchworm = 10;
  static constexpr int32_t kTypeSpider = 11;
  // Cell attributes.
  static constexpr uint32_t kFloorBits = 1 | 2;
  static constexpr uint32_t kLadderBit = 8;
  static constexpr uint32_t kExit = 12;
  static constexpr uint32_t kCreatureWall = 3;
  static constexpr int kHurtUpdates = 60;
  // Creature leg lengths are kept within this many updates.
  static constexpr int32_t kMaxLeg = 1000000;

  PipeScreen();
  ~PipeScreen() override;

  void Load() override;
  void Unload() override;
  void Enter() override;
  void Start() override;
  int Update() override;

  // --- the hero's movement ---
  void UpdateHero();
  void HeroStanding();
  void HeroWalking();
  void HeroJumping();
  void HeroIdle();
  void HeroStopping();
  void HeroClimbing();
  void CollideWithTiles();
  bool FeetInSolidCell();
  bool CheckLadder();
  void UpdateCamera();

  // --- the hero's interactions ---
  void CheckPickups();
  void CollideWithGates();
  void CollideWithClogs();
  void TryPlunge();
  void HeroPlunging();
  bool TurnSwitchInReach();

  // --- the creatures ---
  void UpdateAnts();
  void UpdateSpiders();
  void UpdateInchworms();
  void UpdateFlies();
  bool CreatureTouchesHero(Rect box, int topInset, int bottomInset, int leftInset, int rightInset);
  bool BounceCreature(LevelItem* creature, Rect box);
  bool InchwormCanTurnSwitch(Rect box);
  bool InchwormTurnSwitch(Rect box);

  // --- level objects ---
  void InitGates();
  void ToggleGates(int32_t linkId);
  // RemoveLevelSprite, then targetSpriteIndex follows the plunged clog in
  // the layer it was found in.
  void RemovePipeSprite(TileLayer* layer, int index);

  // --- look-ups ---
  // The attribute (bits 16-31) of a cell; 0 for no layer.
  static uint32_t AttributeAt(TileLayer* layer, int column, int row);
  // The object's box; without an animation an empty box at its position,
  // which touches nothing.
  static Rect ObjectBox(const TileObject& object);
  // Strictly positive overlap.
  static bool Overlap(const Rect& a, const Rect& b);
  // A creature kind's leg length for a leg parameter (4 x n for
  // inchworms, (4 x n) / 3 for spiders), worked out in 64 bits and kept
  // within 0..kMaxLeg.
  static int32_t LegLength(int32_t type, int32_t param);
  // n x factor in 64 bits, kept within 0..kMaxLeg.
  static int32_t ScaledLeg(int32_t param, int32_t factor);

  // --- fields ---
  Button* plungerIcon = nullptr;
  bool playIntroVoice = true;
  bool hasPlunger = false;
  int32_t heroPhase = 0;
  float walkSpeed = 4.5f;
  int32_t stateTimer = 0;
  bool helpHintGiven = false;
  // The clog being plunged and the layer it was found in: the plunge
  // animates and removes this very sprite, wherever the hero lies.
  SharedRef<TileObject> targetClog;
  SharedRef<TileLayer> targetLayer;

 private:
  struct CreatureKind;
  struct Insets {
    int top, bottom, left, right;
  };

  // Sets the hero's animation of kind k for the current facing, frame 0.
  void Show(int kind);
  bool HeroAnimationEnded() const;
  int HeroBoundsTop() const;
  int HeroHeight() const;
  void SetHeroAnimating(bool on);
  // The push-out of gates and clogs: the hero moves out of the overlap I of
  // his box H along his velocity's signs.
  void PushHeroOut(const Rect& hero, const Rect& overlap);
  void HurtHero(int damage);
  // The first sprite of the layer, from the last down, that is of the type
  // and for which `match` holds; its index in *index.
  template <class Match>
  TileObject* FindDown(TileLayer* layer, int32_t type, int* index, Match match);

  // The first switch of slot 0, from the last down, whose box shrunk by 8
  // overlaps the box; turning it toggles its gates with their sounds.
  TileObject* SwitchUnder(const Rect& box);
  void TurnSwitch(TileObject* sw);

  void UpdateCreatures(const CreatureKind& kind);
  // Steps 3 to 9 of a creature's update; false when a closed gate holds it
  // (the pass ends).
  bool MoveCreature(const CreatureKind& kind, LevelItem* creature, const Rect& box, Insets insets,
                    bool* sounded);
  void StartLeg(const CreatureKind& kind, LevelItem* creature);
  void ShowCreatureDirection(const CreatureKind& kind, LevelItem* creature);
  // An inchworm's update; false when the pass ends.
  bool UpdateInchworm(const CreatureKind& kind, LevelItem* worm, const Rect& box, bool* sounded);
  SharedRef<Animation> Art(const char* name) const;

  // The creatures' and the plunged clog's pictures, fetched by Load so
  // that nothing is read from disk during play.
  SharedRef<Animation> creatureArt_[pipe_game::kCreaturePictureCount];
  SharedRef<Animation> plungedArt_[4];
};
