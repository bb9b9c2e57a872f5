// The names the Pipe game uses: its 54 registered sounds (in the order Load
// registers and Unload releases them), its voice-comment tables, the
// effects its behaviours play by name, the hero's pose files and the level
// objects' pictures it fetches by name. Names are compared without regard
// to case.
#pragma once

#include "game/games2d/kit/tile_game_screen.h"

namespace pipe_game {

constexpr int kSoundCount = 54;
extern const games2d::GameSound kSounds[kSoundCount];
// Praise 13 (eight shared lines, five of the drain), commiseration 11,
// neutral 5.
extern const games2d::CommentTables kComments;

constexpr const char* kIntro1 = "Sounds\\Pipe\\Voice\\drain_intro1_VO.wav";
constexpr const char* kIntro2 = "Sounds\\Pipe\\Voice\\drain_intro2_VO.wav";
constexpr const char* kSwitchFlip = "Sounds\\Pipe\\drain_switch_flip.wav";
constexpr const char* kAntsMove = "Sounds\\Pipe\\drain_ants_move.wav";
constexpr const char* kPlunge = "Sounds\\Pipe\\drain_broc_plunge.wav";
constexpr const char* kFlyBuzz = "Sounds\\Pipe\\drain_fly_buzz.wav";
constexpr const char* kPathwayOpen = "Sounds\\Pipe\\drain_pathway_open.wav";
constexpr const char* kGrabPlunger = "Sounds\\Pipe\\drain_wen_grabplunger.wav";
constexpr const char* kJumping = "Sounds\\Pipe\\drain_wen_jumping.wav";
constexpr const char* kAmbient = "Sounds\\Pipe\\drain_ambient_loop.wav";
constexpr const char* kVictory = "Sounds\\Pipe\\drain_Wen_victory.wav";
constexpr const char* kCherry = "Sounds\\Gen\\Gen_cherry_getpoints.wav";
constexpr const char* kBanana = "Sounds\\Gen\\Gen_banana_getpoints.wav";
constexpr const char* kMelon = "Sounds\\Gen\\Gen_melon_getpoints.wav";
constexpr const char* kStrawberry = "Sounds\\Gen\\Gen_sberry_getpoints.wav";
constexpr const char* kApple = "Sounds\\Gen\\Gen_apple_getpoints.wav";
constexpr const char* kGrapes = "Sounds\\Gen\\Gen_grapes_getpoints.wav";
constexpr const char* kPowerUp = "Sounds\\Gen\\gen_health_powerup.wav";
// The spoken hint near a clog.
constexpr const char* kEnterHint = "Sounds\\Pipe\\Voice\\Pipe_helpenter_VO.wav";

// The hero's pose kinds (index facing x 30 + kind); files
// "Art\Wendel\Pipe_Wen_" + name + "_01.qva".
constexpr int kHeroKinds = 17;
extern const char* const kHeroPoseNames[2][kHeroKinds];
constexpr const char* kHeroPoseStem = "Art\\Wendel\\Pipe_Wen_";

// A clog's pictures while it is plunged, by side.
constexpr const char* kPlungedLeft = "Art\\Pipe Object\\Pipe_Broc_PlungedL_01.qva";
constexpr const char* kPlungedRight = "Art\\Pipe Object\\Pipe_Broc_PlungedR_01.qva";
constexpr const char* kPlungedUp = "Art\\Pipe Object\\Pipe_Broc_PlungedU_01.qva";
constexpr const char* kPlungedDown = "Art\\Pipe Object\\Pipe_Broc_PlungedD_01.qva";
extern const char* const kPlungedPictures[4];

// The creatures' pictures by direction.
constexpr const char* kFlyLeft = "art\\Pipe AI\\Pipe_Fly_Left_01.qva";
constexpr const char* kFlyRight = "art\\Pipe AI\\Pipe_Fly_Right_01.qva";
constexpr const char* kAntLeft = "art\\Pipe AI\\Pipe_Ant_Left_01.qva";
constexpr const char* kAntRight = "art\\Pipe AI\\Pipe_Ant_Right_01.qva";
constexpr const char* kAntUp = "art\\Pipe AI\\Pipe_Ant_Up_01.qva";
constexpr const char* kAntDown = "art\\Pipe AI\\Pipe_Ant_Down_01.qva";
constexpr const char* kSpiderLeft = "art\\Pipe AI\\Pipe_Spidr_Left_01.qva";
constexpr const char* kSpiderRight = "art\\Pipe AI\\Pipe_Spidr_Rght_01.qva";
constexpr const char* kSpiderUp = "art\\Pipe AI\\Pipe_Spidr_Up_01.qva";
constexpr const char* kSpiderDown = "art\\Pipe AI\\Pipe_Spidr_Down_01.qva";
constexpr const char* kInchLeft = "art\\Pipe AI\\Pipe_Inchw_Left_01.qva";
constexpr const char* kInchRight = "art\\Pipe AI\\Pipe_Inchw_Right_01.qva";
constexpr const char* kInchUp = "art\\Pipe AI\\Pipe_Inchw_Up_01.qva";
constexpr const char* kInchDown = "art\\Pipe AI\\Pipe_Inchw_Down_01.qva";
constexpr const char* kInchTurnLeft = "art\\Pipe AI\\Pipe_Inchw_TurnSwchL_01.qva";
constexpr const char* kInchTurnRight = "art\\Pipe AI\\Pipe_Inchw_TurnSwchR_01.qva";
constexpr int kCreaturePictureCount = 16;
extern const char* const kCreaturePictures[kCreaturePictureCount];

// The HUD's plunger picture.
constexpr const char* kPlungerIcon = "art\\Menu\\Pipe_Plunger.qva";

}  // namespace pipe_game
