/*
 * Builds the menu's seven buttons, polls them in each update and turns a click into a result code
 * for the run loop. For free play, the high scores, the gallery and the login, Update only returns
 * the code; the handler inside Run then runs the nested screen and TakeLayerBack brings the menu
 * up again. Story and quit differ: Update runs both to their end before it returns. Load must come
 * before Run, and Unload clears the button pointers so that a later Load builds the buttons
 * afresh.
 */
#include "game/shell/frontend/main_menu_screen.h"

#include "game/shell/frontend/bonus_gallery_screen.h"
#include "game/shell/frontend/end_screens.h"
#include "game/shell/frontend/free_play_hub_screen.h"
#include "game/shell/frontend/high_score_screen.h"
#include "game/shell/frontend/login_screen.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"
#include "graphics/ui/graphics_manager.h"
#include "sound/sound_database.h"

bool g_story_movies_only = false;

namespace {

constexpr int kMainTheme = 1;
constexpr int kF12 = 0x7B;
constexpr const char* kMenuClick = "Sounds\\Gen\\gen_main_hub_click.wav";
constexpr const char* kMenuRoll = "Sounds\\Gen\\gen_main_hub_roll.wav";

// The ids passed to PlayRolloverPrompt. The quit and login buttons have none, so the menu asks for
// no prompt for them.
enum Rollover : int {
  kHelpRollover = 0,
  kBonusRollover = 11,
  kFreePlayRollover = 12,
  kHighScoreRollover = 13,
  kStoryRollover = 14,
};

// These values are consecutive because Run tests them as one range, kToFreePlay to kToLogin. A new
// nested screen must keep the range whole and needs its own case in RunNested.
enum MenuResult : int {
  kToFreePlay = 2,
  kToHighScores = 3,
  kToGallery = 4,
  kToLogin = 5,
};

// A menu button, made only when it is not there yet.
void MakeButton(Screen& s, PushButton*& b, const char* stem, bool menuSounds) {
  if (b) return;
  // b refers to the screen's own member, so the new button lands there and the test above finds it
  // on a repeated Load.
  b = new PushButton();
  AddNamedImageButton(s, b, stem);
  if (!menuSounds) return;
  if (SoundDatabase* db = GetSoundDatabase()) {
    b->SetClickSound(db->GetSampleId(kMenuClick));
    b->SetRolloverSound(db->GetSampleId(kMenuRoll));
  }
}

// Called before the menu hands over to another screen, so that the spoken help does not run on
// over it.
void StopHelpLine() {
  if (SoundDatabase* db = GetSoundDatabase()) db->Stop(MainMenuScreen::kHelpLine);
}

}  // namespace

MainMenuScreen::MainMenuScreen() { layerId = layers::kMainMenu; }

MainMenuScreen::~MainMenuScreen() { MainMenuScreen::Unload(); }

void EnterMenuScreen(int32_t& inputDelay) {
  if (WendelApp* app = GetApp()) app->SetMusic(kMainTheme);
  inputDelay = MainMenuScreen::kInputDelay;
}

void DropInputDuringDelay(int32_t& inputDelay, std::initializer_list<PushButton*> buttons) {
  if (inputDelay <= 0) return;
  // With a delay of 3, the updates that find 3, 2 and 1 drop their input and the fourth lets it
  // through.
  --inputDelay;
  for (PushButton* b : buttons) {
    // All bits set takes every kind of notification at once. The result is thrown away, so the
    // click checks later in the same update find nothing.
    if (b) b->TakeNotify(~0u);
  }
}

void MainMenuScreen::Enter() { EnterMenuScreen(inputDelay); }

void MainMenuScreen::Load() {
  AddBackground(*this, "art\\Menu\\main.qva");
  MakeButton(*this, storyButton, "art\\Menu\\mainstory", true);
  MakeButton(*this, freePlayButton, "art\\Menu\\mainfree", true);
  MakeButton(*this, highScoreButton, "art\\Menu\\mainhigh", true);
  MakeButton(*this, bonusButton, "art\\Menu\\mainbonus", true);
  // The outer test ties the voice line to the button: a repeated Load neither makes a second
  // button nor loads the line again.
  if (!helpButton) {
    MakeButton(*this, helpButton, "art\\Menu\\mainhelp", false);
    if (SoundDatabase* db = GetSoundDatabase()) db->Load(kHelpLine, false, 0, 127, 64, -1, -1, -1);
  }
  MakeButton(*this, quitButton, "art\\Menu\\mainquit", false);
  MakeButton(*this, loginButton, "art\\Menu\\mainlogin", false);
}

void MainMenuScreen::Unload() {
  Screen::Unload();
  // The buttons died with the layer; a later Load makes new ones.
  storyButton = nullptr;
  freePlayButton = nullptr;
  highScoreButton = nullptr;
  bonusButton = nullptr;
  helpButton = nullptr;
  quitButton = nullptr;
  loginButton = nullptr;
  if (SoundDatabase* db = GetSoundDatabase()) db->Unload(kHelpLine);
  UnloadPrompts();
}

// Repeats the opening steps of Run, so coming back from a nested screen also sets the main theme
// again and renews the input delay.
void MainMenuScreen::TakeLayerBack() {
  Enter();
  if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(layerId);
  Start();
}

int MainMenuScreen::Run() {
  Enter();
  if (GraphicsManager* gm = GetGraphicsManager()) gm->SelectLayer(layerId);
  // The menu's own results: 1 goes on, 2-5 run a nested screen and go on.
  return RunFromStart(false, [](Screen& s, int r) {
    // The handler captures nothing and gets the menu as a plain Screen, hence the cast. A result
    // of 4 runs the gallery and answers true; 0, -1 and -2 run nothing here and answer false.
    if (r >= kToFreePlay && r <= kToLogin) static_cast<MainMenuScreen&>(s).RunNested(r);
    return r >= 1 && r <= kToLogin;
  });
}

void MainMenuScreen::RunNested(int which) {
  // The nested screen is destroyed only after the menu has its layer back.
  switch (which) {
    case kToFreePlay: {
      FreePlayHubScreen hub;
      hub.Load();
      hub.Run();
      hub.Unload();
      TakeLayerBack();
      break;
    }
    case kToHighScores: {
      HighScoreScreen scores;
      scores.Load();
      scores.Run();
      scores.Unload();
      TakeLayerBack();
      break;
    }
    case kToGallery: {
      BonusGalleryScreen gallery;
      gallery.Load();
      gallery.Run();
      gallery.Unload();
      TakeLayerBack();
      break;
    }
    case kToLogin: {
      LoginScreen login;
      login.Load();
      // The result is not needed: whether a profile was loaded or made, it is already current in
      // the SaveData.
      login.Run();
      login.Unload();
      TakeLayerBack();
      break;
    }
    default:
      break;
  }
}

// A positive answer gives -2 and leaves the menu's layer unselected, because the menu is ending.
// Any other answer brings the menu back and gives 0, as if nothing had happened in this update.
int MainMenuScreen::AskQuit() {
  QuitScreen quit;
  quit.Load();
  const int r = quit.Run();
  quit.Unload();
  if (r > 0) return -2;
  TakeLayerBack();
  return 0;
}

int MainMenuScreen::Update() {
  // Must come before the click checks, which would otherwise see the notifications it is there to
  // drop.
  DropInputDuringDelay(inputDelay, {storyButton, freePlayButton, highScoreButton, bonusButton, helpButton,
                                    quitButton, loginButton});
  WendelApp* app = GetApp();
  if (app) {
    app->PlayRolloverPrompt(helpButton, kHelpRollover);
    app->PlayRolloverPrompt(storyButton, kStoryRollover);
    app->PlayRolloverPrompt(bonusButton, kBonusRollover);
    app->PlayRolloverPrompt(freePlayButton, kFreePlayRollover);
    app->PlayRolloverPrompt(highScoreButton, kHighScoreRollover);
  }
  // Read before the story button, so a toggle already counts for a story started in the same
  // update.
  if (GraphicsManager* gm = GetGraphicsManager(); gm && gm->WasKeyPressed(kF12))
    g_story_movies_only = !g_story_movies_only;
  // Help does not return, so another button clicked in the same update is still acted on. Among
  // the buttons below, the first one found clicked wins.
  if (WasClicked(helpButton) && app) app->Say(kHelpLine, 64);
  if (WasClicked(storyButton)) {
    PlayStory();
    return -1;
  }
  if (WasClicked(freePlayButton)) {
    StopHelpLine();
    return kToFreePlay;
  }
  if (WasClicked(highScoreButton)) {
    StopHelpLine();
    return kToHighScores;
  }
  if (WasClicked(bonusButton)) {
    StopHelpLine();
    return kToGallery;
  }
  if (WasClicked(loginButton)) {
    StopHelpLine();
    // The current player's progress is written before another signs in.
    if (app) app->saveData.Save();
    return kToLogin;
  }
  if (WasClicked(quitButton)) {
    StopHelpLine();
    return AskQuit();
  }
  return 0;
}
