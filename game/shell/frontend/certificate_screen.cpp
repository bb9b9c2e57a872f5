/*
 * Lists the five certificates in a sliding window of three and opens an earned one full size with
 * the player's name on it. Enter fills the frames from firstGame and the save data and disables
 * those not earned, which is what keeps Update from opening them. Update moves the window, runs
 * the zoom or leaves, with a different result for the back and home buttons so that the gallery
 * can tell them apart. The name's place depends on the game, in the list and in the zoom alike.
 * The list's help line is loaded by the gallery, not here.
 */
#include "game/shell/frontend/certificate_screen.h"

#include "game/shell/frontend/bonus_frames.h"
#include "game/shell/frontend/end_screens.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/save_data.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

namespace {

constexpr int kNoneEarnedPromptKind = 5;
constexpr int kEarnedPromptKind = 4;
constexpr int kZoomIdleKind = 1;

constexpr int kPrintRollover = 2;

// Text centred both ways in the client rectangle.
constexpr uint32_t kCentredText = 0xF;

// In game order, like kPictures and the completion words: one index picks the thumbnail, the full
// picture and the earned test.
constexpr const char* kThumbnails[kCertificates] = {
    "art\\Menu\\certzoomdrivethumb.qva", "art\\Menu\\certzoompipethumb.qva", "art\\Menu\\certzoomballthumb.qva",
    "art\\Menu\\certzoomroofthumb.qva", "art\\Menu\\certzoomairthumb.qva",
};
constexpr const char* kPictures[kCertificates] = {
    "art\\Menu\\certzoomdrive.qva", "art\\Menu\\certzoompipe.qva", "art\\Menu\\certzoomball.qva",
    "art\\Menu\\certzoomroof.qva", "art\\Menu\\certzoomair.qva",
};

// Drive and Air share one certificate layout, the 2D games another.
bool UpperNameLayout(int game) { return game == 0 || game == 4; }

void StopHelpLine() {
  if (SoundDatabase* db = GetSoundDatabase()) db->Stop(CertificateScreen::kHelpLine);
}

const char* PlayerName() {
  WendelApp* app = GetApp();
  return app ? app->saveData.PlayerName() : "";
}

}  // namespace

// The range test comes first, so a game outside 0 to 4 never reaches the completion array. A word
// of 1 gives false, 2 or 8 gives true.
bool CertificateEarned(const SaveData& save, int game) {
  return game >= 0 && game < kCertificates && save.completion[game] > 1;
}

const char* CertificateThumbnailName(int game) {
  return game >= 0 && game < kCertificates ? kThumbnails[game] : nullptr;
}

const char* CertificatePictureName(int game) {
  return game >= 0 && game < kCertificates ? kPictures[game] : nullptr;
}

// --- CertificateScreen --------------------------------------------------------

CertificateScreen::CertificateScreen() { layerId = layers::kCertificate; }

CertificateScreen::~CertificateScreen() { CertificateScreen::Unload(); }

void CertificateScreen::Load() {
  AddBackground(*this, "art\\Menu\\cert.qva");
  homeButton = new PushButton();
  AddNamedImageButton(*this, homeButton, "art\\Menu\\hubhome");
  helpButton = new PushButton();
  AddNamedImageButton(*this, helpButton, "art\\Menu\\mainhelp");
  AddBonusButton(*this, backButton, "art\\Menu\\certback");
  AddFrames(*this, "art\\Menu\\cert", frameButtons, contents, kHolder);
  // Each holder writes the name on its thumbnail.
  const SharedRef<Font> font = LoadFont(kNameFont);
  // No null test is needed, as AddFrames has just created all three holders. Font and style are
  // set once; Enter changes only the text and its box.
  for (Button* holder : contents) {
    holder->SetFont(font);
    holder->AddStyle(kCentredText);
  }
  AddBonusButton(*this, prevButton, "art\\Menu\\bonusprev");
  // Right only for a window that starts at game 0. The next button stays offered, since five
  // certificates never fit in three frames.
  SetOffered(prevButton, false);
  AddBonusButton(*this, nextButton, "art\\Menu\\bonusnext");
}

// The help line is left loaded, because the gallery that opened the list owns it and can open the
// list again.
void CertificateScreen::Unload() {
  Screen::Unload();
  // Every widget died with the layer.
  backButton = homeButton = helpButton = prevButton = nextButton = nullptr;
  for (PushButton*& f : frameButtons) f = nullptr;
  for (Button*& c : contents) c = nullptr;
  UnloadPrompts();
}

void CertificateScreen::PlaceNameText(Button* holder, int game) {
  if (!holder) return;
  const Rect& at = holder->GetRect();
  Rect box = holder->GetClientRect();
  if (game >= 0 && game < kCertificates) {
    const int dx = UpperNameLayout(game) ? 80 : 60;
    const int dy = UpperNameLayout(game) ? 85 : 103;
    // The box is worked out from the holder's own corner, so it follows the frame. For a holder at
    // (100, 50), Drive gives (180, 135) to (350, 155) and Pipe gives (160, 153) to (330, 173).
    box = Rect{at.left + dx, at.top + dy, at.left + dx + 170, at.top + dy + 20};
  }
  holder->SetClientRect(box);
}

void CertificateScreen::Enter() {
  SharedRef<Animation> thumbnails[kCertificates];
  for (int g = 0; g < kCertificates; ++g) thumbnails[g] = LoadPicture(kThumbnails[g]);
  WendelApp* app = GetApp();
  for (int k = 0; k < 3; ++k) {
    Button* holder = contents[k];
    PushButton* frame = frameButtons[k];
    if (!holder) continue;
    const int g = firstGame + k;
    if (g >= 0 && g < kCertificates) {
      holder->SetAnimation(thumbnails[g]);
      // Without an application there is no save data, and each certificate counts as not earned.
      if (app && CertificateEarned(app->saveData, g)) {
        if (frame) frame->RemoveState(kStateDisabled);
        holder->SetText(PlayerName(), 0);
        // Needed at every entry, because a holder changes games as the window slides: going from
        // Drive to Pipe moves the name 20 left and 18 down.
        PlaceNameText(holder, g);
      } else {
        // The certificate shows, unsigned, and cannot be opened.
        if (frame) frame->AddState(kStateDisabled);
        // Removes the name that an earned certificate may have left in this holder before the
        // window moved.
        holder->SetText(nullptr, 0);
      }
    } else {
      holder->SetAnimationHolder(nullptr);
      if (frame) frame->AddState(kStateDisabled);
      holder->SetText(nullptr, 0);
    }
  }
}

void CertificateScreen::Start() {
  WendelApp* app = GetApp();
  if (!app) return;
  bool any = false;
  // One earned certificate, in the window or not, is enough to choose the other intro line.
  for (int g = 0; g < kCertificates; ++g) any = any || CertificateEarned(app->saveData, g);
  app->PlayIntroPrompt(any ? kEarnedPromptKind : kNoneEarnedPromptKind);
}

int CertificateScreen::Update() {
  SayHomeAndHelpLines(homeButton, helpButton, kHelpLine);
  if (WasClicked(homeButton)) {
    StopHelpLine();
    // One lower than the back button's result, to get through two screens: the list's Run gives
    // -2, the gallery returns that from its own Update, and its Run gives -1 to the main menu.
    return -3;
  }
  if (WasClicked(backButton)) {
    StopHelpLine();
    return -2;
  }
  // firstGame stays within 0 to 2, so the item found is at most 2 + 2 = 4, a valid game.
  if (const int game = ClickedItem(frameButtons, firstGame, kCertificates, StopHelpLine); game >= 0) {
    CertificateZoomScreen zoom;
    zoom.gameIndex = game;
    RunScreen(zoom);
    return -1;
  }
  if (WasClicked(prevButton)) {
    SetOffered(nextButton, true);
    StopHelpLine();
    // Enter does not touch the paging buttons here, unlike in the gallery, so each step must set
    // both: the opposite one on, and this one off at the end of the range.
    if (--firstGame == 0) SetOffered(prevButton, false);
    return -1;
  }
  if (WasClicked(nextButton)) {
    // Paging on leaves the help line playing.
    SetOffered(prevButton, true);
    // The window has three positions, 0, 1 and 2; the step from 1 to 2 brings Air into the third
    // frame.
    if (++firstGame == kLastFirstGame) SetOffered(nextButton, false);
    return -1;
  }
  return 0;
}

// --- CertificateZoomScreen ----------------------------------------------------

CertificateZoomScreen::CertificateZoomScreen() { layerId = layers::kCertificateZoom; }

CertificateZoomScreen::~CertificateZoomScreen() {
  CertificateZoomScreen::Unload();
  // Unload leaves the reminder in its zoom kind, so the change back depends on this object being
  // destroyed. The list keeps it in a local variable, which ends before Update returns.
  IdlePrompt::Enable();
}

// Drive gives (270, 310) to (694, 346), Pipe gives (200, 360) to (624, 396).
Rect CertificateZoomScreen::NameBox(int game) {
  const Point at = UpperNameLayout(game) ? Point{270, 310} : Point{200, 360};
  return Rect{at.x, at.y, at.x + 424, at.y + 36};
}

// gameIndex picks both the picture and the name box here, so it must be set before the screen
// loads.
void CertificateZoomScreen::Load() {
  auto* certificate = new Sprite();
  if (GraphicsManager* gm = GetGraphicsManager()) gm->AddToLayer(layerId, certificate);
  certificate->SetAnimation(LoadPicture(CertificatePictureName(gameIndex)));
  const Point origin{0, 0};
  const Size toEdge{kSizeToBoundsEdge, kSizeToBoundsEdge};
  certificate->SetRect(&origin, &toEdge, true, true);
  AddBonusButton(*this, backButton, "art\\Menu\\CertZoomback");
  AddBonusButton(*this, printButton, "art\\Menu\\CertZoomprint");
  nameLabel = new Label();
  const Rect box = NameBox(gameIndex);
  const Point at{box.left, box.top};
  const Size size{box.Width(), box.Height()};
  AddLabelAt(0, &at, &size, nameLabel);
  nameLabel->SetText(PlayerName(), 0);
  nameLabel->AddStyle(kCentredText);
  nameLabel->SetFont(LoadFont(kNameFont));
  IdlePrompt::EnableFor(kZoomIdleKind);
}

void CertificateZoomScreen::Unload() {
  Screen::Unload();
  backButton = printButton = nullptr;
  nameLabel = nullptr;
  UnloadPrompts();
}

int CertificateZoomScreen::Update() {
  WendelApp* app = GetApp();
  if (app) app->PlayRolloverPrompt(printButton, kPrintRollover);
  if (WasClicked(backButton)) return -2;
  // The application prints at its next drawn picture, after the layers and
  // before the cursor.
  if (WasClicked(printButton) && app) app->printRequest = true;
  return 0;
}
