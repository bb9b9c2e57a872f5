/*
 * Shows a game's help page, built from tables of picture and voice names: item buttons that speak
 * a line when clicked, and one button that leaves the page. The caller sets gameId and heroIsPilot
 * before Load, because Load picks the page and its items from them. Load guards the sprite, the
 * voices and the buttons separately, and it ends with a leaving button even when the page or its
 * art is missing. ShowHelpOnFirstPlay runs the whole sequence ahead of a game's first play and
 * records that in the save data.
 */
#include "game/shell/help_screen.h"

#include <string>

#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

// Adjacent string literals are joined at compile time, so the argument must itself be a literal.
#define HELP_LINE(name) "Sounds\\Help\\" name "_VO.wav"

// All the lines that the page tables name, loaded and unloaded as one set. A voice added to a page
// must be added here too, or it would be asked for without having been loaded. The count must
// match as well: a list shorter than kVoiceLineCount would leave null names at its end.
const char* const HelpScreen::kVoiceLines[kVoiceLineCount] = {
    HELP_LINE("Air_helpballoon"),  HELP_LINE("Air_helpfalc"),      HELP_LINE("Air_helpkeys"),
    HELP_LINE("Air_helpvire"),     HELP_LINE("Air_helpwen"),       HELP_LINE("Ball_helpballicon"),
    HELP_LINE("ball_helpbee"),     HELP_LINE("ball_helpfirefly"),  HELP_LINE("Ball_helpfruit"),
    HELP_LINE("Ball_helpkeys"),    HELP_LINE("ball_helppige"),     HELP_LINE("ball_helprug"),
    HELP_LINE("ball_helpwen"),     HELP_LINE("Drive_helpbox"),     HELP_LINE("Drive_helpcar"),
    HELP_LINE("Drive_helpfalc"),   HELP_LINE("Drive_helpkeys"),    HELP_LINE("Gen_helpflo"),
    HELP_LINE("Gen_helpfruit"),    HELP_LINE("Gen_helphealth2"),   HELP_LINE("Gen_helphealth"),
    HELP_LINE("Gen_helpplayclick"), HELP_LINE("Gen_helpplayroll"), HELP_LINE("Gen_helppoints"),
    HELP_LINE("Gen_helptimer"),    HELP_LINE("Gen_helpturbo"),     HELP_LINE("Pipe_helpbad"),
    HELP_LINE("Pipe_helpbroc"),    HELP_LINE("Pipe_helpkeys"),     HELP_LINE("Pipe_helpplung"),
    HELP_LINE("Pipe_helpwen"),     HELP_LINE("Pipe_helpswitch"),   HELP_LINE("Roof_helpfalc"),
    HELP_LINE("Roof_helpkeys"),    HELP_LINE("Roof_helppart"),     HELP_LINE("Roof_helpplane"),
    HELP_LINE("Roof_helpring"),    HELP_LINE("Roof_helpwen"),      HELP_LINE("Gen_helpintro"),
};

namespace {

// An item of a page: the base name of its three pictures in "art\Help\"
// and the line it says.
struct HelpItem {
  const char* button;
  const char* voice;
};

// The size of the longest page, Roof, which fills all 11 places; the other pages use 10.
constexpr int kMaxItems = 11;

// The names are bases that HelpArt turns into paths. itemCount must equal the number of items
// written, because Load walks exactly that many, and an unfilled place would hand HelpArt a null
// name.
struct HelpPage {
  const char* picture;
  const char* play;
  int itemCount;
  HelpItem items[kMaxItems];
};

// Slots 1 and 2, the second and third items, are replaced by position when the companion flies, so
// reordering this list means changing the swap in Load as well.
const HelpPage kAirPage = {
    "helpair",
    "helpairPlayGame",
    10,
    {{"helpairTurbo", HELP_LINE("Gen_helpturbo")},
     {"helpairWeninPlane", HELP_LINE("Air_helpwen")},
     {"helpairHealth", HELP_LINE("Gen_helphealth")},
     {"helpairPoints", HELP_LINE("Gen_helppoints")},
     {"helpair4Arrow", HELP_LINE("Air_helpkeys")},
     {"helpairFruit", HELP_LINE("Gen_helpfruit")},
     {"helpairFlower", HELP_LINE("Gen_helphealth2")},
     {"helpairFalcon", HELP_LINE("Air_helpfalc")},
     {"helpairBalloon", HELP_LINE("Air_helpballoon")},
     {"helpairTimer", HELP_LINE("Gen_helptimer")}},
};

// The Air page's slots 1 and 2 when the companion flies.
const HelpItem kAirCompanionItems[2] = {
    {"helpairVirInPlane", HELP_LINE("Air_helpvire")},
    {"helpairHealthVir", HELP_LINE("Gen_helphealth")},
};

const HelpPage kBalloonPage = {
    "HelpBalloon",
    "HelpBalloonPlay",
    10,
    {{"HelpBalloonTimer", HELP_LINE("Gen_helptimer")},
     {"HelpBalloon4Arrow", HELP_LINE("Ball_helpkeys")},
     {"HelpBalloonBee", HELP_LINE("ball_helpbee")},
     {"HelpBalloonFirefly", HELP_LINE("ball_helpfirefly")},
     {"HelpBalloonFlower", HELP_LINE("Gen_helpflo")},
     {"HelpBalloonFruit", HELP_LINE("Ball_helpfruit")},
     {"HelpBalloonHealth", HELP_LINE("Gen_helphealth")},
     {"HelpBalloonPigeon", HELP_LINE("ball_helprug")},
     {"HelpBalloonPoints", HELP_LINE("Gen_helppoints")},
     {"HelpBalloonWendel", HELP_LINE("ball_helpwen")}},
};

const HelpPage kPipePage = {
    "Helpdrain",
    "HelpdrainPlay",
    10,
    {{"Helpdrain4Arrow", HELP_LINE("Pipe_helpkeys")},
     {"HelpdrainAnt", HELP_LINE("Pipe_helpbad")},
     {"HelpdrainBroc", HELP_LINE("Pipe_helpbroc")},
     {"HelpdrainFlower", HELP_LINE("Gen_helphealth2")},
     {"HelpdrainFruit", HELP_LINE("Gen_helpfruit")},
     {"HelpdrainHealth", HELP_LINE("Gen_helphealth")},
     {"helpdrainPlunger", HELP_LINE("Pipe_helpplung")},
     {"HelpdrainPoints", HELP_LINE("Gen_helppoints")},
     {"HelpdrainWendel", HELP_LINE("Pipe_helpwen")},
     {"helpdrainSwitch", HELP_LINE("Pipe_helpswitch")}},
};

const HelpPage kDrivePage = {
    "Helpdaredevil",
    "HelpdaredevilStart",
    10,
    {{"Helpdaredevil4Arrow", HELP_LINE("Drive_helpkeys")},
     {"HelpdaredevilFalcon", HELP_LINE("Drive_helpfalc")},
     {"HelpdaredevilFlower", HELP_LINE("Gen_helpflo")},
     {"HelpdaredevilFruit", HELP_LINE("Gen_helpfruit")},
     {"HelpdaredevilHealth", HELP_LINE("Gen_helphealth")},
     {"HelpdaredevilPigeon", HELP_LINE("Drive_helpbox")},
     {"HelpdaredevilPoints", HELP_LINE("Gen_helppoints")},
     {"HelpdaredevilWendel", HELP_LINE("Drive_helpcar")},
     {"HelpdaredevilTimer", HELP_LINE("Gen_helptimer")},
     {"HelpdaredevilTurbo", HELP_LINE("Gen_helpturbo")}},
};

const HelpPage kRoofPage = {
    "HelpRoof",
    "HelpRoofPlay",
    11,
    {{"HelpRoof4Arrow", HELP_LINE("Roof_helpkeys")},
     {"HelpRoofDiamond", HELP_LINE("Roof_helpring")},
     {"HelpRoofFalcon", HELP_LINE("Roof_helpfalc")},
     {"HelpRoofFlower", HELP_LINE("Gen_helpflo")},
     {"HelpRoofFruit", HELP_LINE("Gen_helpfruit")},
     {"HelpRoofHealth", HELP_LINE("Gen_helphealth")},
     {"HelpRoofPart", HELP_LINE("Roof_helppart")},
     {"HelpRoofPlane", HELP_LINE("Roof_helpplane")},
     {"HelpRoofPoints", HELP_LINE("Gen_helppoints")},
     {"HelpRoofWendel", HELP_LINE("Roof_helpwen")},
     {"Helprooftimer", HELP_LINE("Gen_helptimer")}},
};

// Null for an id that names no page; Load then makes no item buttons and falls back to the plain
// text button.
const HelpPage* PageOf(int gameId) {
  switch (gameId) {
    case HelpScreen::kPageAir:
      return &kAirPage;
    case HelpScreen::kPageBalloon:
      return &kBalloonPage;
    case HelpScreen::kPagePipe:
      return &kPipePage;
    case HelpScreen::kPageDrive:
      return &kDrivePage;
    case HelpScreen::kPageRoof:
      return &kRoofPage;
    default:
      return nullptr;
  }
}

// The base "helpair" with the look "Over" gives "art\Help\helpairOver.qva". An empty look names a
// button's normal picture or the page's background.
std::string HelpArt(const char* base, const char* look) {
  return std::string("art\\Help\\") + base + look + ".qva";
}

// An image button from the page art X, XOver and XDown; null when its
// normal picture, which is also its hit shape, does not load (`required`),
// since nobody could click it.
PushButton* MakeHelpButton(Screen& screen, const char* base, bool required) {
  // Loaded first, so that a missing required picture ends the call before a button exists and
  // nothing has to be freed.
  SharedRef<Animation> normal = LoadPicture(HelpArt(base, "").c_str());
  if (required && !normal) return nullptr;
  SharedRef<Animation> over = LoadPicture(HelpArt(base, "Over").c_str());
  SharedRef<Animation> down = LoadPicture(HelpArt(base, "Down").c_str());
  auto* b = new PushButton();
  screen.AddImageButton(b, std::move(normal), std::move(over), std::move(down));
  return b;
}

}  // namespace

HelpScreen::HelpScreen() { layerId = layers::kHelp; }

HelpScreen::~HelpScreen() { HelpScreen::Unload(); }

void HelpScreen::Load() {
  if (!picture_) {
    picture_ = new Sprite();
    // The layer owns the sprite only once it was added. Without a graphics manager, or when adding
    // fails, the sprite still belongs to this screen and is deleted here; the null pointer then
    // makes the later steps skip it.
    if (GraphicsManager* gm = GetGraphicsManager(); !gm || !gm->AddToLayer(layerId, picture_)) {
      delete picture_;
      picture_ = nullptr;
    }
  }

  // The flag keeps loading and unloading paired: a repeated Load does not load the voices twice,
  // and the Unload in the destructor leaves them alone when an earlier one has released them.
  if (!voicesLoaded_) {
    if (SoundDatabase* db = GetSoundDatabase()) {
      for (const char* line : kVoiceLines) db->Load(line, false, 0, 127, 64, -1, -1, -1);
    }
    voicesLoaded_ = true;
  }

  // Any button already present means that the page was built, so a repeated Load adds none. After
  // a finished Load playButton is set in every case.
  if (const HelpPage* page = PageOf(gameId); page && !playButton && !itemButtons[0]) {
    if (picture_) picture_->SetAnimation(LoadPicture(HelpArt(page->picture, "").c_str()));
    // A play button that could never be clicked would keep the player on
    // the page for good; without its picture the page offers "Done".
    playButton = MakeHelpButton(*this, page->play, true);
    for (int slot = 0; slot < page->itemCount; ++slot) {
      HelpItem item = page->items[slot];
      // item is a copy, so the swap leaves the shared table as it is. Slot 1 takes companion entry
      // 0 and slot 2 takes entry 1; comparing the page's address limits this to the Air page.
      if (page == &kAirPage && !heroIsPilot && (slot == 1 || slot == 2)) item = kAirCompanionItems[slot - 1];
      // Not required, unlike the play button: an item without its picture loses its spoken line
      // but does not keep the player on the page.
      itemButtons[slot] = MakeHelpButton(*this, item.button, false);
      itemVoices[slot] = item.voice;
    }
  }

  if (picture_) {
    // Without a picture the size code has no box to take; the sprite then
    // covers nothing rather than a rectangle of undefined size.
    const Point origin{0, 0};
    const Size bounds = picture_->GetAnimation() ? Size{kSizeBounds, kSizeBounds} : Size{0, 0};
    picture_->SetRect(&origin, &bounds, true, true);
  }

  // Reached when the id has no page or the play picture did not load. From here on playButton is
  // not null, which the calls at the end of this method rely on.
  if (!playButton) {
    playButton = new PushButton();
    const Point at{8, 8};
    const Size size{120, 40};
    AddStyledTextButtonAt(0, &at, &size, playButton);
    playButton->SetText("Done", 0);
    Rect client = playButton->GetRect();
    client.Deflate(8);
    playButton->SetClientRect(client);
  }

  // The page speaks its own line for play instead of the button sounds.
  playButton->SetClickSound(0);
  playButton->SetRolloverSound(0);
}

void HelpScreen::Unload() {
  if (voicesLoaded_) {
    if (SoundDatabase* db = GetSoundDatabase()) {
      for (const char* line : kVoiceLines) db->Unload(line);
    }
    voicesLoaded_ = false;
  }
  Screen::Unload();
  // Everything below died with the layer.
  picture_ = nullptr;
  playButton = nullptr;
  for (PushButton*& b : itemButtons) b = nullptr;
  for (const char*& v : itemVoices) v = nullptr;
}

void HelpScreen::Start() {
  WaitMicroseconds(0);
  if (GraphicsManager* gm = GetGraphicsManager()) gm->RefreshMouse();
  if (WendelApp* app = GetApp()) app->Say(kIntroLine, kPriority);
  // The intro line is asked for ahead of this wait, so the wait does not hold it back.
  WaitMicroseconds(kStartWaitUs);
}

int HelpScreen::Update() {
  WendelApp* app = GetApp();
  if (app) app->PlayRolloverPrompt(playButton, kPlayRollover);
  if (playButton && playButton->TakeClicked()) {
    if (app) app->Say(kPlayClickLine, kPriority);
    // Leaves before the items are looked at, so an item clicked in the same update says nothing
    // over the play line.
    return -2;
  }
  // The loop does not stop at the first click, so two items clicked in one update are both asked
  // to speak, in slot order. The voice test covers slots that the page does not fill.
  for (int slot = 0; slot < kClickableSlots; ++slot) {
    if (WasClicked(itemButtons[slot]) && app && itemVoices[slot]) app->Say(itemVoices[slot], kPriority);
  }
  return 0;
}

// Turns a save-data game index into a page id, so the order of the table must follow those
// indices: 0 gives the Drive page and 2 the Balloon page. An index out of range gives 0.
int HelpPageOfGame(int game) {
  static constexpr int kPages[] = {HelpScreen::kPageDrive, HelpScreen::kPagePipe, HelpScreen::kPageBalloon,
                                   HelpScreen::kPageRoof, HelpScreen::kPageAir};
  return game >= 0 && game < SaveData::kGames ? kPages[game] : 0;
}

// Gives true only when the page was shown. The game's completion value doubles as the memory for
// this: 0 means that neither the help was seen nor a level won, and any other value skips the
// page. A fresh profile therefore gets true on the first call for a game and false on the next.
bool ShowHelpOnFirstPlay(int game, bool heroIsPilot) {
  WendelApp* app = GetApp();
  if (!app || game < 0 || game >= SaveData::kGames) return false;
  SaveData& save = app->saveData;
  if (save.completion[game] != 0) return false;
  GraphicsManager* gm = GetGraphicsManager();
  // Must be read before the page runs, since it is the layer to go back to. -1 means that there
  // was no current layer, and then none is selected afterwards.
  const int callersLayer = gm && gm->GetCurrentLayer() ? gm->GetCurrentLayerIndex() : -1;
  {
    // The inner block ends the page's life, destructor included, before the caller's layer is
    // selected again.
    HelpScreen help;
    help.gameId = HelpPageOfGame(game);
    help.heroIsPilot = heroIsPilot ? 1 : 0;
    help.Load();
    help.Run();
    help.Unload();
  }
  // The page's layer is gone; the game carries on on its own.
  if (gm && callersLayer >= 0) gm->SelectLayer(callersLayer);
  // Sets bit 0, which LevelWonBit does not use, so later wins can be added beside it. A plain
  // assignment loses nothing, because the value was found to be 0 above.
  save.completion[game] = 1;
  // Written at once, so that leaving the game without a win does not bring the page back the next
  // time.
  save.Save();
  return true;
}
