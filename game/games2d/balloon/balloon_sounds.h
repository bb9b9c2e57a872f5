// The names the Balloon game plays: its 58 registered sounds (in the order
// Load registers and Unload releases them), its voice-comment tables and
// the effects its behaviours play by name. Names are compared without
// regard to case, so "Sounds\balloon\Voice\ball_..." is the sound
// registered as "Sounds\Balloon\Voice\Ball_...".
#pragma once

#include "game/games2d/kit/tile_game_screen.h"

namespace balloon {

extern const games2d::GameSound kSounds[58];
extern const games2d::CommentTables kComments;

constexpr const char* kIntro1 = "Sounds\\Balloon\\Voice\\ball_intro1_VO.wav";
constexpr const char* kIntro2 = "Sounds\\Balloon\\Voice\\ball_intro2_VO.wav";
constexpr const char* kPop = "Sounds\\Balloon\\ball_balloon_pop.wav";
constexpr const char* kFlowerPot = "Sounds\\Balloon\\Ball_flowerpot_falling.wav";
constexpr const char* kBeeBuzz = "Sounds\\Balloon\\ball_nearsightbee_buzz.wav";
constexpr const char* kPaintCan = "Sounds\\Balloon\\ball_paintcan_falling.wav";
constexpr const char* kParachute = "Sounds\\Balloon\\ball_parachute_deploy.wav";
constexpr const char* kRugShake = "Sounds\\Balloon\\ball_rug_shake.wav";
constexpr const char* kVictory = "Sounds\\Balloon\\ball_wen_victory.wav";
constexpr const char* kFall = "Sounds\\Balloon\\ball_wendel_fall.wav";
constexpr const char* kSwing = "Sounds\\Balloon\\ball_wendel_swing.wav";
constexpr const char* kDeflate = "Sounds\\Balloon\\ball_balloon_deflate.wav";
constexpr const char* kPecking = "Sounds\\Balloon\\ball_pigeons_pecking.wav";
constexpr const char* kSwarm = "Sounds\\Balloon\\ball_fireflies_swarm.wav";
constexpr const char* kFanBlow = "Sounds\\Balloon\\ball_fan_blow.wav";
// Voice lines the behaviours say themselves (the comment scheme never
// picks them).
constexpr const char* kBeeComment = "Sounds\\balloon\\Voice\\ball_negcom01_VO.wav";
constexpr const char* kPigeonComment = "Sounds\\balloon\\Voice\\ball_negcom02_VO.wav";
constexpr const char* kSwarmComment = "Sounds\\balloon\\Voice\\ball_poscom05_VO.wav";

// Art the screen loads by name.
constexpr const char* kGlowRight = "Art\\Objects\\Ball_FireFly_GlowQuartR_01.qva";
constexpr const char* kGlowLeft = "Art\\Objects\\Ball_FireFly_GlowQuartL_01.qva";
// The hero's pose names, pose order; files "Art\Wendel\Ball_Wendel_" +
// name + "L.qva" (facing left) or "R.qva".
extern const char* const kPoseNames[10];

}  // namespace balloon
