#include "game/shell/frontend/login_screen.h"

#include <string>
#include <vector>

#include "core/directory.h"
#include "game/shell/player_name.h"
#include "game/shell/save_data.h"
#include "game/shell/wendel_app.h"
#include "graphics/resources/animation.h"
#include "graphics/resources/font.h"
#include "graphics/ui/edit_box.h"
#include "graphics/ui/graphics_manager.h"
#include "graphics/ui/list_box.h"
#include "sound/sound_database.h"

namespace {

constexpr int kLoginPromptKind = 7;
constexpr int kHelpRollover = 0;
constexpr int kNameCapacity = 32;  // 31 characters and the NUL
constexpr int kBoxInset = 8;
constexpr const char* kNameFont = "Art\\Font\\LoginFont1.qvf";
constexpr const char* kListFont = "Art\\Font\\LoginFont2.qvf";

bool HasText(EditBox* box) {
  if (!box) return false;
  const char* t = box->GetText();
  return t && t[0] != 0;
}

void SetButtonSoundsTo(Button* b) {
  SoundDatabase* db = GetSoundDatabase();
  if (!db || !b) return;
  b->SetClickSound(db->GetSampleId(kClickSound));
  b->SetRolloverSound(db->GetSampleId(kRolloverSound));
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// A name box of the login art: the picture, its text inset, centred text in
// the login font, room for 31 characters. Without its picture the box keeps
// the place the art gives it, so a name can still be typed.
EditBox* MakeNameBox(Screen& s, const char* picture, const Rect& fallback) {
  auto* box = new EditBox();
  SharedRef<Animation> art = LoadPicture(picture);
  const bool missing = !art;
  s.AddSprite(box, std::move(art));
  if (missing) box->SetObjectRect(fallback, true, true);
  Rect client = box->GetRect();
  client.Deflate(kBoxInset);
  box->SetClientRect(client);
  box->AddStyle(0xF);
  box->SetFont(LoadFont(kNameFont));
  box->SetText("", kNameCapacity);
  box->RemoveStyle(kStyleClipToSelf);
  return box;
}

}  // namespace

bool ProfileFileExists(const char* name) {
  if (!IsValidPlayerName(name)) return false;
  const std::string wanted = PlayerNameToFileName(name) + ".dat";
  std::vector<std::string> files;
  if (!ListDirectory(SaveData::kDataFolder, ".dat", &files)) return false;
  for (const std::string& f : files) {
    if (SameNoCase(f, wanted)) return true;
  }
  return false;
}

LoginScreen::LoginScreen() { layerId = layers::kLogin; }

LoginScreen::~LoginScreen() { LoginScreen::Unload(); }

void LoginScreen::Enter() {
  if (WendelApp* app = GetApp()) app->SetMusic(1);
}

void LoginScreen::Start() {
  if (WendelApp* app = GetApp()) app->PlayIntroPrompt(kLoginPromptKind);
}

void LoginScreen::Load() {
  GraphicsManager* gm = GetGraphicsManager();
  auto* background = new Sprite();
  if (gm) gm->AddToLayer(layerId, background);
  background->SetAnimation(LoadPicture("art\\Menu\\login.qva"));
  const Point origin{0, 0};
  const Size bounds{kSizeBounds, kSizeBounds};
  background->SetRect(&origin, &bounds, true, true);

  nameBox = MakeNameBox(*this, "art\\Menu\\loginname.qva", Rect{60, 200, 390, 248});
  // The characters that cannot stand in a file name cannot be typed.
  nameBox->AddBehaviour(kEditFileNameFilter);
  nameBox->SetCaretColour(Colour{42, 0, 117, 255});

  selectedBox = MakeNameBox(*this, "art\\Menu\\loginselect.qva", Rect{60, 280, 390, 328});
  selectedBox->AddState(kStateDisabled);

  profileList = new ListBox();
  const Point listAt{406, 200};
  const Size listSize{280, 198};
  profileList->SetRect(&listAt, &listSize, true, true);
  profileList->SetFont(LoadFont(kListFont));
  FillProfileList();
  profileList->AddBehaviour(kListBarUnderHovered);
  profileList->SetHighlightColour(Colour{138, 255, 117, 255});
  SetButtonSoundsTo(profileList);
  if (gm) gm->AddToLayer(layerId, profileList);

  startButton = new PushButton();
  AddNamedImageButton(*this, startButton, "art\\Menu\\loginstart");
  SetButtonSoundsTo(startButton);

  prevButton = new PushButton();
  AddNamedImageButton(*this, prevButton, "art\\Menu\\loginprev");
  SetOffered(prevButton, false);

  nextButton = new PushButton();
  AddNamedImageButton(*this, nextButton, "art\\Menu\\loginnext");

  // Typing goes to the name at once.
  nameBox->Activate();

  if (!helpButton) {
    helpButton = new PushButton();
    AddNamedImageButton(*this, helpButton, "art\\Menu\\mainhelp");
    if (SoundDatabase* db = GetSoundDatabase()) db->Load(kHelpLine, false, 0, 127, 64, -1, -1, -1);
  }
}

void LoginScreen::FillProfileList() {
  // Only names that can be opened again are offered; the folder listing is
  // sorted, so the rows come out in reverse name order.
  std::vector<std::string> names;
  ListProfileNames(&names);
  int lastRow = -1;
  for (const std::string& n : names) lastRow = profileList->AddItem(n.c_str(), -1, 0);
  int row = lastRow;
  for (const std::string& n : names) {
    if (row < 0) break;
    profileList->SetItemText(n.c_str(), row, 0);
    --row;
  }
}

void LoginScreen::Unload() {
  Screen::Unload();
  // Every widget died with the layer; a later Load makes new ones.
  nameBox = nullptr;
  startButton = nullptr;
  selectedBox = nullptr;
  profileList = nullptr;
  prevButton = nullptr;
  nextButton = nullptr;
  helpButton = nullptr;
  lastSelection = -1;
  scrollRows = 0;
  if (SoundDatabase* db = GetSoundDatabase()) db->Unload(kHelpLine);
  UnloadPrompts();
}

int LoginScreen::SignInWithName(const char* name) {
  WendelApp* app = GetApp();
  if (!app || !IsValidPlayerName(name)) return 0;
  SaveData& save = app->saveData;
  if (save.Load(name)) return 1;
  // A file that exists but cannot be read is somebody's progress: it must
  // not be replaced by a blank profile.
  if (ProfileFileExists(name)) return 0;
  save.ResetPlayer();
  save.SetPlayerName(name);
  // Without a Data folder the player still plays, with the profile in
  // memory.
  EnsureDataFolder();
  save.Save();
  return 2;
}

int LoginScreen::Update() {
  WendelApp* app = GetApp();
  SoundDatabase* db = GetSoundDatabase();
  if (app) app->PlayRolloverPrompt(helpButton, kHelpRollover);
  if (WasClicked(helpButton) && app) app->Say(kHelpLine, 64);

  const int rows = profileList ? profileList->GetItemCount() : 0;
  if (rows < kVisibleRows + 1) {
    SetOffered(prevButton, false);
    SetOffered(nextButton, false);
  }

  if (nameBox && nameBox->TakeNotify(kNotifyChanged)) {
    // Typing cancels a pick from the list.
    lastSelection = -1;
    if (profileList) profileList->SetSelection(-1);
    if (selectedBox) selectedBox->SetText(nullptr, 0);
  }

  const int s = profileList ? profileList->GetSelection() : -1;
  if (s >= 0 && s != lastSelection) {
    // Picking a row cancels a typed name.
    lastSelection = s;
    if (nameBox) nameBox->SetText(nullptr, 0);
    if (selectedBox) selectedBox->SetText(profileList->GetItemText(s, 0), 0);
  }

  if (startButton && startButton->TakeNotify(kNotifyClicked)) {
    if (HasText(nameBox)) {
      if (db) db->Stop(kHelpLine);
      if (int r = SignInWithName(nameBox->GetText())) return r;
    } else if (HasText(selectedBox) && lastSelection >= 0 && app) {
      if (db) db->Stop(kHelpLine);
      // The row's own text: the box shows characters its font lacks as
      // spaces, which would name another file.
      const char* picked = profileList->GetItemText(lastSelection, 0);
      if (picked && app->saveData.Load(picked)) return 1;
    }
  }

  if (nameBox && nameBox->TakeNotify(kNotifyClicked) && HasText(nameBox)) {
    if (db) db->Stop(kHelpLine);
    if (int r = SignInWithName(nameBox->GetText())) return r;
  }

  if (WasClicked(prevButton)) {
    SetOffered(nextButton, true);
    if (--scrollRows == 0) SetOffered(prevButton, false);
    if (profileList) profileList->OnMouseWheel(120, 0);
  }
  if (WasClicked(nextButton)) {
    SetOffered(prevButton, true);
    ++scrollRows;
    if (scrollRows + kVisibleRows - 1 == rows - 1) SetOffered(nextButton, false);
    if (profileList) profileList->OnMouseWheel(-120, 0);
  }
  return 0;
}
