// The certificates: one per game, earned by winning any level of it. The
// list (CertificateScreen, opened from the bonus gallery) shows the five
// three at a time with the player's name on each earned one; a click on an
// earned one opens it full size (CertificateZoomScreen) with the name in the
// certificate font and a print button.
//
// The zoom does not print: it raises WendelApp::printRequest, and the
// application prints the finished picture, without the cursor, at its next
// draw. Whether the page came out is not shown to the player.
//
// The list's Run gives -1 after its back button (to the gallery) and -2
// after its home button, which the gallery passes on to reach the menu.
#pragma once

#include <cstdint>

#include "core/shared_ref.h"
#include "game/shell/screen.h"

class Animation;
class Button;
class Label;
class PushButton;
class SaveData;

// The five certificates, in game order (0 Drive, 1 Pipe, 2 Balloon, 3 Roof,
// 4 Air).
constexpr int kCertificates = 5;

// Earned once any level of the game is won: its completion word is above 1
// (bit 0 only says the help page was seen). A negative word earns nothing.
bool CertificateEarned(const SaveData& save, int game);
// The list's small picture and the full certificate of a game; null outside
// 0..4.
const char* CertificateThumbnailName(int game);
const char* CertificatePictureName(int game);

class CertificateScreen : public Screen {
 public:
  static constexpr const char* kHelpLine = "Sounds\\Gen\\Cert_helpclick_VO.wav";
  static constexpr const char* kNameFont = "Art\\Font\\Font12.qvf";
  // Where the holders sit in their frames, and their size.
  static constexpr Rect kHolder{6, 6, 6 + 286, 6 + 193};
  // The last window start: Balloon, Roof, Air.
  static constexpr int kLastFirstGame = kCertificates - 3;

  CertificateScreen();
  ~CertificateScreen() override;

  void Load() override;
  void Unload() override;
  void Enter() override;
  void Start() override;
  int Update() override;

  // The box the name is written in on the holder's thumbnail: 170 x 20 at
  // the holder's place plus (80, 85) for Drive and Air, plus (60, 103) for
  // the others; another game leaves the client rectangle as it is.
  static void PlaceNameText(Button* holder, int game);

  PushButton* backButton = nullptr;
  PushButton* homeButton = nullptr;
  PushButton* helpButton = nullptr;
  PushButton* frameButtons[3] = {};
  PushButton* prevButton = nullptr;
  PushButton* nextButton = nullptr;
  // The thumbnail and name holders, each a child of its frame.
  Button* contents[3] = {};
  // The game in the first frame, 0 to 2.
  int32_t firstGame = 0;
};

class CertificateZoomScreen : public Screen {
 public:
  static constexpr const char* kNameFont = "Art\\Font\\CertFont.qvf";

  CertificateZoomScreen();
  // Unload, then the idle reminder back to its plain kind.
  ~CertificateZoomScreen() override;

  void Load() override;
  void Unload() override;
  int Update() override;

  // The name box on the certificate: 424 x 36 at (270, 310) for Drive and
  // Air, at (200, 360) for the others.
  static Rect NameBox(int game);

  PushButton* backButton = nullptr;
  PushButton* printButton = nullptr;
  Label* nameLabel = nullptr;
  // Set by the list between construction and Load.
  int32_t gameIndex = 0;
};
