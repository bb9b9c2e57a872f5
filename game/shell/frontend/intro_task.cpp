/*
 * Plays the program from start to finish as one sequence of blocking calls: sounds are loaded,
 * three movies run, then the login, the main menu and the credits, and at last the quit request.
 * One movie screen serves all four movies, and a title sprite on the intro layer gets its picture
 * only for the third. The graphics manager, the sound database and the application may each be
 * absent, and the steps that need them are then skipped.
 */
#include "game/shell/frontend/intro_task.h"

#include <new>

#include "game/shell/frontend/login_screen.h"
#include "game/shell/frontend/main_menu_screen.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/movie_screen.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/sprite.h"
#include "sound/sound_database.h"

const char* const IntroTask::kPreloadedSounds[] = {
    "Sounds\\Gen\\Gen_Click.wav",         "Sounds\\Gen\\Gen_Roll.wav",
    "Sounds\\Gen\\free_air_roll.wav",     "Sounds\\Gen\\free_ball_roll.wav",
    "Sounds\\Gen\\free_drain_roll.wav",   "Sounds\\Gen\\free_drive_roll.wav",
    "Sounds\\Gen\\free_roof_roll.wav",    "Sounds\\Gen\\bonus_roll.wav",
    "Sounds\\Gen\\bonus_click.wav",       "Sounds\\Gen\\gen_main_hub_click.wav",
    "Sounds\\Gen\\gen_main_hub_roll.wav", "Sounds\\Gen\\Gen_timeout1_VO.wav",
    "Sounds\\Gen\\Gen_timeout2_VO.wav",   "Sounds\\Gen\\Gen_timeout3_VO.wav",
    "Sounds\\Gen\\Gen_timeout4_VO.wav",
};

const int IntroTask::kPreloadedSoundCount =
    static_cast<int>(sizeof kPreloadedSounds / sizeof kPreloadedSounds[0]);

// Gives null when memory runs out, instead of throwing.
Thread* MakeIntroTask() { return new (std::nothrow) IntroTask(); }

IntroTask::IntroTask() = default;

IntroTask::~IntroTask() = default;

void IntroTask::Run() {
  GraphicsManager* gm = GetGraphicsManager();
  WendelApp* app = GetApp();

  if (SoundDatabase* db = GetSoundDatabase()) {
    for (const char* sound : kPreloadedSounds) db->LoadUngrouped(sound, false, 0, 127, 64, -1, -1, -1);
  }
  WaitMicroseconds(kPreloadWaitUs);
  // Must come before AddToCurrentLayer, which puts the title sprite on whichever layer is selected
  // at that moment.
  if (gm) gm->SelectLayer(layers::kIntro);

  // The title sprite takes the title picture's box, but shows the picture
  // only while the intro movie plays on the movie layer, so it never covers
  // the login.
  SharedRef<Animation> title = LoadPicture("art\\title.qva");
  auto* titleSprite = new Sprite();
  titleSprite->SetAnimation(title);
  const Point origin{0, 0};
  const Size bounds{kSizeBounds, kSizeBounds};
  titleSprite->SetRect(&origin, &bounds, true, true);
  titleSprite->SetAnimationHolder(nullptr);
  WaitMicroseconds(kTitleWaitUs);
  // The layer owns it from here on.
  if (!gm || !gm->AddToCurrentLayer(titleSprite)) {
    // No layer took the sprite, so it is still owned here. The null pointer makes the later
    // picture changes skip it.
    delete titleSprite;
    titleSprite = nullptr;
  }

  MovieScreen movies;
  movies.Load();
  movies.PlayMovie("Movies\\Oakhaven.bik");
  movies.Run();
  movies.PlayMovie("Movies\\lumenix.bik");
  movies.Run();
  if (app) app->SetMusic(1);
  movies.PlayMovie("Movies\\WEN-intro.bik");
  if (titleSprite) titleSprite->SetAnimation(title);
  movies.Run();

  // Idle prompts are enabled only once the opening movies are over, and disabled again when the
  // menu returns, before the credits.
  IdlePrompt::Enable();
  if (gm) gm->SetCursorAnimation(LoadPicture(kCursorPicture));
  if (titleSprite) titleSprite->SetAnimationHolder(nullptr);

  LoginScreen login;
  login.Load();
  // The result is not looked at: the main menu follows however the login ends.
  login.Run();
  login.Unload();

  MainMenuScreen menu;
  menu.Load();
  menu.Run();
  IdlePrompt::Disable();
  menu.Unload();

  movies.PlayMovie("Movies\\credits.bik");
  movies.Run();
  if (gm) gm->SelectLayer(layers::kIntro);
  if (app) app->RequestQuit();
  // Leaving destroys the menu, the login and the movie screen (which is
  // never unloaded) and releases the title picture.
}
