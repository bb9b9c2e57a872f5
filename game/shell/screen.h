// Screen: every page the player sees is a modal loop that runs inside the
// game's cooperative thread. A screen owns one numbered display layer, builds
// its widgets there in Load, and Run makes that layer current and calls
// Update once per engine update until Update ends it. PopupScreen lays a
// full-screen modal panel over whatever layer is current instead.
//
// The protocol every creator follows: construct on the thread's stack, set
// the public fields, Load, optionally startDelayUs, Run, (GetPoints for a
// game), Unload, destroy. Update's results: 0 go on, -1 re-enter the screen,
// anything else ends Run, which gives values below -1 back raised by one (so
// Run never gives 0).
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/shared_ref.h"

class Animation;
class Button;
class Font;
class GraphicObject;
class Label;

// The display layers of the screens.
namespace layers {
constexpr int kGame3D = 0;  // Air, Drive and the pop-ups (which never set one)
constexpr int kIntro = 1;
constexpr int kLogin = 4;
constexpr int kMainMenu = 5;
constexpr int kQuit = 6;
constexpr int kTryAgain = 7;
constexpr int kWin = 8;
constexpr int kFreePlayHub = 9;
constexpr int kHighScore = 10;
constexpr int kBonusGallery = 11;
constexpr int kStillZoom = 12;
constexpr int kCertificate = 13;
constexpr int kCertificateZoom = 14;
constexpr int kBalloon = 15;
constexpr int kRoof = 16;
constexpr int kPipe = 17;
constexpr int kHelp = 18;
constexpr int kMovie = 19;
constexpr int kLoading = 20;
}  // namespace layers

// The interface sounds every button plays unless its screen sets others.
constexpr const char* kClickSound = "Sounds\\Gen\\Gen_Click.wav";
constexpr const char* kRolloverSound = "Sounds\\Gen\\Gen_Roll.wav";
// The mouse cursor picture.
constexpr const char* kCursorPicture = "art\\mousecur.qva";

class Screen {
 public:
  static constexpr int kFontSlots = 16;

  // Loads the three menu fonts into entry 0 of the font arrays.
  Screen();
  virtual ~Screen();

  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  virtual void Load();
  // Deletes the screen's layer with every widget on it.
  virtual void Unload();
  virtual void Enter();
  // Waits startDelayUs once (then clears it), so a re-entry does not wait.
  virtual void Start();
  virtual void Leave();
  virtual int Run();
  virtual int Update();
  virtual void InitTextButton(int font, Button* b);
  virtual void InitTextButtonAt(int font, const Point* pos, const Size* size, Button* b);
  virtual int GetPoints();
  virtual void SetPoints(int points);
  virtual void AddLabel(int font, Label* l);
  virtual void AddLabelAt(int font, const Point* pos, const Size* size, Label* l);
  virtual void AddTextButton(int font, Button* b);
  virtual void AddTextButtonAt(int font, const Point* pos, const Size* size, Button* b);
  virtual void AddStyledTextButton(int font, Button* b);
  virtual void AddStyledTextButtonAt(int font, const Point* pos, const Size* size, Button* b);
  virtual void AddImageButton(Button* b, SharedRef<Animation> normal, SharedRef<Animation> over,
                              SharedRef<Animation> down);
  virtual void InitImageButton(Button* b, SharedRef<Animation> normal, SharedRef<Animation> over,
                               SharedRef<Animation> down);
  virtual void AddSprite(Button* b, SharedRef<Animation> picture);
  virtual void InitSprite(Button* b, SharedRef<Animation> picture);
  virtual void SetButtonSounds(Button* b);

  // The screen's display layer (set by each derived constructor).
  int32_t layerId = 0;
  // Microseconds the base Start waits once; the creator may set it between
  // Load and Run.
  int32_t startDelayUs = 0;
  Colour bevelColour{192, 192, 192, 255};
  Colour fillColour{6, 3, 160, 255};
  Colour focusFrameColour{0, 255, 0, 255};
  Colour highlightColour{12, 0, 12, 255};
  // A builder's font argument indexes these.
  SharedRef<Font> normalFonts[kFontSlots];
  SharedRef<Font> rolloverFonts[kFontSlots];
  SharedRef<Font> pressedFonts[kFontSlots];

 protected:
  // Adds the object as the topmost child of the screen's layer.
  void AddToOwnLayer(GraphicObject* object);
  // Asked about every Update result other than 0 and -1: true goes on
  // with the loop (after the next wait), false ends it.
  using MoreResults = bool (*)(Screen& screen, int result);
  // Steps 3 to 8 of Run, shared with PopupScreen::Run and the main menu's
  // Run: silences the narrator, starts, loops over Update and leaves;
  // `popup` puts the panel back on the current layer at a re-entry instead
  // of selecting the layer.
  int RunFromStart(bool popup, MoreResults more = nullptr);
};

class PopupScreen : public Screen {
 public:
  PopupScreen();
  // Destroys the panel and its buttons.
  ~PopupScreen() override;

  int Run() override;
  void AddStyledTextButton(int font, Button* b) override;
  void AddImageButton(Button* b, SharedRef<Animation> normal, SharedRef<Animation> over,
                      SharedRef<Animation> down) override;
  virtual void InitPanelTextButton(int font, Button* b);
  virtual void InitPanelTextButtonAt(int font, const Point* pos, const Size* size, Button* b);

  // The pop-up's full-screen panel, made by the derived Load; owned.
  Button* panel = nullptr;
  Colour panelColour{3, 1, 50, 255};

 protected:
  // The common start of a derived Load: a new panel over the whole screen in
  // the panel style, with `picture` as its face. Does nothing when the panel
  // exists already.
  void MakePanel(SharedRef<Animation> picture);
};

// True once after a click of the object (the notification is consumed);
// false for null.
bool WasClicked(GraphicObject* object);
// Shows and enables the object (offered) or hides and disables it, as the
// screens do with their paging buttons; null does nothing.
void SetOffered(GraphicObject* object, bool offered);

// The screen protocol between setting a screen's fields and destroying it:
// Load, Run, Unload. Run's result.
int RunScreen(Screen& screen);

// Silences the narrator and frees the intro and roll-over prompt sounds.
void UnloadPrompts();
// What every screen does as it starts: the engine does not catch up the time
// spent loading, and the narrator's prompts go.
void RestartTimingAndUnloadPrompts();

// Waits in the calling cooperative thread: 0 = until the next update.
// Outside a thread it returns at once.
void WaitMicroseconds(int microseconds);

// The animation of that name from the application's cache (empty when it
// does not load).
SharedRef<Animation> LoadPicture(const char* name);
SharedRef<Font> LoadFont(const char* name);

// AddImageButton (called as a virtual operation) with the three pictures
// stem + ".qva", stem + "over.qva" and stem + "down.qva", the way every
// screen names its button art.
void AddNamedImageButton(Screen& screen, Button* b, const char* stem);
