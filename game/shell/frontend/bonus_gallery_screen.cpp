/*
 * Shows the unlocked stills three at a time and opens a clicked one full size. The number of
 * unlocked stills is counted from the level bits in the save data; Enter turns that count and
 * firstStill into pictures, enabled or disabled frames and the state of the next button. Update
 * only moves firstStill or runs another screen on top, and leaves the drawing of the new window to
 * Enter. The gallery also loads and releases the help line of the certificate list, so the list
 * has to run while the gallery is loaded.
 */
#include "game/shell/frontend/bonus_gallery_screen.h"

#include "game/shell/frontend/bonus_frames.h"
#include "game/shell/frontend/certificate_screen.h"
#include "game/shell/frontend/end_screens.h"
#include "game/shell/idle_prompt.h"
#include "game/shell/save_data.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/ui/button.h"
#include "sound/sound_database.h"

namespace {

constexpr int kGalleryPromptKind = 3;
constexpr int kZoomIdleKind = 1;

// The still bits of a story or completion word: levels 1 to 3.
constexpr uint32_t kStillBits[] = {2, 4, 8};

// Entry i here is the small form of entry i in kPictures, so both tables must keep the same order.
// The arrays have a fixed size: a forgotten entry would still compile and leave a null at the end.
constexpr const char* kThumbnails[kStills] = {
    "art\\Images\\stillthumb01.qva", "art\\Images\\stillthumb02.qva", "art\\Images\\stillthumb03.qva",
    "art\\Images\\stillthumb04.qva", "art\\Images\\stillthumb05.qva", "art\\Images\\stillthumb06.qva",
    "art\\Images\\stillthumb07.qva", "art\\Images\\stillthumb08.qva", "art\\Images\\stillthumb09.qva",
    "art\\Images\\stillthumb10.qva", "art\\Images\\stillthumb11.qva", "art\\Images\\stillthumb12.qva",
    "art\\Images\\stillthumb13.qva", "art\\Images\\stillthumb14.qva", "art\\Images\\stillthumb15.qva",
    "art\\Images\\stillthumb16.qva", "art\\Images\\stillthumb17.qva", "art\\Images\\stillthumb18.qva",
};
constexpr const char* kPictures[kStills] = {
    "art\\Images\\still01.qva", "art\\Images\\still02.qva", "art\\Images\\still03.qva",
    "art\\Images\\still04.qva", "art\\Images\\still05.qva", "art\\Images\\still06.qva",
    "art\\Images\\still07.qva", "art\\Images\\still08.qva", "art\\Images\\still09.qva",
    "art\\Images\\still10.qva", "art\\Images\\still11.qva", "art\\Images\\still12.qva",
    "art\\Images\\still13.qva", "art\\Images\\still14.qva", "art\\Images\\still15.qva",
    "art\\Images\\still16.qva", "art\\Images\\still17.qva", "art\\Images\\still18.qva",
};

// Bits other than the three level bits add nothing: a word of 6 (2 + 4) gives 2, a word of 1 gives
// 0.
int StillBitsOf(int32_t word) {
  int n = 0;
  for (uint32_t bit : kStillBits) n += (static_cast<uint32_t>(word) & bit) != 0;
  return n;
}

int UnlockedNow() {
  WendelApp* app = GetApp();
  return app ? CountUnlockedStills(app->saveData) : 0;
}

void StopHelpLine() {
  if (SoundDatabase* db = GetSoundDatabase()) db->Stop(BonusGalleryScreen::kHelpLine);
}

}  // namespace

// Only the sum counts, not which game earned it. A story word of 2, one completion word of 14 and
// the rest 0 give 1 + 3 = 4, which opens stills 0 to 3.
int CountUnlockedStills(const SaveData& save) {
  int n = StillBitsOf(save.storyLevel);
  for (int32_t word : save.completion) n += StillBitsOf(word);
  return n;
}

const char* StillThumbnailName(int index) { return index >= 0 && index < kStills ? kThumbnails[index] : nullptr; }

const char* StillPictureName(int index) { return index >= 0 && index < kStills ? kPictures[index] : nullptr; }

// --- BonusGalleryScreen -------------------------------------------------------

BonusGalleryScreen::BonusGalleryScreen() { layerId = layers::kBonusGallery; }

// Cleaning up cannot be left to the base destructor: by the time it runs, this class's Unload is
// out of its reach.
BonusGalleryScreen::~BonusGalleryScreen() { BonusGalleryScreen::Unload(); }

SharedRef<Animation> BonusGalleryScreen::GetStillThumbnail(int index) {
  return LoadPicture(StillThumbnailName(index));
}

void BonusGalleryScreen::Load() {
  AddBackground(*this, "art\\Menu\\bonus.qva");
  homeButton = new PushButton();
  AddNamedImageButton(*this, homeButton, "art\\Menu\\hubhome");
  helpButton = new PushButton();
  AddNamedImageButton(*this, helpButton, "art\\Menu\\mainhelp");
  if (SoundDatabase* db = GetSoundDatabase()) {
    db->Load(kHelpLine, false, 0, 127, 64, -1, -1, -1);
    // The certificate list's line too: the list is opened from here and
    // says it without loading it.
    db->Load(CertificateScreen::kHelpLine, false, 0, 127, 64, -1, -1, -1);
  }
  AddBonusButton(*this, certificatesButton, "art\\Menu\\bonuscert");
  AddFrames(*this, "art\\Menu\\bonusframe", frameButtons, thumbnails, kHolder);
  AddBonusButton(*this, prevButton, "art\\Menu\\bonusprev");
  // The window starts at still 0, with nothing before it. The next button is left to Enter, which
  // knows the count.
  SetOffered(prevButton, false);
  AddBonusButton(*this, nextButton, "art\\Menu\\bonusnext");
}

void BonusGalleryScreen::Unload() {
  Screen::Unload();
  // Every widget died with the layer.
  homeButton = helpButton = certificatesButton = prevButton = nextButton = nullptr;
  // Enter skips a null holder, so clearing these keeps it off deleted widgets.
  for (PushButton*& f : frameButtons) f = nullptr;
  for (Button*& t : thumbnails) t = nullptr;
  if (SoundDatabase* db = GetSoundDatabase()) {
    db->Unload(kHelpLine);
    db->Unload(CertificateScreen::kHelpLine);
  }
  UnloadPrompts();
}

void BonusGalleryScreen::Enter() {
  const int unlocked = UnlockedNow();
  // Offered while a still lies beyond the window. With 5 unlocked that holds at firstStill 0 and 1
  // (5 > 4) and ends at 2 (5 > 5 fails).
  SetOffered(nextButton, unlocked > firstStill + 3);
  for (int k = 0; k < 3; ++k) {
    Button* holder = thumbnails[k];
    PushButton* frame = frameButtons[k];
    if (!holder) continue;
    if (firstStill + k < unlocked) {
      holder->SetAnimation(GetStillThumbnail(firstStill + k));
      if (frame) frame->RemoveState(kStateDisabled);
    } else {
      // An empty frame stays on the screen and takes no clicks.
      holder->SetAnimationHolder(nullptr);
      if (frame) frame->AddState(kStateDisabled);
    }
  }
}

void BonusGalleryScreen::Start() {
  if (WendelApp* app = GetApp()) app->PlayIntroPrompt(kGalleryPromptKind);
}

int BonusGalleryScreen::Update() {
  SayHomeAndHelpLines(homeButton, helpButton, kHelpLine);
  if (WasClicked(homeButton)) {
    StopHelpLine();
    return -2;
  }
  if (WasClicked(certificatesButton)) {
    StopHelpLine();
    CertificateScreen certificates;
    // The list's result becomes this screen's own: -1, from its back button, keeps the gallery
    // open, and -2, from its home button, leaves for the main menu.
    return RunScreen(certificates);
  }
  // The bound is all 18 stills and not the unlocked count, because Enter has disabled the frames
  // without a still and they take no clicks.
  if (const int still = ClickedItem(frameButtons, firstStill, kStills, StopHelpLine); still >= 0) {
    StillZoomScreen zoom;
    zoom.stillIndex = still;
    RunScreen(zoom);
    return -1;
  }
  // Paging leaves the help line playing.
  if (WasClicked(prevButton)) {
    SetOffered(nextButton, true);
    // The frames still hold the old pictures at this point; Enter fills them from the new
    // firstStill.
    if (--firstStill == 0) SetOffered(prevButton, false);
    return -1;
  }
  if (WasClicked(nextButton)) {
    SetOffered(prevButton, true);
    const int unlocked = UnlockedNow();
    // With 5 unlocked, the step from 1 to 2 gives 2 + 3 == 5: the last still is now in the third
    // frame.
    if (++firstStill + 3 == unlocked) SetOffered(nextButton, false);
    return -1;
  }
  return 0;
}

// --- StillZoomScreen ----------------------------------------------------------

StillZoomScreen::StillZoomScreen() { layerId = layers::kStillZoom; }

StillZoomScreen::~StillZoomScreen() { StillZoomScreen::Unload(); }

// stillIndex is read only here, so a later change to it does not change the picture.
void StillZoomScreen::Load() {
  AddBackground(*this, "art\\Menu\\Zoom.qva");
  AddBonusButton(*this, backButton, "art\\Menu\\Zoomback");
  picture = new Button();
  AddSprite(picture, LoadPicture(StillPictureName(stillIndex)));
  logo = new Button();
  AddSprite(logo, LoadPicture("art\\Menu\\zoomlogo.qva"));
  IdlePrompt::EnableFor(kZoomIdleKind);
}

void StillZoomScreen::Unload() {
  Screen::Unload();
  backButton = nullptr;
  picture = logo = nullptr;
  // Undoes the EnableFor in Load, so the gallery does not keep the zoom's reminder.
  IdlePrompt::Enable();
}

int StillZoomScreen::Update() { return WasClicked(backButton) ? -2 : 0; }
