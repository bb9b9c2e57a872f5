// The bonus gallery: the still pictures the player has unlocked, three at a
// time in a window that slides by one picture, each opening full size in the
// still zoom, and the way to the certificates.
//
// How many stills are unlocked is not stored: it is counted from the
// player's SaveData at every entry (and when paging on), so a level won
// since the last visit shows at once. Stills unlock in index order.
//
// Run gives -1 to the main menu, whether the player left with the gallery's
// home button or the certificate list's.
#pragma once

#include <cstdint>

#include "core/shared_ref.h"
#include "game/shell/screen.h"

class Animation;
class Button;
class PushButton;
class SaveData;

constexpr int kStills = 18;

// The set bits among 2, 4 and 8 of the story word, plus those of each
// game's completion word: 0 to 18. The story word holds the chosen level
// while a story is under way, so a story on level 2 or 3 counts one still
// before anything is won; a finished story adds its won-level bit.
int CountUnlockedStills(const SaveData& save);
// "art\Images\stillthumbNN.qva" and "art\Images\stillNN.qva" of still i
// (NN = i + 1 in two digits); null outside 0..17.
const char* StillThumbnailName(int index);
const char* StillPictureName(int index);

class BonusGalleryScreen : public Screen {
 public:
  static constexpr const char* kHelpLine = "Sounds\\Gen\\Bonus_helpclick_VO.wav";
  // Where the picture holders sit in their frames, and their size.
  static constexpr Rect kHolder{8, 8, 8 + 292, 8 + 196};

  BonusGalleryScreen();
  ~BonusGalleryScreen() override;

  void Load() override;
  void Unload() override;
  // Counts the stills and refreshes the next button and the frames.
  void Enter() override;
  // The intro line, once per run; no start delay.
  void Start() override;
  int Update() override;

  // Still index's thumbnail from the animation cache; empty outside 0..17.
  static SharedRef<Animation> GetStillThumbnail(int index);

  PushButton* homeButton = nullptr;
  PushButton* helpButton = nullptr;
  PushButton* frameButtons[3] = {};
  PushButton* certificatesButton = nullptr;
  PushButton* prevButton = nullptr;
  PushButton* nextButton = nullptr;
  // The picture holders, each a child of its frame.
  Button* thumbnails[3] = {};
  // The still in the first frame.
  int32_t firstStill = 0;
};

class StillZoomScreen : public Screen {
 public:
  StillZoomScreen();
  ~StillZoomScreen() override;

  void Load() override;
  // Deletes the layer; the idle reminder goes back to its plain kind.
  void Unload() override;
  int Update() override;

  PushButton* backButton = nullptr;
  Button* picture = nullptr;
  Button* logo = nullptr;
  // The still to show, 0..17; set by the gallery before Load.
  int32_t stillIndex = 0;
};
