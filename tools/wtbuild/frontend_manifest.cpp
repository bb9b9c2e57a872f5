/*
 * Holds the tables that say which pictures, sounds, movies and fonts the front end has, where they
 * sit and which screens show them. The Add functions run once, in TheTables, filling a Builder
 * whose lists become one constant table indexed by written path; the lookups at the end hand out
 * pointers and references into it, which stay good until the program ends. Entries keep the given
 * spelling in specPath and a lower-case, forward-slash form in path. Screens refer to buttons by
 * bare name and to backgrounds and pictures by spec path, so a button added once can serve several
 * screens.
 */
#include "tools/wtbuild/frontend_manifest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace wtbuild {

namespace {

// Colours are chosen on the 5-6-5 grid (red and blue in steps of 8, green in
// steps of 4), so the display shows exactly the manifest's sample colours.
constexpr Rgba C(int r, int g, int b) {
  return Rgba{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
}

constexpr Box kFullScreen{0, 0, 800, 600};
// The sample point of a background: inside its top-left corner, where no
// screen puts a widget.
constexpr int kSampleInset = 12;

// Shared art keeps one place on every screen that shows it.
constexpr Box kHomeBox{20, 520, 80, 60};
// The bottom row, y 520 to 580, is shared: Home ends at x 100 and Prev starts at 110, Next ends at
// 690 and Help starts at 700, with the middle box between the pairs.
constexpr Box kHelpBox{700, 520, 80, 60};
constexpr Box kPrevBox{110, 520, 80, 60};
constexpr Box kNextBox{610, 520, 80, 60};
constexpr Box kMiddleBottomBox{340, 520, 120, 60};
// The Yes and No pair stands on both the quit and the try-again screen. Yes starts at x 250, just
// clear of kHeroBox, which ends at 30 + 200 = 230 and covers the same rows; moving either means
// checking the other.
constexpr Box kYesBox{250, 350, 120, 60};
constexpr Box kNoBox{430, 350, 120, 60};
constexpr Box kHeroBox{30, 140, 200, 300};

constexpr Rgba kPagingFace = C(200, 216, 248);

// The index in kGames matters: AddCertificates places the name label by it, so the order must not
// change. HelpPage::gameId counts differently: Air is index 4 here but id 1 there.
struct Game {
  const char* label;     // "Balloon"
  const char* menuName;  // art names: "ball"
  const char* certName;  // certificate art: "ball"
  Rgba paper;
};

// In save-data order: 0 Drive, 1 Pipe, 2 Balloon, 3 Roof, 4 Air.
const Game kGames[5] = {
    {"Drive", "drive", "drive", C(240, 228, 200)}, {"Pipe", "pipe", "pipe", C(224, 240, 216)},
    {"Balloon", "ball", "ball", C(240, 224, 224)}, {"Roof", "roof", "roof", C(224, 228, 248)},
    {"Air", "air", "air", C(240, 240, 208)},
};

// slot counts along the rows of the help grid, from 0 at the top left to 11 at the bottom right.
// Two items may carry the same slot and then get the same box, as the Wendel and Vireola items do
// in slots 1 and 2 of the Air page.
struct HelpItem {
  const char* name;
  const char* caption;
  int slot;
};

// screen is the name FindFrontScreen takes, while picture, play and the item names are file stems
// that AddHelp completes with folder, look suffix and extension. odd is keyed by item name and
// holds the whole over and down names, not just their endings; each must begin with the item name,
// because AddHelp cuts off that many characters.
struct HelpPage {
  int gameId;
  const char* screen;
  const char* title;
  const char* picture;
  const char* play;
  Rgba colour;
  Rgba face;
  std::vector<HelpItem> items;
  // The spellings of the looks of an item, when they differ from "Over"
  // and "Down" (one Roof button mixes them).
  std::map<std::string, std::pair<std::string, std::string>> odd;
};

// Shared by AddHelp, which turns each page into entries and a screen, and HelpScreenName, which
// maps a game id to a screen name. The mixed capitals matter only to specPath; the written paths
// are lower case.
const std::vector<HelpPage>& HelpPages() {
  static const std::vector<HelpPage> pages = {
      {1, "help-air", "Air help", "helpair", "helpairPlayGame", C(72, 128, 200), C(248, 248, 232),
       {{"helpairTurbo", "Turbo", 0},
        {"helpairWeninPlane", "Wendel in the plane", 1},
        {"helpairVirInPlane", "Vireola in the plane", 1},
        {"helpairHealth", "Health", 2},
        {"helpairHealthVir", "Vireola's health", 2},
        {"helpairPoints", "Points", 3},
        {"helpair4Arrow", "Arrow keys", 4},
        {"helpairFruit", "Fruit", 5},
        {"helpairFlower", "Flower", 6},
        {"helpairFalcon", "Falcon", 7},
        {"helpairBalloon", "Water balloon", 8},
        {"helpairTimer", "Timer", 9}},
       {}},
      {4, "help-drive", "Drive help", "Helpdaredevil", "HelpdaredevilStart", C(88, 88, 96), C(232, 240, 248),
       {{"Helpdaredevil4Arrow", "Arrow keys", 0},
        {"HelpdaredevilFalcon", "Falcon", 1},
        {"HelpdaredevilFlower", "Flower", 2},
        {"HelpdaredevilFruit", "Fruit", 3},
        {"HelpdaredevilHealth", "Health", 4},
        {"HelpdaredevilPigeon", "Pigeon", 5},
        {"HelpdaredevilPoints", "Points", 6},
        {"HelpdaredevilWendel", "Wendel's car", 7},
        {"HelpdaredevilTimer", "Timer", 8},
        {"HelpdaredevilTurbo", "Turbo", 9}},
       {}},
      {2, "help-balloon", "Balloon help", "HelpBalloon", "HelpBalloonPlay", C(200, 148, 56), C(248, 240, 216),
       {{"HelpBalloonTimer", "Timer", 0},
        {"HelpBalloon4Arrow", "Arrow keys", 1},
        {"HelpBalloonBee", "Bee", 2},
        {"HelpBalloonFirefly", "Firefly", 3},
        {"HelpBalloonFlower", "Flower", 4},
        {"HelpBalloonFruit", "Fruit", 5},
        {"HelpBalloonHealth", "Health", 6},
        {"HelpBalloonPigeon", "Pigeon", 7},
        {"HelpBalloonPoints", "Points", 8},
        {"HelpBalloonWendel", "Wendel", 9}},
       {}},
      {3, "help-pipe", "Pipe help", "Helpdrain", "HelpdrainPlay", C(56, 100, 56), C(232, 248, 224),
       {{"Helpdrain4Arrow", "Arrow keys", 0},
        {"HelpdrainAnt", "Ant", 1},
        {"HelpdrainBroc", "Broccoli", 2},
        {"HelpdrainFlower", "Flower", 3},
        {"HelpdrainFruit", "Fruit", 4},
        {"HelpdrainHealth", "Health", 5},
        {"helpdrainPlunger", "Plunger", 6},
        {"HelpdrainPoints", "Points", 7},
        {"HelpdrainWendel", "Wendel", 8},
        {"helpdrainSwitch", "Switch", 9}},
       {}},
      {5, "help-roof", "Roof help", "HelpRoof", "HelpRoofPlay", C(152, 68, 112), C(248, 232, 240),
       {{"HelpRoof4Arrow", "Arrow keys", 0},
        {"HelpRoofDiamond", "Diamond ring", 1},
        {"HelpRoofFalcon", "Falcon", 2},
        {"HelpRoofFlower", "Flower", 3},
        {"HelpRoofFruit", "Fruit", 4},
        {"HelpRoofHealth", "Health", 5},
        {"HelpRoofPart", "Plane part", 6},
        {"HelpRoofPlane", "Plane", 7},
        {"HelpRoofPoints", "Points", 8},
        {"HelpRoofWendel", "Wendel", 9},
        {"Helprooftimer", "Timer", 10}},
       {{"Helprooftimer", {"HelprooftimerOver", "Helprooftimerdown"}}}},
  };
  return pages;
}

// Help items sit on a grid of four columns and three rows.
Box HelpSlot(int slot) { return Box{40 + 190 * (slot % 4), 60 + 140 * (slot / 4), 140, 70}; }
// Slot 10 is column 2, row 2 of the full-size grid: x 40 + 380 = 420, y 60 + 280 = 340. That
// lowest row ends at 410, well above this button at 520.
constexpr Box kHelpPlayBox{640, 520, 140, 60};
// The Air and Drive pages open inside their games, whose display is
// 640 x 480: those pages keep to it.
bool HelpIn3DMode(int gameId) { return gameId == 1 || gameId == 4; }
// The same slot numbers on a tighter grid: slot 9 is column 1, row 2, so x 20 + 155 = 175 and y 95
// + 200 = 295. The last column ends at 20 + 465 + 140 = 625, inside the 640 width, and the last
// row at 365, above the Play button at 400.
Box HelpSlot3D(int slot) { return Box{20 + 155 * (slot % 4), 95 + 100 * (slot / 4), 140, 70}; }
constexpr Box kHelpPlayBox3D{480, 400, 140, 60};
constexpr Box kHelpScreen3D{0, 0, 640, 480};

struct Voice {
  const char* specPath;
  const char* words;
};

// What every voice line says: its name in plain words.
const std::vector<Voice>& Voices() {
  static const std::vector<Voice> voices = {
      // The idle reminders, preloaded by the intro.
      {"Sounds\\Gen\\Gen_timeout1_VO.wav", "idle reminder, one"},
      {"Sounds\\Gen\\Gen_timeout2_VO.wav", "idle reminder, two"},
      {"Sounds\\Gen\\Gen_timeout3_VO.wav", "idle reminder, three"},
      {"Sounds\\Gen\\Gen_timeout4_VO.wav", "idle reminder, four"},
      // Intro prompts, kinds 2-9.
      {"Sounds\\Gen\\high_intro_VO.wav", "high scores, intro"},
      {"Sounds\\Gen\\Bonus_intro_VO.wav", "bonus gallery, intro"},
      {"Sounds\\Gen\\Cert_intro_VO.wav", "certificates, intro"},
      {"Sounds\\Gen\\Cert_intro_no_VO.wav", "certificates, intro, none won yet"},
      {"Sounds\\Gen\\Gen_levintro_VO.wav", "choose a level, intro"},
      {"Sounds\\Gen\\Login_WenHi_VO.wav", "login, Wendel says hi"},
      {"Sounds\\Gen\\Quit_intro_VO.wav", "quit, intro"},
      {"Sounds\\Gen\\Try_intro_VO.wav", "try again, intro"},
      // Roll-over prompts 0-18.
      {"Sounds\\Gen\\Gen_helpRoll_VO.wav", "help button, roll-over"},
      {"Sounds\\Gen\\Gen_homeRoll_VO.wav", "home button, roll-over"},
      {"Sounds\\Gen\\Certfull_printroll_VO.wav", "certificate, print, roll-over"},
      {"Sounds\\Gen\\Free_airroll_VO.wav", "free play, air, roll-over"},
      {"Sounds\\Gen\\Free_ballroll_VO.wav", "free play, balloon, roll-over"},
      {"Sounds\\Gen\\Free_driveroll_VO.wav", "free play, drive, roll-over"},
      {"Sounds\\Gen\\Free_piperoll_VO.wav", "free play, pipe, roll-over"},
      {"Sounds\\Gen\\Free_roofroll_VO.wav", "free play, roof, roll-over"},
      {"Sounds\\Gen\\Gen_leveasyroll_VO.wav", "level, easy, roll-over"},
      {"Sounds\\Gen\\Gen_levmedroll_VO.wav", "level, medium, roll-over"},
      {"Sounds\\Gen\\Gen_levhardroll_VO.wav", "level, hard, roll-over"},
      {"Sounds\\Gen\\Home_bonusgalleryroll_VO.wav", "menu, bonus gallery, roll-over"},
      {"Sounds\\Gen\\Home_freeplayroll_VO.wav", "menu, free play, roll-over"},
      {"Sounds\\Gen\\Home_highscoresroll_VO.wav", "menu, high scores, roll-over"},
      {"Sounds\\Gen\\Home_storymoderoll_VO.wav", "menu, story mode, roll-over"},
      {"Sounds\\Gen\\Quit_noroll_VO.wav", "quit, no, roll-over"},
      {"Sounds\\Gen\\Quit_yesroll_VO.wav", "quit, yes, roll-over"},
      {"Sounds\\Gen\\Try_noroll_VO.wav", "try again, no, roll-over"},
      {"Sounds\\Gen\\Try_yesroll_VO.wav", "try again, yes, roll-over"},
      // The screens' own lines.
      {"Sounds\\Gen\\Login_help_VO.wav", "login, help"},
      {"Sounds\\Gen\\Home_helpclick_VO.wav", "main menu, help"},
      {"Sounds\\Gen\\Free_helpclick_VO.wav", "free play, help"},
      {"Sounds\\Gen\\Free_chooseclick_VO.wav", "free play, now choose a level"},
      {"Sounds\\Gen\\Bonus_helpclick_VO.wav", "bonus gallery, help"},
      {"Sounds\\Gen\\Cert_helpclick_VO.wav", "certificates, help"},
      {"Sounds\\Gen\\Quit_outro_VO.wav", "quit, goodbye"},
      // The help pages' lines, in the order the help screen loads them.
      {"Sounds\\Help\\Air_helpballoon_VO.wav", "air help, the water balloons"},
      {"Sounds\\Help\\Air_helpfalc_VO.wav", "air help, the falcon"},
      {"Sounds\\Help\\Air_helpkeys_VO.wav", "air help, the keys"},
      {"Sounds\\Help\\Air_helpvire_VO.wav", "air help, Vireola"},
      {"Sounds\\Help\\Air_helpwen_VO.wav", "air help, Wendel"},
      {"Sounds\\Help\\Ball_helpballicon_VO.wav", "balloon help, the balloon icon"},
      {"Sounds\\Help\\ball_helpbee_VO.wav", "balloon help, the bee"},
      {"Sounds\\Help\\ball_helpfirefly_VO.wav", "balloon help, the firefly"},
      {"Sounds\\Help\\Ball_helpfruit_VO.wav", "balloon help, fruit"},
      {"Sounds\\Help\\Ball_helpkeys_VO.wav", "balloon help, the keys"},
      {"Sounds\\Help\\ball_helppige_VO.wav", "balloon help, the pigeon"},
      {"Sounds\\Help\\ball_helprug_VO.wav", "balloon help, the rug"},
      {"Sounds\\Help\\ball_helpwen_VO.wav", "balloon help, Wendel"},
      {"Sounds\\Help\\Drive_helpbox_VO.wav", "drive help, the box"},
      {"Sounds\\Help\\Drive_helpcar_VO.wav", "drive help, the car"},
      {"Sounds\\Help\\Drive_helpfalc_VO.wav", "drive help, the falcon"},
      {"Sounds\\Help\\Drive_helpkeys_VO.wav", "drive help, the keys"},
      {"Sounds\\Help\\Gen_helpflo_VO.wav", "help, flowers"},
      {"Sounds\\Help\\Gen_helpfruit_VO.wav", "help, fruit"},
      {"Sounds\\Help\\Gen_helphealth2_VO.wav", "help, health, two"},
      {"Sounds\\Help\\Gen_helphealth_VO.wav", "help, health"},
      {"Sounds\\Help\\Gen_helpplayclick_VO.wav", "help, play"},
      {"Sounds\\Help\\Gen_helpplayroll_VO.wav", "help, play, roll-over"},
      {"Sounds\\Help\\Gen_helppoints_VO.wav", "help, points"},
      {"Sounds\\Help\\Gen_helptimer_VO.wav", "help, the timer"},
      {"Sounds\\Help\\Gen_helpturbo_VO.wav", "help, turbo"},
      {"Sounds\\Help\\Pipe_helpbad_VO.wav", "pipe help, the bad bugs"},
      {"Sounds\\Help\\Pipe_helpbroc_VO.wav", "pipe help, the broccoli"},
      {"Sounds\\Help\\Pipe_helpkeys_VO.wav", "pipe help, the keys"},
      {"Sounds\\Help\\Pipe_helpplung_VO.wav", "pipe help, the plunger"},
      {"Sounds\\Help\\Pipe_helpwen_VO.wav", "pipe help, Wendel"},
      {"Sounds\\Help\\Pipe_helpswitch_VO.wav", "pipe help, the switch"},
      {"Sounds\\Help\\Roof_helpfalc_VO.wav", "roof help, the falcon"},
      {"Sounds\\Help\\Roof_helpkeys_VO.wav", "roof help, the keys"},
      {"Sounds\\Help\\Roof_helppart_VO.wav", "roof help, the plane parts"},
      {"Sounds\\Help\\Roof_helpplane_VO.wav", "roof help, the plane"},
      {"Sounds\\Help\\Roof_helpring_VO.wav", "roof help, the diamond ring"},
      {"Sounds\\Help\\Roof_helpwen_VO.wav", "roof help, Wendel"},
      {"Sounds\\Help\\Gen_helpintro_VO.wav", "help, intro"},
      // The Air pilot choice's prompts.
      {"Sounds\\Air\\Voice\\air_popintro_VO.wav", "air, who flies the plane?"},
      {"Sounds\\Air\\Voice\\air_popwendel_VO.wav", "air, Wendel flies, roll-over"},
      {"Sounds\\Air\\Voice\\air_popvire_VO.wav", "air, Vireola flies, roll-over"},
      {"Sounds\\Air\\Voice\\air_popclick_VO.wav", "air, off we go!"},
  };
  return voices;
}

// Collects entries and screens in the order the Add functions make them. Entries are created in
// Add alone, so path is derived from specPath in one place. Callers must use a spec path once and
// give screens names that some Add function adds.
class Builder {
 public:
  std::vector<FrontEntry> entries;
  std::vector<FrontScreen> screens;

  // The returned reference points into the entries vector, which the next Add may reallocate: set
  // extra fields at once, as the callers do with disabledLook and looped, and do not keep it.
  // Fonts, sounds and movies leave box and colour at their defaults.
  FrontEntry& Add(FrontKind kind, const std::string& specPath, const std::string& text, Box box = {},
                  Rgba colour = {}) {
    FrontEntry e;
    e.specPath = specPath;
    e.path = WrittenPath(specPath);
    e.kind = kind;
    e.box = box;
    e.colour = colour;
    e.text = text;
    entries.push_back(std::move(e));
    return entries.back();
  }

  FrontEntry& Background(const std::string& specPath, const std::string& text, Rgba colour, Box box = kFullScreen) {
    FrontEntry& e = Add(FrontKind::Background, specPath, text, box, colour);
    // Taken from the box's own corner, so pop-ups work too: the level panel at (140, 140) is
    // sampled at (152, 152).
    e.sample = FrontPoint{box.x + kSampleInset, box.y + kSampleInset};
    return e;
  }

  // X, X + over and X + down in one folder ("art\Menu\"), each look a shade
  // of the face colour.
  void Button(const std::string& folder, const std::string& name, Box box, Rgba face, const std::string& caption,
              const std::string& over = "over", const std::string& down = "down") {
    struct Look {
      std::string suffix;
      ButtonLook look;
      Rgba colour;
    };
    // One entry per look, all with the same box and caption. For hubhome the files are
    // hubhome.qva, hubhomeover.qva and hubhomedown.qva, while the button field holds the bare name
    // hubhome in all three; that is what screens list and FindFrontButton compares. The folder is
    // joined on directly, so it must end in its separator.
    for (const Look& l : {Look{"", ButtonLook::Normal, face}, Look{over, ButtonLook::Over, Brighter(face)},
                          Look{down, ButtonLook::Down, Darker(face)}}) {
      FrontEntry& e = Add(FrontKind::Button, folder + name + l.suffix + ".qva", caption, box, l.colour);
      e.button = name;
      e.look = l.look;
    }
  }

  // The names are only stored, so a screen may list entries that are added later, as the zoom
  // screen does with its stills. keepClear takes bare boxes for areas where no entry is placed,
  // such as the medal's spot on the win screen.
  void Screen(const std::string& name, const std::string& background, std::vector<std::string> buttons,
              std::vector<std::string> pictures = {}, std::vector<Box> keepClear = {}) {
    screens.push_back(FrontScreen{name, background, std::move(buttons), std::move(pictures), std::move(keepClear)});
  }
};

const char* const kMenu = "art\\Menu\\";

void AddIntro(Builder& b) {
  b.Add(FrontKind::Picture, "art\\title.qva", "Wendel Tales", Box{160, 220, 480, 160}, C(248, 200, 64));
  b.Add(FrontKind::Cursor, "art\\mousecur.qva", "arrow", Box{0, 0, 12, 19});
  b.Background("art\\loadscreen.qva", "Loading...", C(24, 24, 32));
  b.Screen("loading", "art\\loadscreen.qva", {});
}

void AddFonts(Builder& b) {
  for (const char* f : {"MenuNormal15", "MenuHigh15", "MenuPressed15", "LoginFont1", "LoginFont2", "ScoreWhite",
                        "Font12", "CertFont"}) {
    b.Add(FrontKind::Font, std::string("Art\\Font\\") + f + ".qvf", f);
  }
}

void AddLogin(Builder& b, const std::string& m) {
  b.Background(m + "login.qva", "Who is playing?", C(40, 88, 160));
  b.Add(FrontKind::Picture, m + "loginname.qva", "Type a new name", Box{40, 200, 350, 48}, C(248, 248, 248));
  b.Add(FrontKind::Picture, m + "loginselect.qva", "or pick a name from the list", Box{40, 280, 350, 48},
        C(224, 232, 240));
  const Rgba yellow = C(248, 200, 64);
  b.Button(m, "loginstart", Box{40, 360, 160, 50}, yellow, "Start");
  b.Button(m, "loginprev", Box{700, 200, 60, 40}, kPagingFace, "Up");
  b.Button(m, "loginnext", Box{700, 358, 60, 40}, kPagingFace, "Down");
  // Added here once and listed by the main, hub, bonus and certificate screens as well. Adding it
  // again would put second entries with the same paths in the manifest, and TheTables would index
  // only the first.
  b.Button(m, "mainhelp", kHelpBox, C(120, 200, 248), "Help");
  // The last box covers x 406 to 686 and y 200 to 398: right of the two pictures, which end at
  // 390, and left of the Up and Down buttons, which start at 700 and line up with its top and
  // bottom edges.
  b.Screen("login", m + "login.qva", {"loginstart", "loginprev", "loginnext", "mainhelp"},
           {m + "loginname.qva", m + "loginselect.qva"}, {Box{406, 200, 280, 198}});
}

void AddMainMenu(Builder& b, const std::string& m) {
  b.Background(m + "main.qva", "Wendel Tales", C(32, 120, 88));
  struct Item {
    const char* name;
    const char* caption;
    Rgba face;
  };
  const Item items[] = {{"mainstory", "Story", C(248, 176, 64)},   {"mainfree", "Free play", C(136, 216, 104)},
                        {"mainhigh", "High scores", C(104, 176, 248)}, {"mainbonus", "Bonus", C(232, 128, 200)},
                        {"mainlogin", "Change player", C(200, 200, 200)}, {"mainquit", "Quit", C(232, 96, 80)}};
  std::vector<std::string> names;
  int k = 0;
  for (const Item& i : items) {
    // k steps once per item, so the buttons stand 70 apart with 20 between them: Story at y 120,
    // Quit at 120 + 70 * 5 = 470. A seventh item would end at 590, an eighth would run off the
    // screen.
    b.Button(m, i.name, Box{300, 120 + 70 * k++, 200, 50}, i.face, i.caption);
    names.push_back(i.name);
  }
  names.push_back("mainhelp");
  b.Screen("main", m + "main.qva", names);
}

void AddHub(Builder& b, const std::string& m) {
  b.Background(m + "hub.qva", "Free play", C(160, 96, 32));
  struct Item {
    const char* name;
    const char* caption;
    Box box;
    Rgba face;
  };
  const Item items[] = {{"hubdrive", "Drive", Box{40, 100, 220, 150}, C(232, 88, 72)},
                        {"hubpipe", "Pipe", Box{290, 100, 220, 150}, C(96, 184, 96)},
                        {"hubball", "Balloon", Box{540, 100, 220, 150}, C(248, 184, 64)},
                        {"hubroof", "Roof", Box{165, 280, 220, 150}, C(160, 120, 208)},
                        {"hubair", "Air", Box{415, 280, 220, 150}, C(88, 168, 232)}};
  for (const Item& i : items) b.Button(m, i.name, i.box, i.face, i.caption);
  b.Button(m, "hubhome", kHomeBox, C(248, 216, 96), "Home");
  b.Screen("hub", m + "hub.qva", {"hubdrive", "hubpipe", "hubball", "hubroof", "hubair", "hubhome", "mainhelp"});

  // The level pop-up lies over the hub (and the main menu in story mode).
  const Box panel{140, 140, 520, 320};
  b.Background(m + "poplevel.qva", "Choose a level", C(96, 64, 144), panel);
  // These boxes are in screen coordinates, not relative to the panel, which spans 140 to 660
  // across and 140 to 460 down. The disabled pictures below reuse the Medium and Hard boxes, so
  // they cover their buttons exactly.
  const Box easy{165, 250, 150, 80}, medium{325, 250, 150, 80}, hard{485, 250, 150, 80};
  b.Button(m, "popleveleasy", easy, C(120, 208, 120), "Easy");
  b.Button(m, "poplevelmed", medium, C(240, 200, 80), "Medium");
  b.Button(m, "poplevelhard", hard, C(232, 104, 88), "Hard");
  // A disabled look is a plain picture, not another button look, so FindFrontButton does not
  // return it; it is found by path. Easy has none.
  b.Add(FrontKind::Picture, m + "poplevelmeddis.qva", "Medium", medium, C(152, 152, 152)).disabledLook = true;
  b.Add(FrontKind::Picture, m + "poplevelharddis.qva", "Hard", hard, C(152, 152, 152)).disabledLook = true;
  b.Screen("poplevel", m + "poplevel.qva", {"popleveleasy", "poplevelmed", "poplevelhard"},
           {m + "poplevelmeddis.qva", m + "poplevelharddis.qva"});
}

// The Air pilot choice lies over the hub after the level pop-up.
void AddAirPilot(Builder& b, const std::string& m) {
  const Box panel{120, 110, 560, 380};
  b.Background(m + "popair.qva", "Who flies the plane?", C(48, 96, 168), panel);
  b.Button(m, "popairwendel", Box{160, 200, 220, 250}, C(232, 88, 72), "Wendel");
  b.Button(m, "popairvir", Box{420, 200, 220, 250}, C(88, 168, 232), "Vireola");
  b.Screen("popair", m + "popair.qva", {"popairwendel", "popairvir"});
}

void AddGallery(Builder& b, const std::string& m) {
  b.Background(m + "bonus.qva", "Bonus gallery", C(144, 40, 96));
  b.Button(m, "bonuscert", kMiddleBottomBox, C(248, 208, 96), "Certificates");
  // Three frames do not fit side by side: two above, one between below.
  const Box frames[3] = {{20, 40, 308, 212}, {472, 40, 308, 212}, {246, 280, 308, 212}};
  for (int k = 0; k < 3; ++k) {
    b.Button(m, "bonusframe" + std::to_string(k + 1), frames[k], C(248, 240, 216),
             "Picture " + std::to_string(k + 1));
  }
  b.Button(m, "bonusprev", kPrevBox, kPagingFace, "Prev");
  b.Button(m, "bonusnext", kNextBox, kPagingFace, "Next");
  b.Screen("bonus", m + "bonus.qva",
           {"hubhome", "mainhelp", "bonuscert", "bonusframe1", "bonusframe2", "bonusframe3", "bonusprev",
            "bonusnext"});

  b.Background(m + "Zoom.qva", "Still picture", C(40, 40, 72));
  b.Button(m, "Zoomback", Box{20, 530, 100, 50}, kPagingFace, "Back");
  b.Add(FrontKind::Picture, m + "zoomlogo.qva", "Wendel Tales", Box{320, 430, 160, 50}, C(248, 200, 64));
  std::vector<std::string> zoomPictures = {m + "zoomlogo.qva"};
  for (int i = 1; i <= 18; ++i) {
    char name[64];
    // Must give the same paths as the loop below that adds the stills: i = 7 gives still07.qva in
    // both.
    std::snprintf(name, sizeof name, "art\\Images\\still%02d.qva", i);
    zoomPictures.push_back(name);
  }
  b.Screen("zoom", m + "Zoom.qva", {"Zoomback"}, zoomPictures);
  // The stills and their thumbnails; a thumbnail is placed by its holder.
  for (int i = 1; i <= 18; ++i) {
    char still[64], thumb[64];
    std::snprintf(still, sizeof still, "art\\Images\\still%02d.qva", i);
    std::snprintf(thumb, sizeof thumb, "art\\Images\\stillthumb%02d.qva", i);
    // The remainders vary the colour with i, and dividing and then multiplying by 8 or 4 rounds
    // down to the 5-6-5 grid. For i = 1 red is 64 + 37 / 8 * 8 = 96, green 120 + 23 / 4 * 4 = 140
    // and blue 160 + 53 / 8 * 8 = 208. The sums cannot pass 216, 236 and 240, so they fit a byte.
    const Rgba sky = C(64 + (i * 37) % 160 / 8 * 8, 120 + (i * 23) % 120 / 4 * 4, 160 + (i * 53) % 88 / 8 * 8);
    b.Add(FrontKind::Picture, still, "Still " + std::to_string(i), Box{200, 110, 400, 300}, sky);
    b.Add(FrontKind::Picture, thumb, "Still " + std::to_string(i), Box{0, 0, 292, 196}, sky);
  }
}

void AddCertificates(Builder& b, const std::string& m) {
  b.Background(m + "cert.qva", "Certificates", C(120, 112, 40));
  b.Button(m, "certback", kMiddleBottomBox, kPagingFace, "Back");
  const Box frames[3] = {{20, 40, 298, 205}, {482, 40, 298, 205}, {251, 280, 298, 205}};
  for (int k = 0; k < 3; ++k) {
    b.Button(m, "cert" + std::to_string(k + 1), frames[k], C(240, 232, 208), "Certificate " + std::to_string(k + 1));
  }
  b.Screen("cert", m + "cert.qva",
           {"hubhome", "mainhelp", "certback", "cert1", "cert2", "cert3", "bonusprev", "bonusnext"});

  // The certificate backgrounds are sampled at (12, 12), which is level with this button's rows, 8
  // to 58. The button must therefore start to the right of x 12, as it does at 20.
  b.Button(m, "CertZoomback", Box{20, 8, 100, 50}, kPagingFace, "Back");
  b.Button(m, "CertZoomprint", Box{680, 8, 100, 50}, C(136, 216, 104), "Print");
  // For game 2 this gives certzoomball.qva, certzoomballthumb.qva and the screen certzoom-ball.
  // certName builds the file names and menuName the screen name, so the two need not match.
  for (int g = 0; g < 5; ++g) {
    const Game& game = kGames[g];
    const std::string title = std::string("Certificate: ") + game.label;
    const std::string zoom = m + "certzoom" + game.certName + ".qva";
    b.Background(zoom, title, game.paper);
    b.Add(FrontKind::Picture, m + "certzoom" + game.certName + "thumb.qva", title, Box{0, 0, 286, 193}, game.paper);
    // The name label of the zoom: games 0 and 4 higher than the others.
    const Box name = g == 0 || g == 4 ? Box{270, 310, 424, 36} : Box{200, 360, 424, 36};
    b.Screen(std::string("certzoom-") + game.menuName, zoom, {"CertZoomback", "CertZoomprint"}, {}, {name});
  }
}

void AddEndings(Builder& b, const std::string& m) {
  b.Background(m + "quit.qva", "Quit?", C(144, 40, 40));
  b.Button(m, "quityes", kYesBox, C(136, 216, 104), "Yes");
  b.Button(m, "quitno", kNoBox, C(232, 96, 80), "No");
  b.Screen("quit", m + "quit.qva", {"quityes", "quitno"});

  b.Background(m + "TryAgain.qva", "Try again?", C(104, 72, 48));
  b.Add(FrontKind::Picture, m + "Int_Wen_Fail_01.qva", "Wendel: oh no!", kHeroBox, C(248, 160, 160));
  b.Add(FrontKind::Picture, m + "Int_Wen_NeutralC_01.qva", "Wendel waits", kHeroBox, C(232, 232, 176));
  b.Add(FrontKind::Picture, m + "Int_Wen_NeutralA_01.qva", "Wendel waits, too", kHeroBox, C(208, 232, 248));
  // The buttons are the quit screen's own, in the same boxes. The three Wendel pictures share
  // kHeroBox, so pictures listed for one screen may overlap.
  b.Screen("tryagain", m + "TryAgain.qva", {"quityes", "quitno"},
           {m + "Int_Wen_Fail_01.qva", m + "Int_Wen_NeutralC_01.qva", m + "Int_Wen_NeutralA_01.qva"});

  b.Background(m + "win.qva", "Well done!", C(40, 128, 144));
  b.Add(FrontKind::Picture, m + "Int_Wen_Success_01.qva", "Wendel: hooray!", kHeroBox, C(248, 224, 96));
  // The win screen puts the medal at (642, 25) itself.
  b.Add(FrontKind::Picture, m + "Gen_MedalDiamond.qva", "Medal", Box{0, 0, 120, 120}, C(248, 200, 40));
  // The medal is left out of the picture list because its entry box sits at (0, 0); its place on
  // the screen goes in as a box of the same 120 x 120 size. Change the two together.
  b.Screen("win", m + "win.qva", {}, {m + "Int_Wen_Success_01.qva"},
           {Box{430, 522, 80, 24}, Box{642, 25, 120, 120}});

  b.Background(m + "high.qva", "High scores", C(56, 56, 120));
  b.Screen("high", m + "high.qva", {"hubhome"}, {}, {Box{174, 204, 508, 296}});
}

void AddHelp(Builder& b) {
  const std::string h = "art\\Help\\";
  for (const HelpPage& page : HelpPages()) {
    // Air and Drive, ids 1 and 4, take the 640 x 480 set of boxes for background, Play and items
    // alike. Mixing the sets would put widgets off the smaller display: kHelpPlayBox starts at x
    // 640.
    const bool small = HelpIn3DMode(page.gameId);
    b.Background(h + page.picture + ".qva", page.title, page.colour, small ? kHelpScreen3D : kFullScreen);
    b.Button(h, page.play, small ? kHelpPlayBox3D : kHelpPlayBox, C(120, 216, 104), "Play", "Over", "Down");
    std::vector<std::string> names = {page.play};
    for (const HelpItem& item : page.items) {
      auto odd = page.odd.find(item.name);
      // odd holds whole names, so the item name's length is cut off the front: HelprooftimerOver
      // loses 13 characters and leaves Over, Helprooftimerdown leaves down. Button then puts the
      // item name back in front. An odd name shorter than the item name would make substr throw.
      const std::string over = odd != page.odd.end() ? odd->second.first.substr(std::string(item.name).size()) : "Over";
      const std::string down =
          odd != page.odd.end() ? odd->second.second.substr(std::string(item.name).size()) : "Down";
      b.Button(h, item.name, small ? HelpSlot3D(item.slot) : HelpSlot(item.slot), page.face, item.caption, over,
               down);
      names.push_back(item.name);
    }
    b.Screen(page.screen, h + page.picture + ".qva", names);
  }
}

void AddSounds(Builder& b) {
  const std::string g = "Sounds\\Gen\\";
  // The interface sounds the intro preloads, then the voice lines.
  for (const char* e : {"Gen_Click", "Gen_Roll", "free_air_roll", "free_ball_roll", "free_drain_roll",
                        "free_drive_roll", "free_roof_roll", "bonus_roll", "bonus_click", "gen_main_hub_click",
                        "gen_main_hub_roll"}) {
    b.Add(FrontKind::Effect, g + e + ".wav", e);
  }
  for (const Voice& v : Voices()) b.Add(FrontKind::Voice, v.specPath, v.words);
  struct Theme {
    const char* file;
    const char* text;
    bool looped;
  };
  for (Theme t : {Theme{"gen_music_wendeltheme", "main theme", true}, Theme{"try_music_success", "success", false},
                  Theme{"try_music_fail", "failure", false}, Theme{"air_music_theme", "Air theme", true},
                  Theme{"ball_music_theme", "Balloon theme", true}, Theme{"pipe_music_theme", "Pipe theme", true},
                  Theme{"drive_music_theme", "Drive theme", true}, Theme{"roof_music_theme", "Roof theme", true}}) {
    b.Add(FrontKind::Music, std::string("Sounds\\Music\\") + t.file + ".wav", t.text).looped = t.looped;
  }
}

void AddMovies(Builder& b) {
  struct Movie {
    const char* name;
    const char* caption;
  };
  for (Movie mv : {Movie{"Oakhaven", "Oakhaven"}, Movie{"lumenix", "Lumenix"}, Movie{"WEN-intro", "Wendel Tales: intro"},
                   Movie{"credits", "Credits"}, Movie{"Drive_Intro", "Drive: intro"}, Movie{"Drive_Outro", "Drive: outro"},
                   Movie{"Drain_Intro", "Pipe: intro"}, Movie{"Drain_Outro", "Pipe: outro"},
                   Movie{"Ball_Intro", "Balloon: intro"}, Movie{"Ball_Outro", "Balloon: outro"},
                   Movie{"Roof_Intro", "Roof: intro"}, Movie{"Roof_Outro", "Roof: outro"},
                   Movie{"Air_Intro", "Air: intro"}, Movie{"Air_Outro", "Air: outro"}}) {
    // The written path, for example movies/drain_intro.bik, is the key under which
    // WriteFrontEndDemo finds the finished movie, so two movie names must not differ in capitals
    // alone.
    b.Add(FrontKind::Movie, std::string("Movies\\") + mv.name + ".bik", mv.caption);
  }
}

// byPath holds positions in entries rather than pointers, so it stays right when the struct is
// moved or copied. Entries must not be reordered once it is filled.
struct Tables {
  std::vector<FrontEntry> entries;
  std::vector<FrontScreen> screens;
  std::map<std::string, size_t> byPath;  // written path -> entry
};

// The lambda runs once, on the first call, and other threads calling meanwhile wait for it;
// afterwards the table is only read. The order of the Add calls is the manifest's order, and so
// the order in which WriteFrontEndDemo writes.
const Tables& TheTables() {
  static const Tables tables = [] {
    Builder b;
    AddIntro(b);
    AddFonts(b);
    AddLogin(b, kMenu);
    AddMainMenu(b, kMenu);
    AddHub(b, kMenu);
    AddAirPilot(b, kMenu);
    AddGallery(b, kMenu);
    AddCertificates(b, kMenu);
    AddEndings(b, kMenu);
    AddHelp(b);
    AddSounds(b);
    AddMovies(b);
    Tables t;
    t.entries = std::move(b.entries);
    t.screens = std::move(b.screens);
    // emplace keeps the first entry when two share a written path; a later one would stay in the
    // manifest but FindFrontEntry would not reach it.
    for (size_t i = 0; i < t.entries.size(); ++i) t.byPath.emplace(t.entries[i].path, i);
    return t;
  }();
  return tables;
}

}  // namespace

const std::vector<FrontEntry>& FrontEndManifest() { return TheTables().entries; }

const std::vector<FrontScreen>& FrontEndScreens() { return TheTables().screens; }

const std::vector<std::string>& FrontEndFolders() {
  // "Prints" is spelled as the printing layer makes it, so that the layer
  // finds the folder instead of making a second one beside it.
  static const std::vector<std::string> folders = {"data", "Prints"};
  return folders;
}

// Turns Sounds\Gen\Gen_Click.wav into sounds/gen/gen_click.wav. Entries are stored and looked up
// through this same function, which is why capitals and slash direction do not matter in a search.
// A path already in written form comes back unchanged.
std::string WrittenPath(std::string_view specPath) {
  std::string out(specPath);
  for (char& c : out) {
    if (c == '\\') c = '/';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Takes a spec path or a written path, since the name is normalised before the search. Null when
// the manifest has no such path; otherwise the pointer is into the static table and must not be
// freed.
const FrontEntry* FindFrontEntry(std::string_view name) {
  const Tables& t = TheTables();
  auto it = t.byPath.find(WrittenPath(name));
  return it == t.byPath.end() ? nullptr : &t.entries[it->second];
}

// Walks the whole manifest, because byPath knows files and not button names. button is the bare
// name, without folder, look suffix or extension, and capitals do not matter. Null when no button
// has that name and look.
const FrontEntry* FindFrontButton(std::string_view button, ButtonLook look) {
  const std::string wanted = WrittenPath(button);
  for (const FrontEntry& e : FrontEndManifest()) {
    if (e.kind == FrontKind::Button && e.look == look && WrittenPath(e.button) == wanted) return &e;
  }
  return nullptr;
}

// Which look is found does not matter, as the looks of a button share one box. An unknown name
// gives a default FrontPoint rather than an error, so a caller that must tell the difference
// should ask FindFrontButton.
FrontPoint ButtonCentre(std::string_view button) {
  const FrontEntry* e = FindFrontButton(button);
  return e ? FrontPoint{e->box.CentreX(), e->box.CentreY()} : FrontPoint{};
}

// Screen names are compared exactly, capitals included, unlike paths and button names.
const FrontScreen* FindFrontScreen(std::string_view name) {
  for (const FrontScreen& s : FrontEndScreens()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Null both for an unknown screen and for a background path that has no entry.
const FrontEntry* ScreenBackground(std::string_view screen) {
  const FrontScreen* s = FindFrontScreen(screen);
  return s ? FindFrontEntry(s->background) : nullptr;
}

// Takes the ids of HelpPage, 1 to 5, not indexes into kGames: 1 gives help-air and 3 gives
// help-pipe. Other ids give an empty string.
std::string HelpScreenName(int gameId) {
  for (const HelpPage& page : HelpPages()) {
    if (page.gameId == gameId) return page.screen;
  }
  return {};
}

}  // namespace wtbuild
