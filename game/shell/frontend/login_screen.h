// LoginScreen: the player signs in by typing a name (which loads that
// profile, or makes a new one when there is no profile of that name) or by
// picking one of the existing profiles from the list. Run gives 1 when an
// existing profile was loaded and 2 when a new one was made; either way a
// profile is current in the application's SaveData afterwards.
#pragma once

#include <cstdint>

#include "game/shell/screen.h"

class EditBox;
class ListBox;
class PushButton;

class LoginScreen : public Screen {
 public:
  static constexpr const char* kHelpLine = "Sounds\\Gen\\Login_help_VO.wav";
  // Rows the list shows at once; the paging buttons are offered from one
  // more on.
  static constexpr int kVisibleRows = 11;

  LoginScreen();
  ~LoginScreen() override;

  void Load() override;
  void Unload() override;
  void Enter() override;
  void Start() override;
  int Update() override;

  EditBox* nameBox = nullptr;
  PushButton* startButton = nullptr;
  EditBox* selectedBox = nullptr;
  ListBox* profileList = nullptr;
  PushButton* prevButton = nullptr;
  PushButton* nextButton = nullptr;
  PushButton* helpButton = nullptr;
  int32_t lastSelection = -1;
  // Rows scrolled down with the paging buttons (the wheel is not counted).
  int32_t scrollRows = 0;

 private:
  void FillProfileList();
  // 1 when the name's profile was loaded, 2 when a new one was made, 0 when
  // the screen stays (the name cannot be a profile, or its file exists but
  // cannot be read).
  int SignInWithName(const char* name);
};

// Whether the Data folder holds a profile file for the name, in any letter
// case.
bool ProfileFileExists(const char* name);
