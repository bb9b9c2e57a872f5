/*
 * Runs the quit question, the try-again question and the win picture, and supplies the full-screen
 * background that the bonus screens use too. Both questions share their button art, their
 * roll-over handling and their clean-up, and differ in prompts, music and what a yes sets off.
 * Load builds the widgets on the layer chosen in the constructor, Start or Enter sets the
 * narrator, reminder or music going, and Update turns clicks into a result: 1 for yes, -2 to
 * leave.
 */
#include "game/shell/frontend/end_screens.h"

#include <cstdio>

#include "game/shell/idle_prompt.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

namespace {

// Used for the intro line and for the idle reminder alike, so both ask the same question;
// kTryPromptKind works the same way.
constexpr int kQuitPromptKind = 8;
constexpr int kTryPromptKind = 9;
constexpr int kQuitYesRollover = 16;
constexpr int kQuitNoRollover = 15;
constexpr int kTryYesRollover = 18;
constexpr int kTryNoRollover = 17;
constexpr int kFailureTheme = 3;
constexpr int kSuccessTheme = 2;

constexpr const char* kYesArt = "art\\Menu\\quityes";
constexpr const char* kNoArt = "art\\Menu\\quitno";

// The quit and try-again screens end alike: the layer goes, and so do the
// narrator's prompts; the idle reminder goes back to its plain kind.
void UnloadQuestion(Screen& s) {
  // The qualified call goes straight to the base version. A plain s.Unload() would be dispatched
  // to the derived Unload, which calls this function again without end.
  s.Screen::Unload();
  UnloadPrompts();
  IdlePrompt::Enable();
}

// The pointers are taken by reference so that the screen's own members are set, which Update then
// tests for clicks.
void AddQuestionButtons(Screen& s, PushButton*& yes, PushButton*& no) {
  yes = new PushButton();
  AddNamedImageButton(s, yes, kYesArt);
  no = new PushButton();
  AddNamedImageButton(s, no, kNoArt);
}

void Rollovers(GraphicObject* yes, int yesIndex, GraphicObject* no, int noIndex) {
  if (WendelApp* app = GetApp()) {
    app->PlayRolloverPrompt(yes, yesIndex);
    app->PlayRolloverPrompt(no, noIndex);
  }
}

}  // namespace

void AddBackground(Screen& screen, const char* picture) {
  auto* background = new Sprite();
  background->SetAnimation(LoadPicture(picture));
  const Point origin{0, 0};
  const Size bounds{kSizeBounds, kSizeBounds};
  background->SetRect(&origin, &bounds, true, true);
  // Relies on layerId, which each screen sets in its constructor.
  if (GraphicsManager* gm = GetGraphicsManager()) gm->AddToLayer(screen.layerId, background);
}

// --- QuitScreen --------------------------------------------------------------

QuitScreen::QuitScreen() { layerId = layers::kQuit; }

QuitScreen::~QuitScreen() { QuitScreen::Unload(); }

void QuitScreen::Load() {
  AddBackground(*this, "art\\Menu\\quit.qva");
  AddQuestionButtons(*this, yesButton, noButton);
}

void QuitScreen::Unload() {
  UnloadQuestion(*this);
  yesButton = nullptr;
  noButton = nullptr;
}

void QuitScreen::Start() {
  if (WendelApp* app = GetApp()) app->PlayIntroPrompt(kQuitPromptKind);
  IdlePrompt::EnableFor(kQuitPromptKind);
}

int QuitScreen::Update() {
  Rollovers(yesButton, kQuitYesRollover, noButton, kQuitNoRollover);
  if (WasClicked(yesButton)) {
    // Clears the question's prompts before the goodbye line is loaded and spoken.
    UnloadPrompts();
    WendelApp* app = GetApp();
    if (SoundDatabase* db = GetSoundDatabase()) db->Load(kOutroLine, false, 0, 127, 64, -1, -1, -1);
    if (app) app->Say(kOutroLine, 32);
    // So that the goodbye is heard before the credits.
    WaitMicroseconds(kOutroWaitUs);
    return 1;
  }
  if (WasClicked(noButton)) return -2;
  return 0;
}

// --- TryAgainScreen ----------------------------------------------------------

bool TryAgainScreen::idlePictureToggle = false;

TryAgainScreen::TryAgainScreen() { layerId = layers::kTryAgain; }

TryAgainScreen::~TryAgainScreen() { TryAgainScreen::Unload(); }

void TryAgainScreen::Load() {
  AddBackground(*this, "art\\Menu\\TryAgain.qva");
  heroPicture = new Button();
  AddSprite(heroPicture, LoadPicture("art\\Menu\\Int_Wen_Fail_01.qva"));
  AddQuestionButtons(*this, yesButton, noButton);
  // Each load gives the failure picture its full time, while idlePictureToggle is static and
  // carries on from the last screen.
  frameCounter = 0;
}

void TryAgainScreen::Unload() {
  UnloadQuestion(*this);
  heroPicture = nullptr;
  yesButton = nullptr;
  noButton = nullptr;
}

void TryAgainScreen::Enter() {
  if (WendelApp* app = GetApp()) app->SetMusic(kFailureTheme);
}

void TryAgainScreen::Start() {
  if (WendelApp* app = GetApp()) {
    app->ShowCursor();
    app->PlayIntroPrompt(kTryPromptKind);
  }
  IdlePrompt::EnableFor(kTryPromptKind);
}

int TryAgainScreen::Update() {
  WendelApp* app = GetApp();
  // A game may have hidden the cursor on its way out.
  if (app) app->ShowCursor();
  Rollovers(yesButton, kTryYesRollover, noButton, kTryNoRollover);
  // The counter passes 150 on the 151st update. After the failure picture a fresh toggle gives
  // NeutralC, then NeutralA, and so on in turn.
  if (++frameCounter > kPictureUpdates) {
    frameCounter = 0;
    const char* next;
    if (idlePictureToggle) {
      next = "art\\Menu\\Int_Wen_NeutralA_01.qva";
      idlePictureToggle = false;
    } else {
      next = "art\\Menu\\Int_Wen_NeutralC_01.qva";
      idlePictureToggle = true;
    }
    if (heroPicture) {
      heroPicture->SetAnimation(LoadPicture(next));
      // Starts the new picture at its first frame, whatever frame the old one had reached.
      heroPicture->SetFrame(0);
    }
    // Loading the picture must not cost a catch-up of updates.
    if (app) app->RestartTiming();
  }
  if (WasClicked(yesButton)) return 1;
  if (WasClicked(noButton)) return -2;
  return 0;
}

// --- WinScreen ---------------------------------------------------------------

WinScreen::WinScreen() { layerId = layers::kWin; }

WinScreen::~WinScreen() { WinScreen::Unload(); }

void WinScreen::Load() {
  AddBackground(*this, "art\\Menu\\win.qva");
  heroPicture = new Button();
  AddSprite(heroPicture, LoadPicture("art\\Menu\\Int_Wen_Success_01.qva"));
  medal = new Button();
  AddSprite(medal, LoadPicture("art\\Menu\\Gen_MedalDiamond.qva"));
  const Point medalAt{642, 25};
  const Size toEdge{kSizeToBoundsEdge, kSizeToBoundsEdge};
  // Replaces the placement the medal got from AddSprite with a fixed corner; the hero picture
  // keeps its own.
  medal->SetRect(&medalAt, &toEdge, true, true);
  pointsLabel = new Label();
  const Point labelAt{430, 522};
  const Size labelSize{80, 24};
  AddLabelAt(0, &labelAt, &labelSize, pointsLabel);
  char text[16];
  // The longest 32-bit value, -2147483648, takes 11 characters and the closing zero, so 16 are
  // enough. The number is written once: points must be set before Load.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(points));
  pointsLabel->SetText(text, static_cast<int>(sizeof text));
  pointsLabel->AddStyle(15);
  // Taken after AddLabelAt has placed the label, then pulled in by 4 to keep the digits off its
  // edges.
  Rect client = pointsLabel->GetRect();
  client.Deflate(4);
  pointsLabel->SetClientRect(client);
  pointsLabel->SetFont(LoadFont("Art\\Font\\ScoreWhite.qvf"));
}

// No prompts or reminder to reset, since this screen starts neither.
void WinScreen::Unload() {
  Screen::Unload();
  heroPicture = nullptr;
  medal = nullptr;
  pointsLabel = nullptr;
}

void WinScreen::Enter() {
  if (WendelApp* app = GetApp()) app->SetMusic(kSuccessTheme);
}

// Takes no input: the first update already asks to leave, so the picture is seen only during the
// start delay before it.
int WinScreen::Update() { return -2; }
