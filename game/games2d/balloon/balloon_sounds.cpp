/*
 * Constant data for the Balloon game, with no functions. The sound list and the comment tables
 * have the shapes that TileGameFacts takes, so TileGameScreen can register and release the sounds
 * and UpdateComments can draw its lines. The names in the three line lists also appear in the
 * sound list, and a line added to one of them needs an entry there too if it is to be registered.
 * Counts are written by hand beside the arrays, so the two must change together.
 */
#include "game/games2d/balloon/balloon_sounds.h"

namespace balloon {

// Each entry pairs a path with the loop flag that LoadSounds hands to the sound database; only the
// bee's buzz has it set. The array carries no end marker, so a loop over it relies on a separate
// count, and a count above 58 would read past the end. Removing an entry without lowering the size
// leaves a last element with a null name.
const games2d::GameSound kSounds[58] = {
    {"Sounds\\Balloon\\Voice\\ball_intro1_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\ball_intro2_VO.wav", false},
    {"Sounds\\Balloon\\ball_window_open.wav", false},
    {"Sounds\\Balloon\\ball_balloon_pop.wav", false},
    {"Sounds\\Balloon\\Ball_flowerpot_falling.wav", false},
    {"Sounds\\Balloon\\ball_nearsightbee_buzz.wav", true},
    {"Sounds\\Balloon\\ball_paintcan_falling.wav", false},
    {"Sounds\\Balloon\\ball_parachute_deploy.wav", false},
    {"Sounds\\Balloon\\ball_rug_shake.wav", false},
    {"Sounds\\Balloon\\ball_wen_victory.wav", false},
    {"Sounds\\Balloon\\ball_wendel_fall.wav", false},
    {"Sounds\\Balloon\\ball_wendel_swing.wav", false},
    {"Sounds\\Balloon\\ball_balloon_deflate.wav", false},
    {"Sounds\\Balloon\\ball_window_close.wav", false},
    {"Sounds\\Gen\\Gen_apple_getpoints.wav", false},
    {"Sounds\\Gen\\Gen_banana_getpoints.wav", false},
    {"Sounds\\Gen\\Gen_cherry_getpoints.wav", false},
    {"Sounds\\Gen\\Gen_grapes_getpoints.wav", false},
    {"Sounds\\Gen\\Gen_melon_getpoints.wav", false},
    {"Sounds\\Gen\\Gen_sberry_getpoints.wav", false},
    {"Sounds\\Gen\\gen_health_increase.wav", false},
    {"Sounds\\Gen\\gen_health_decrease.wav", false},
    {"Sounds\\Gen\\gen_health_powerup.wav", false},
    {"Sounds\\Gen\\gen_health_warning.wav", false},
    {"Sounds\\Gen\\gen_you_lose.wav", false},
    {"Sounds\\Gen\\Gen_aff01_VO.wav", false},
    {"Sounds\\Gen\\Gen_aff02_VO.wav", false},
    {"Sounds\\Gen\\Gen_aff03_VO.wav", false},
    {"Sounds\\Gen\\Gen_aff04_VO.wav", false},
    {"Sounds\\Gen\\Gen_aff05_VO.wav", false},
    {"Sounds\\Gen\\Gen_aff06_VO.wav", false},
    {"Sounds\\Gen\\Gen_aff07_VO.wav", false},
    {"Sounds\\Gen\\Gen_aff08_VO.wav", false},
    {"Sounds\\Gen\\Gen_lose01_VO.wav", false},
    {"Sounds\\Gen\\Gen_lose02_VO.wav", false},
    {"Sounds\\Gen\\Gen_lose03_VO.wav", false},
    {"Sounds\\Gen\\Gen_lose04_VO.wav", false},
    {"Sounds\\Gen\\Gen_lose05_VO.wav", false},
    {"Sounds\\Gen\\Gen_lose06_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_negcom01_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_negcom02_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_negcom03_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_negcom04_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_negcom05_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_neutralcom01_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_neutralcom02_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_neutralcom03_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_neutralcom04_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_neutralcom05_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_poscom01_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_poscom02_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_poscom03_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_poscom04_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_poscom05_VO.wav", false},
    {"Sounds\\Balloon\\Voice\\Ball_poscom06_VO.wav", false},
    {"Sounds\\Balloon\\ball_pigeons_pecking.wav", false},
    {"Sounds\\Balloon\\ball_fireflies_swarm.wav", false},
    {"Sounds\\Balloon\\ball_fan_blow.wav", false},
};

namespace {

// poscom05 is the swarm's own line.
const char* const kPraise[13] = {
    "Sounds\\Gen\\Gen_aff01_VO.wav",
    "Sounds\\Gen\\Gen_aff02_VO.wav",
    "Sounds\\Gen\\Gen_aff03_VO.wav",
    "Sounds\\Gen\\Gen_aff04_VO.wav",
    "Sounds\\Gen\\Gen_aff05_VO.wav",
    "Sounds\\Gen\\Gen_aff06_VO.wav",
    "Sounds\\Gen\\Gen_aff07_VO.wav",
    "Sounds\\Gen\\Gen_aff08_VO.wav",
    "Sounds\\balloon\\Voice\\ball_poscom01_VO.wav",
    "Sounds\\balloon\\Voice\\ball_poscom02_VO.wav",
    "Sounds\\balloon\\Voice\\ball_poscom03_VO.wav",
    "Sounds\\balloon\\Voice\\ball_poscom04_VO.wav",
    "Sounds\\balloon\\Voice\\ball_poscom06_VO.wav",
};

// negcom01 and negcom02 belong to the bees and the pigeons.
const char* const kCommiseration[9] = {
    "Sounds\\Gen\\Gen_lose01_VO.wav",
    "Sounds\\Gen\\Gen_lose02_VO.wav",
    "Sounds\\Gen\\Gen_lose03_VO.wav",
    "Sounds\\Gen\\Gen_lose04_VO.wav",
    "Sounds\\Gen\\Gen_lose05_VO.wav",
    "Sounds\\Gen\\Gen_lose06_VO.wav",
    "Sounds\\balloon\\Voice\\ball_negcom03_VO.wav",
    "Sounds\\balloon\\Voice\\ball_negcom04_VO.wav",
    "Sounds\\balloon\\Voice\\ball_negcom05_VO.wav",
};

// Lines for when the comment countdown runs out with neither praise nor commiseration asked for.
// All five neutral recordings in the sound list are here, so none is kept back for a behaviour.
const char* const kNeutral[5] = {
    "Sounds\\balloon\\Voice\\ball_neutralcom01_VO.wav",
    "Sounds\\balloon\\Voice\\ball_neutralcom02_VO.wav",
    "Sounds\\balloon\\Voice\\ball_neutralcom03_VO.wav",
    "Sounds\\balloon\\Voice\\ball_neutralcom04_VO.wav",
    "Sounds\\balloon\\Voice\\ball_neutralcom05_VO.wav",
};

}  // namespace

// The order must follow the fields of CommentTables: praise, commiseration, neutral. The middle
// number is the length used for the random pick: a Rand() of 30 gives 30 % 13 = 4, Gen_aff05, for
// praise, but 30 % 9 = 3, Gen_lose04, for commiseration. Too large a count would read past the
// list, and too small a one would leave its last lines unheard. The last number is the priority
// passed to Say, 8 for commiseration and 0 for the others.
const games2d::CommentTables kComments = {
    {kPraise, 13, 0},
    {kCommiseration, 9, 8},
    {kNeutral, 5, 0},
};

// The position is the pose number, so reordering the names would give poses each other's art. Pose
// 3 facing left, for example, leads to Art\Wendel\Ball_Wendel_LungeL.qva. The extern declaration
// in the header gives this const array external linkage; without it the array would be private to
// this source file.
const char* const kPoseNames[10] = {"Rising",    "FallOpen",  "FallPop",  "Lunge",    "LungeFall",
                                    "LungeGrab", "LungeOpen", "GrabOpen", "OpenMiss", "EndGame"};

}  // namespace balloon
