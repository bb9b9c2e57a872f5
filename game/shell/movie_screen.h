// MovieScreen: full-screen movies on their own layer (the logos, the intro,
// the credits and the story movies). One screen object plays several movies
// in a row: its owner loads it once, then calls PlayMovie and Run for each.
// Run gives -1 once the movie ended, was skipped (space, Enter or the left
// mouse button) or could not be opened.
//
// LoadingScreen: the loading picture, shown while a game loads its level.
// Its Run returns 0 after one update and leaves the picture up until the
// game selects its own layer; its destructor gives the cursor back.
#pragma once

#include "game/shell/screen.h"

class BinkMovieObject;

class MovieScreen : public Screen {
 public:
  // The keys that skip a movie, flushed before and after it plays.
  static constexpr int kSkipKeys[3] = {0x20, 0x0D, 1};
  // The wait after the play command, so a movie is seen before it can end,
  // and the pause before it is stopped.
  static constexpr int kStartWaitUs = 375000;
  static constexpr int kFinishWaitUs = 625000;

  MovieScreen();
  ~MovieScreen() override;

  void Load() override;
  void Unload() override;
  void Start() override;
  int Update() override;

  // Queues the movie's open; it is carried out by the movie object's update
  // (at the latest in the first wait of Start).
  void PlayMovie(const char* path);

  BinkMovieObject* movie = nullptr;  // on the screen's layer, which owns it

 private:
  void Finish();
};

class LoadingScreen : public Screen {
 public:
  LoadingScreen();
  ~LoadingScreen() override;

  void Load() override;
  // Shows the picture for one update and returns 0.
  int Run() override;
};
