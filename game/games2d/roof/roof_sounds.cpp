/*
 * Supplies the Roof game's fixed tables of file names: the sounds to register, the spoken comments
 * by mood, the hero's pose names, and the icon and falcon art. It is data only, with no functions.
 * The three comment arrays stay private here and are reached through kComments, while the other
 * tables are visible outside because the header declares them extern. Order carries meaning, since
 * the header ties positions to poses, parts and falcon phases.
 */
#include "game/games2d/roof/roof_sounds.h"

namespace roof {

// The header's name constants spell out some of these same paths again, so a renamed file has to
// be changed in both places, and in the comment tables below if it is a spoken line. The array
// size is fixed at kSoundCount: a row too many does not compile, but a row too few leaves an empty
// entry at the end, so the constant and the rows change together.
const games2d::GameSound kSounds[kSoundCount] = {
    {"Sounds\\Roof\\Voice\\roof_intro1_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_intro2_VO.wav", false},
    {"Sounds\\Roof\\roof_falcon_flap.wav", false},
    {"Sounds\\Roof\\roof_falcon_swoop.wav", false},
    {"Sounds\\Roof\\roof_falcon_chirp.wav", false},
    {"Sounds\\Roof\\roof_planepart_throb.wav", false},
    {"Sounds\\Roof\\roof_Wen_victory.wav", false},
    {"Sounds\\Roof\\roof_skateboard_skid.wav", false},
    {"Sounds\\Roof\\roof_wen_hitsdeck.wav", false},
    {"Sounds\\Roof\\roof_wen_jumpland.wav", false},
    {"Sounds\\Roof\\roof_wen_skate.wav", false},
    {"Sounds\\Roof\\roof_trampoline.wav", false},
    {"Sounds\\Roof\\roof_elevator.wav", false},
    {"Sounds\\Roof\\roof_crane.wav", false},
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
    {"Sounds\\Roof\\Voice\\Roof_helpring_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_negcom01_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_negcom02_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_negcom03_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_negcom04_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_negcom05_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_neutralcom01_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_neutralcom02_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_neutralcom03_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_neutralcom04_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_neutralcom05_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_poscom01_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_poscom02_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_poscom03_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_poscom04_VO.wav", false},
    {"Sounds\\Roof\\Voice\\roof_poscom05_VO.wav", false},
};

namespace {

// roof_poscom01 is the plane part's own line, so praise has twelve lines.
const char* const kPraise[12] = {
    "Sounds\\Gen\\Gen_aff01_VO.wav",          "Sounds\\Gen\\Gen_aff02_VO.wav",
    "Sounds\\Gen\\Gen_aff03_VO.wav",          "Sounds\\Gen\\Gen_aff04_VO.wav",
    "Sounds\\Gen\\Gen_aff05_VO.wav",          "Sounds\\Gen\\Gen_aff06_VO.wav",
    "Sounds\\Gen\\Gen_aff07_VO.wav",          "Sounds\\Gen\\Gen_aff08_VO.wav",
    "Sounds\\Roof\\Voice\\roof_poscom02_VO.wav", "Sounds\\Roof\\Voice\\roof_poscom03_VO.wav",
    "Sounds\\Roof\\Voice\\roof_poscom04_VO.wav", "Sounds\\Roof\\Voice\\roof_poscom05_VO.wav",
};

// Six general losing lines and five of the Roof game's own make eleven, the count kComments
// repeats.
const char* const kCommiseration[11] = {
    "Sounds\\Gen\\Gen_lose01_VO.wav",          "Sounds\\Gen\\Gen_lose02_VO.wav",
    "Sounds\\Gen\\Gen_lose03_VO.wav",          "Sounds\\Gen\\Gen_lose04_VO.wav",
    "Sounds\\Gen\\Gen_lose05_VO.wav",          "Sounds\\Gen\\Gen_lose06_VO.wav",
    "Sounds\\Roof\\Voice\\roof_negcom01_VO.wav", "Sounds\\Roof\\Voice\\roof_negcom02_VO.wav",
    "Sounds\\Roof\\Voice\\roof_negcom03_VO.wav", "Sounds\\Roof\\Voice\\roof_negcom04_VO.wav",
    "Sounds\\Roof\\Voice\\roof_negcom05_VO.wav",
};

// These lines have no general counterparts in the Gen folder, so the table is shorter than the
// other two.
const char* const kNeutral[5] = {
    "Sounds\\Roof\\Voice\\roof_neutralcom01_VO.wav", "Sounds\\Roof\\Voice\\roof_neutralcom02_VO.wav",
    "Sounds\\Roof\\Voice\\roof_neutralcom03_VO.wav", "Sounds\\Roof\\Voice\\roof_neutralcom04_VO.wav",
    "Sounds\\Roof\\Voice\\roof_neutralcom05_VO.wav",
};

}  // namespace

// Each row pairs a table with its length, written by hand because a bare pointer carries no size.
// Adding a praise line means raising both the array size and the 12 here; a count above the real
// size would let a reader run past the array.
const games2d::CommentTables kComments = {
    {kPraise, 12, 0},
    {kCommiseration, 11, 8},
    {kNeutral, 5, 0},
};

// Entry i belongs to the Pose value i, so the two lists must grow and be reordered together. For
// example kPoseJumpStart is 7 and entry 7 is "JmpSt", which facing left gives the file
// Roof_WenSkt_JmpStL.qva. The clipped spellings are parts of file names and have to stay as they
// are.
const char* const kPoseNames[14] = {"Roll",    "Stand",  "Start",  "DuckD",  "RolDukD", "RolDklp", "RolDukU",
                                    "JmpSt",   "JmpAir", "JmpLnd", "RolFal", "StdFal",  "Stop",    "NeutA"};

// A parts mask of 5 has bits 0 and 2 set and so stands for the ailerons and the engine. Ten icons
// use bits 0 to 9, which together make kAllParts, 1023; kPlaneComplete is the next bit and has no
// icon.
const char* const kPartIcons[10] = {
    "art\\Menu\\Roof_Interface_Ailerons.qva", "art\\Menu\\Roof_Interface_Elevator.qva",
    "art\\Menu\\Roof_Interface_Engine.qva",   "art\\Menu\\Roof_Interface_Flaps.qva",
    "art\\Menu\\Roof_Interface_Fuselage.qva", "art\\Menu\\Roof_Interface_LandGear.qva",
    "art\\Menu\\Roof_Interface_Propellor.qva", "art\\Menu\\Roof_Interface_Rudder.qva",
    "art\\Menu\\Roof_Interface_Seat.qva",     "art\\Menu\\Roof_Interface_Wings.qva",
};

// Four entries, the same number as RoofScreen's distantFalconAnims.
const char* const kDistantFalconArt[4] = {
    "Art\\Falcon\\Roof_Falcon_Din.qva",
    "Art\\Falcon\\Roof_Falcon_Dloop.qva",
    "Art\\Falcon\\Roof_Falcon_Dout.qva",
    "Art\\Falcon\\Roof_Falcon_FlyfromL.qva",
};

// Three entries, the same number as RoofScreen's falconAttackAnims.
const char* const kAttackFalconArt[3] = {
    "Art\\Falcon\\Roof_Falcon_AtckStrt.qva",
    "Art\\Falcon\\Roof_Falcon_AtckStal.qva",
    "Art\\Falcon\\Roof_Falcon_AtckEnd.qva",
};

}  // namespace roof
