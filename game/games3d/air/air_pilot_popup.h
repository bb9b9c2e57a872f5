// AirPilotPopup: who flies the plane in free play, asked right after the
// level pop-up: a full-screen panel over the hub with a picture button for
// the hero and one for the companion, an intro line and a line for each
// button under the pointer. Run gives 1 for the hero and 2 for the
// companion, each after the click line and a short pause with the pop-up
// still shown. The four voice lines stay loaded until the pop-up is
// destroyed, across the Air attempts that follow.
#pragma once

#include "game/shell/screen.h"

class PushButton;

class AirPilotPopup : public PopupScreen {
 public:
  static constexpr int kIntroKind = 10;
  static constexpr int kHeroRollover = 20;
  static constexpr int kCompanionRollover = 21;
  static constexpr int kPauseUs = 1300000;
  static constexpr int kClickPriority = 64;
  static constexpr const char* kPanelPicture = "art\\Menu\\popair.qva";
  static constexpr const char* kHeroButton = "art\\Menu\\popairwendel";
  static constexpr const char* kCompanionButton = "art\\Menu\\popairvir";
  static constexpr const char* kClickLine = "Sounds\\Air\\Voice\\air_popclick_VO.wav";
  static constexpr const char* kVoiceLines[4] = {
      "Sounds\\Air\\Voice\\air_popintro_VO.wav", "Sounds\\Air\\Voice\\air_popwendel_VO.wav",
      "Sounds\\Air\\Voice\\air_popvire_VO.wav", kClickLine};

  AirPilotPopup();
  // The four voice lines go, and the idle reminder is plain again.
  ~AirPilotPopup() override;

  void Load() override;
  // The intro line, a pause, then the reminder of this pop-up.
  void Start() override;
  // 0 while nobody is chosen, 1 the hero, 2 the companion.
  int Update() override;

  PushButton* heroButton = nullptr;
  PushButton* companionButton = nullptr;

 private:
  int Choose(int result);
};
