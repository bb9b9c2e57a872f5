#include "game/shell/movie_screen.h"

#include "game/shell/idle_prompt.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/sprite.h"
#include "sound/movie/bink_movie_object.h"

namespace {

void FlushSkipKeys() {
  GraphicsManager* gm = GetGraphicsManager();
  if (!gm) return;
  for (int key : MovieScreen::kSkipKeys) gm->WasKeyPressed(key);
}

bool SkipKeyPressed() {
  GraphicsManager* gm = GetGraphicsManager();
  if (!gm) return false;
  // In this order; each read clears its key.
  for (int key : MovieScreen::kSkipKeys) {
    if (gm->WasKeyPressed(key)) return true;
  }
  return false;
}

void HideCursor() {
  if (GraphicsManager* gm = GetGraphicsManager()) gm->ResetCursorAnimation(nullptr);
}

void RestoreCursor() {
  if (GraphicsManager* gm = GetGraphicsManager()) gm->SetCursorAnimation(LoadPicture(kCursorPicture));
}

}  // namespace

// --- MovieScreen -------------------------------------------------------------

MovieScreen::MovieScreen() { layerId = layers::kMovie; }

MovieScreen::~MovieScreen() = default;

void MovieScreen::Load() {
  movie = new BinkMovieObject();
  if (GraphicsManager* gm = GetGraphicsManager()) gm->AddToLayer(layerId, movie);
  const Point origin{0, 0};
  const Size screen{800, 600};
  movie->SetRect(&origin, &screen, true, true);
  IdlePrompt::Disable();
}

void MovieScreen::Unload() {
  Screen::Unload();
  movie = nullptr;
  IdlePrompt::Enable();
}

void MovieScreen::PlayMovie(const char* path) {
  if (!movie) return;
  movie->QueueOpen(path, 0, -1);
  WaitMicroseconds(0);
}

void MovieScreen::Start() {
  FlushSkipKeys();
  IdlePrompt::Disable();
  if (movie) {
    HideCursor();
    WaitMicroseconds(0);
    WaitMicroseconds(0);
    movie->QueueSetVolume(32768);
    WaitMicroseconds(0);
    movie->QueuePlay(false);
    WaitMicroseconds(0);
    // A key pressed before the picture came up does not skip it.
    FlushSkipKeys();
    WaitMicroseconds(kStartWaitUs);
  }
  IdlePrompt::Disable();
}

int MovieScreen::Update() {
  if (movie) {
    IdlePrompt::Disable();
    if (movie->TakeNotify(kNotifyMovieFinished)) {
      Finish();
      return -2;
    }
    if (!movie->IsOpen()) {
      // Nothing to stop or close; the cursor Start took away comes back
      // as it does after a movie that played.
      RestoreCursor();
      return -2;
    }
  }
  if (SkipKeyPressed()) {
    Finish();
    return -2;
  }
  return 0;
}

void MovieScreen::Finish() {
  if (movie) {
    movie->QueuePause();
    WaitMicroseconds(kFinishWaitUs);
    movie->QueueStop();
    WaitMicroseconds(0);
    movie->QueueClose();
    WaitMicroseconds(0);
    FlushSkipKeys();
  }
  RestoreCursor();
}

// --- LoadingScreen -----------------------------------------------------------

LoadingScreen::LoadingScreen() { layerId = layers::kLoading; }

LoadingScreen::~LoadingScreen() { RestoreCursor(); }

void LoadingScreen::Load() {
  GraphicsManager* gm = GetGraphicsManager();
  if (!gm) return;
  // Nothing unloads this screen, so the picture of the last game's loading
  // would otherwise stay under the new one for the rest of the run.
  gm->DeleteLayer(layerId);
  auto* picture = new Sprite();
  picture->SetAnimation(LoadPicture("art\\loadscreen.qva"));
  const Point origin{0, 0};
  const Size bounds{kSizeBounds, kSizeBounds};
  picture->SetRect(&origin, &bounds, true, true);
  gm->AddToLayer(layerId, picture);
}

int LoadingScreen::Run() {
  if (GraphicsManager* gm = GetGraphicsManager()) {
    gm->SelectLayer(layerId);
    gm->ResetCursorAnimation(nullptr);
  }
  RestartTimingAndUnloadPrompts();
  WaitMicroseconds(0);
  return 0;
}
