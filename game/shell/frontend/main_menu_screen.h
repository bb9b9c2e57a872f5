// MainMenuScreen: the hub of the front end. From it the player starts the
// story, goes to free play, the high scores or the bonus gallery, signs in
// as another player, hears the help line, or quits. Its Run runs the nested
// screens of the menu itself and gives -1 once quitting was confirmed; its
// Update runs a whole story inside one call.
//
// Story mode plays the five games in a fixed order, each between an intro
// and an outro movie, on one level chosen when the story begins, carrying
// the points from game to game. Progress is saved after every won game, so a
// story left by a loss or the home button resumes at the game where it
// stopped, with the score the player had when that game began.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/shell/screen.h"

class PushButton;

// Toggled with F12 in the main menu for the rest of the run: the story then
// plays all of its movies and none of its games.
extern bool g_story_movies_only;

class MainMenuScreen : public Screen {
 public:
  static constexpr const char* kHelpLine = "Sounds\\Gen\\Home_helpclick_VO.wav";
  // Updates after each entry during which every click is dropped.
  static constexpr int kInputDelay = 3;

  MainMenuScreen();
  ~MainMenuScreen() override;

  void Load() override;
  void Unload() override;
  void Enter() override;
  int Run() override;
  int Update() override;

  PushButton* storyButton = nullptr;
  PushButton* freePlayButton = nullptr;
  PushButton* highScoreButton = nullptr;
  PushButton* bonusButton = nullptr;
  PushButton* helpButton = nullptr;
  PushButton* quitButton = nullptr;
  PushButton* loginButton = nullptr;
  int32_t inputDelay = 0;

 private:
  // Selects the menu's layer again after a nested screen.
  void TakeLayerBack();
  // Runs the free-play hub (2), the high scores (3), the gallery (4) or the
  // login (5) through the screen protocol.
  void RunNested(int which);
  int AskQuit();
  void PlayStory();
};

// The entry of the menu and of the free-play hub: the main theme, and every
// click dropped for the next kInputDelay updates.
void EnterMenuScreen(int32_t& inputDelay);
// The first step of their Update: while the delay lasts, one update less
// and every notification of the buttons taken and dropped, so clicks and
// roll-overs made just before or after the screen came up are ignored.
void DropInputDuringDelay(int32_t& inputDelay, std::initializer_list<PushButton*> buttons);

// Enters a finished story's score into the player's best and the overall
// top 10 (below any equal score), then saves.
void RecordStoryScore(int score);
