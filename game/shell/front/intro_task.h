// The game flow: the body of the one cooperative thread the application
// starts, which runs every screen of the game in turn and asks the
// application to quit at the end.
#pragma once

#include "core/thread.h"

class IntroTask : public Thread {
 public:
  IntroTask();
  ~IntroTask() override;

  void Run() override;

  // The interface sounds loaded for the whole run.
  static const char* const kPreloadedSounds[];
  static const int kPreloadedSoundCount;
};

// What the program hands to WendelApp::SetIntroTaskMaker.
Thread* MakeIntroTask();
