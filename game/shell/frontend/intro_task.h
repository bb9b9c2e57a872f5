// IntroTask: the game's only cooperative thread, whose body is the whole
// game flow as one straight piece of code: the opening movies, the login,
// the main menu (inside which everything else happens), the credits and the
// request to quit. When the body returns the thread manager deletes the
// task.
#pragma once

#include "core/thread.h"

class IntroTask : public Thread {
 public:
  // The waits after preloading the interface sounds and before the title
  // sprite goes onto its layer.
  static constexpr int kPreloadWaitUs = 250000;
  static constexpr int kTitleWaitUs = 150000;

  IntroTask();
  ~IntroTask() override;

  void Run() override;

  // The interface sounds the task preloads, in order, so that they keep the
  // first sound ids and stay loaded for the whole run.
  static const char* const kPreloadedSounds[];
  static const int kPreloadedSoundCount;
};

// What the program hands to WendelApp::SetIntroTaskMaker.
Thread* MakeIntroTask();
