// The names the Roof game plays: its 55 registered sounds (in the order
// Load registers and Unload releases them), its voice-comment tables and
// the effects and lines its behaviours play by name. Names are compared
// without regard to case.
#pragma once

#include "game/games2d/kit/tile_game_screen.h"

namespace roof {

constexpr int kSoundCount = 55;
extern const games2d::GameSound kSounds[kSoundCount];
extern const games2d::CommentTables kComments;

constexpr const char* kIntro1 = "Sounds\\Roof\\Voice\\roof_intro1_VO.wav";
constexpr const char* kIntro2 = "Sounds\\Roof\\Voice\\roof_intro2_VO.wav";
constexpr const char* kFalconSwoop = "Sounds\\Roof\\roof_falcon_swoop.wav";
constexpr const char* kFalconChirp = "Sounds\\Roof\\roof_falcon_chirp.wav";
constexpr const char* kPartThrob = "Sounds\\Roof\\roof_planepart_throb.wav";
constexpr const char* kVictory = "Sounds\\Roof\\roof_Wen_victory.wav";
constexpr const char* kSkid = "Sounds\\Roof\\roof_skateboard_skid.wav";
constexpr const char* kHitsDeck = "Sounds\\Roof\\roof_wen_hitsdeck.wav";
constexpr const char* kJumpLand = "Sounds\\Roof\\roof_wen_jumpland.wav";
constexpr const char* kSkate = "Sounds\\Roof\\roof_wen_skate.wav";
constexpr const char* kTrampoline = "Sounds\\Roof\\roof_trampoline.wav";
constexpr const char* kElevator = "Sounds\\Roof\\roof_elevator.wav";
constexpr const char* kCrane = "Sounds\\Roof\\roof_crane.wav";
constexpr const char* kHealthPowerUp = "Sounds\\Gen\\gen_health_powerup.wav";
// The fruit sounds, by points.
constexpr const char* kCherry = "Sounds\\Gen\\Gen_cherry_getpoints.wav";
constexpr const char* kBanana = "Sounds\\Gen\\Gen_banana_getpoints.wav";
constexpr const char* kMelon = "Sounds\\Gen\\Gen_melon_getpoints.wav";
constexpr const char* kStrawberry = "Sounds\\Gen\\Gen_sberry_getpoints.wav";
constexpr const char* kApple = "Sounds\\Gen\\Gen_apple_getpoints.wav";
constexpr const char* kGrapes = "Sounds\\Gen\\Gen_grapes_getpoints.wav";
// Lines the behaviours say themselves (the comment scheme never picks them).
constexpr const char* kHelpHint = "Sounds\\Roof\\Voice\\Roof_helpring_VO.wav";
constexpr const char* kPartLine = "Sounds\\Roof\\Voice\\roof_poscom01_VO.wav";

// Art the screen loads by name. The hero's poses: "Art\Wendel\Roof_WenSkt_"
// + name + "L.qva" (facing left) or "R.qva", in pose order.
extern const char* const kPoseNames[14];
// The ten plane parts' icons, part order (bit i of the parts mask is icon i).
extern const char* const kPartIcons[10];
// The distant falcon: fly in, loop, fly out, fly from the left.
extern const char* const kDistantFalconArt[4];
// The attacking falcon: start, stall, end.
extern const char* const kAttackFalconArt[3];

}  // namespace roof
