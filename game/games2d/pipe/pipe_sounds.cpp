/*
 * Holds the constant tables behind the Pipe game's sound and picture names; nothing here runs or
 * touches a file. PipeScreen and the shared game kit work from the tables: sounds are registered
 * and released by row, comment lines are picked from three pools, and pose and picture names lead
 * to animations. The tables are linked by spelling and by position, not by type, so a renamed
 * sound or a moved row still compiles. The header's extern declarations give the public tables
 * external linkage, which namespace-scope constants would otherwise lack.
 */
#include "game/games2d/pipe/pipe_sounds.h"

namespace pipe_game {

// Row order is the order of registration and release. The names repeat the header's constants and
// the comment tables below as separate literals, so a renamed file has to be changed in each
// place. The array's size is fixed by kSoundCount: a row too many fails to compile, but a row too
// few compiles and leaves an empty entry at the end.
const games2d::GameSound kSounds[kSoundCount] = {
    {"Sounds\\Pipe\\Voice\\drain_intro1_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_intro2_VO.wav", false},
    {"Sounds\\Pipe\\drain_switch_flip.wav", false},
    {"Sounds\\Pipe\\drain_ants_move.wav", false},
    {"Sounds\\Pipe\\drain_broc_plunge.wav", false},
    {"Sounds\\Pipe\\drain_fly_buzz.wav", false},
    {"Sounds\\Pipe\\drain_inchworm_move.wav", false},
    {"Sounds\\Pipe\\drain_pathway_open.wav", false},
    {"Sounds\\Pipe\\drain_spider_move.wav", false},
    {"Sounds\\Pipe\\drain_wen_grabplunger.wav", false},
    {"Sounds\\Pipe\\drain_wen_jumping.wav", false},
    {"Sounds\\Pipe\\drain_ambient_loop.wav", false},
    {"Sounds\\Pipe\\drain_Wen_victory.wav", false},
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
    {"Sounds\\Pipe\\Voice\\drain_negcom01_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_negcom02_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_negcom03_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_negcom04_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_negcom05_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_neutralcom01_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_neutralcom02_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_neutralcom03_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_neutralcom04_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_neutralcom05_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_poscom01_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_poscom02_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_poscom03_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_poscom04_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\drain_poscom05_VO.wav", false},
    {"Sounds\\Pipe\\Voice\\Pipe_helpenter_VO.wav", false},
};

namespace {

// Each line here also has a row in kSounds; a new line needs one too, and a new count in
// kComments.
const char* const kPraise[13] = {
    "Sounds\\Gen\\Gen_aff01_VO.wav",
    "Sounds\\Gen\\Gen_aff02_VO.wav",
    "Sounds\\Gen\\Gen_aff03_VO.wav",
    "Sounds\\Gen\\Gen_aff04_VO.wav",
    "Sounds\\Gen\\Gen_aff05_VO.wav",
    "Sounds\\Gen\\Gen_aff06_VO.wav",
    "Sounds\\Gen\\Gen_aff07_VO.wav",
    "Sounds\\Gen\\Gen_aff08_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_poscom01_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_poscom02_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_poscom03_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_poscom04_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_poscom05_VO.wav",
};

// Six shared lines come first, at indices 0 to 5, then the drain's own five at 6 to 10.
const char* const kCommiseration[11] = {
    "Sounds\\Gen\\Gen_lose01_VO.wav",
    "Sounds\\Gen\\Gen_lose02_VO.wav",
    "Sounds\\Gen\\Gen_lose03_VO.wav",
    "Sounds\\Gen\\Gen_lose04_VO.wav",
    "Sounds\\Gen\\Gen_lose05_VO.wav",
    "Sounds\\Gen\\Gen_lose06_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_negcom01_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_negcom02_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_negcom03_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_negcom04_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_negcom05_VO.wav",
};

// Neutral lines are all the drain's own; there is no shared set to draw on.
const char* const kNeutral[5] = {
    "Sounds\\Pipe\\Voice\\drain_neutralcom01_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_neutralcom02_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_neutralcom03_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_neutralcom04_VO.wav",
    "Sounds\\Pipe\\Voice\\drain_neutralcom05_VO.wav",
};

}  // namespace

// The pools are passed as bare pointers, so each length is written by hand and must match its
// array: a larger number would read past the end, a smaller one would leave the last lines
// unheard.
const games2d::CommentTables kComments = {
    {kPraise, 13, 0},
    {kCommiseration, 11, 8},
    {kNeutral, 5, 0},
};

// Columns must follow PipeScreen::Kind exactly. Row 0 serves left and up, row 1 right and down, so
// one facing value covers both axes. For example, facing 1 with kWalkJump (13) is animation 1 x 30
// + 13 = 43 and takes "WlkRJmpR", file "Art\Wendel\Pipe_Wen_WlkRJmpR_01.qva". "DialLadr" stands in
// both rows because that pose has a single picture.
const char* const kHeroPoseNames[2][kHeroKinds] = {
    {"ClimbU", "DialTrnL", "EndL", "PlngStrtL", "PlngMidL", "PlngEndL", "PlngStrtU", "PlngMidU", "PlngEndU",
     "StandL", "Stnd2WlkL", "StndJmpL", "Wlk2StndL", "WlkLJmpL", "WlkL", "NeutAL", "DialLadr"},
    {"ClimbD", "DialTrnR", "EndR", "PlngStrtR", "PlngMidR", "PlngEndR", "PlngStrtD", "PlngMidD", "PlngEndD",
     "StandR", "Stnd2WlkR", "StndJmpR", "Wlk2StndR", "WlkRJmpR", "WlkR", "NeutAR", "DialLadr"},
};

// Directions run left, right, up, down within a creature, but flies have only the first two, so
// the groups start at 0, 2, 6 and 10, with the inchworm's switch-turning pair at 14.
const char* const kCreaturePictures[kCreaturePictureCount] = {
    kFlyLeft,   kFlyRight,   kAntLeft,   kAntRight,   kAntUp,      kAntDown,         kSpiderLeft,      kSpiderRight,
    kSpiderUp,  kSpiderDown, kInchLeft,  kInchRight,  kInchUp,     kInchDown,        kInchTurnLeft,    kInchTurnRight,
};

// Same left, right, up, down order as the creatures; PipeScreen's plungedArt_ has the matching
// four places.
const char* const kPlungedPictures[4] = {kPlungedLeft, kPlungedRight, kPlungedUp, kPlungedDown};

}  // namespace pipe_game
